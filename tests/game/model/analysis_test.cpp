// SPDX-License-Identifier: MIT
// The analysis against the solver: on positions of every size up to the
// largest it must solve exactly, each pit's bounds hold and the best line is
// exact however little time it has; the book's positions are exact at once;
// and the lines read as they should.
#include "game/model/analysis.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/model/opening.h"
#include "game/model/rules.h"
#include "tests/support/board_text.h"
#include "tests/support/matches.h"
#include "tests/support/sanitized.h"

namespace sowpits::testing {
namespace {

using namespace std::chrono_literals;

TEST(Analysis, BoundsHoldAndTheBestIsExactInAnyTime) {
  std::mt19937 random(24);
  Solver judge(std::size_t{1} << 21);
  const std::vector<int> sizes = sanitized ? std::vector<int>{8, 20} : std::vector<int>{6, 14, 20, 26, 30, 36};
  for (int size : sizes) {
    for (int drawn = 0; drawn < 3; ++drawn) {
      Side side = 0;
      const Board board = randomlyPlayed(size, random, side);
      const std::string where = describe(board) + ", player " + std::to_string(playerOf(side));
      // Hardly any time: bounds for the pits, the best exact all the same.
      const Analysis analysis = analyse(board, side, 1ms);
      ASSERT_FALSE(analysis.roundOver) << where;
      int best = -totalSeeds;
      for (int order = 0; order < pitsPerRow; ++order) {
        const PitAnalysis& line = analysis.pits[static_cast<std::size_t>(order)];
        const int pit = firstOwnPit(side) + order;
        EXPECT_EQ(line.seeds, seeds(board, pit)) << where;
        if (line.seeds == 0) {
          continue;
        }
        const int exact = *judge.valueOfPit(board, side, pit);
        best = std::max(best, exact);
        EXPECT_LE(line.value.lower, exact) << where << ", pit " << order + 1;
        EXPECT_GE(line.value.upper, exact) << where << ", pit " << order + 1;
      }
      EXPECT_TRUE(analysis.best.exact()) << where;
      EXPECT_EQ(analysis.best.lower, best) << where;
      EXPECT_EQ(*judge.valueOfPit(board, side, firstOwnPit(side) + analysis.bestPit), best) << where;
      EXPECT_TRUE(analysis.bestProven) << where;
    }
  }
}

TEST(Analysis, SolvesEverySmallPositionsPitWithTime) {
  std::mt19937 random(7);
  Solver judge(std::size_t{1} << 20);
  for (int drawn = 0; drawn < 4; ++drawn) {
    Side side = 0;
    const Board board = randomlyPlayed(16, random, side);
    const Analysis analysis = analyse(board, side, 2s);
    for (int order = 0; order < pitsPerRow; ++order) {
      const PitAnalysis& line = analysis.pits[static_cast<std::size_t>(order)];
      if (line.seeds > 0) {
        const int exact = *judge.valueOfPit(board, side, firstOwnPit(side) + order);
        EXPECT_EQ(line.value.lower, exact) << describe(board) << ", pit " << order + 1;
        EXPECT_EQ(line.value.upper, exact) << describe(board) << ", pit " << order + 1;
      }
    }
  }
}

// The start is in the book: its best pit and value, +10 for the first mover
// (solved once without bounds, which takes a minute), come at once.
TEST(Analysis, TakesTheBooksValueOfTheStart) {
  const Board start{4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0};
  for (PlayerNumber player : {1, 2}) {
    const Analysis analysis = analyse(start, sideOf(player), 50ms);
    EXPECT_TRUE(analysis.best.exact());
    EXPECT_EQ(analysis.best.lower, 10);
    EXPECT_EQ(analysis.bestPit, 2) << "the third pit's four seeds end in the store";
    EXPECT_TRUE(analysisText(analysis).ends_with("best: pit 3, value +10\n")) << analysisText(analysis);
  }
}

// Positions a player meets against level 5, outside the book: each of the
// player's moves leads into the book, so every pit's value is exact at once,
// whatever the size (found by playing the book's moves against random ones).
TEST(Analysis, TakesEachPitsValueFromTheBookBeyondIt) {
  struct Case {
    Board board;
    PlayerNumber mover;
    bool quick;  // the judge's solver is fast enough for the sanitizers' build too
  };
  const std::vector<Case> cases{
      {{1, 6, 6, 1, 6, 0, 2, 1, 2, 3, 8, 0, 1, 11}, 1, true},  // 34 seeds, level 5 to move after each
      {{1, 2, 2, 0, 8, 1, 11, 1, 6, 6, 1, 1, 6, 2}, 2, true},  // 35 seeds, player 2's row
      {{0, 1, 3, 7, 7, 0, 10, 0, 1, 6, 6, 0, 6, 1}, 2, true},  // 37 seeds, where no solving is owed
      {{0, 1, 3, 2, 8, 0, 8, 0, 2, 0, 8, 7, 7, 2}, 2, false},  // 38 seeds
      {{0, 0, 0, 7, 6, 6, 1, 5, 0, 3, 6, 6, 0, 8}, 1, false},  // 39 seeds
      {{0, 0, 7, 6, 5, 5, 0, 4, 0, 1, 6, 6, 0, 8}, 1, false},  // 40 seeds
  };
  Solver judge(std::size_t{1} << 21);
  for (const Case& c : cases) {
    if (sanitized && !c.quick) {
      continue;
    }
    const Side side = sideOf(c.mover);
    const std::string where = describe(c.board) + ", player " + std::to_string(c.mover);
    ASSERT_FALSE(openingValue(c.board, side)) << where << " is in the book itself";
    const Analysis analysis = analyse(c.board, side, 1ms);
    for (int order = 0; order < pitsPerRow; ++order) {
      const PitAnalysis& line = analysis.pits[static_cast<std::size_t>(order)];
      if (line.seeds > 0) {
        const int exact = *judge.valueOfPit(c.board, side, firstOwnPit(side) + order);
        EXPECT_TRUE(line.value.exact() && line.value.lower == exact)
            << where << ", pit " << order + 1 << ": " << line.value.lower << " to " << line.value.upper
            << ", the solver says " << exact;
      }
    }
    EXPECT_TRUE(analysis.bestProven && analysis.best.exact()) << where;
  }
}

// Where an extra turn or the round's end follows a move, the book's value is
// the mover's own; where the other moves next, it is the other's, negated.
TEST(Analysis, BookValuesCountForTheMover) {
  const Board start{4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0};
  EXPECT_EQ(bookValue(start, sideOf(1), 0), 10);
  // The third pit ends in the store: player 1 moves again, worth the same.
  Board again = start;
  ASSERT_EQ(sowPit(again, sideOf(1), 2).nextSide, sideOf(1));
  EXPECT_EQ(bookValue(again, sideOf(1), 1), 10);
  const Board over{0, 0, 0, 0, 0, 0, 20, 1, 2, 0, 0, 0, 5, 20};
  EXPECT_EQ(bookValue(over, sideOf(1), 0), -8) << "the rows swept: 20 against 28";
  EXPECT_EQ(bookValue(over, sideOf(2), 0), 8);
  const Board small{2, 2, 2, 2, 2, 2, 9, 3, 3, 3, 3, 3, 3, 9};
  EXPECT_EQ(bookValue(small, sideOf(1), 3), std::nullopt) << "30 seeds: below the book's positions";
}

TEST(Analysis, SaysWhenTheRoundIsOver) {
  const Board over{0, 0, 0, 0, 0, 0, 20, 1, 2, 0, 0, 0, 5, 20};
  const Analysis analysis = analyse(over, sideOf(1), 1s);
  EXPECT_TRUE(analysis.roundOver);
  EXPECT_EQ(analysisText(analysis),
            "round over: a row of pits is empty; swept, the stores hold 20 for player 1 and 28 for player 2\n");
}

TEST(Analysis, WritesALineForEachPitThenTheBest) {
  Analysis analysis;
  analysis.pits = {PitAnalysis{4, {-14, -14}}, PitAnalysis{0, {}},      PitAnalysis{4, {10, 10}},
                   PitAnalysis{1, {-20, 2}},   PitAnalysis{2, {0, 12}}, PitAnalysis{3, {-3, -3}}};
  analysis.bestPit = 2;
  analysis.best = {10, 10};
  EXPECT_EQ(analysisText(analysis),
            "pit 1: 4 seeds, value -14\n"
            "pit 2: empty\n"
            "pit 3: 4 seeds, value +10\n"
            "pit 4: 1 seed, value at most +2\n"
            "pit 5: 2 seeds, value at least 0\n"
            "pit 6: 3 seeds, value -3\n"
            "best: pit 3, value +10\n");
  analysis.best = {8, 12};
  EXPECT_TRUE(analysisText(analysis).ends_with("best: pit 3, value at least +8\n"));
}

}  // namespace
}  // namespace sowpits::testing
