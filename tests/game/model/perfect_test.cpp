// SPDX-License-Identifier: MIT
// Level 5 plays a move of the best exact value from its first move: asked by
// a computer made afresh, as a new game's first round asks it, on positions
// once known to make it fall back to a lookahead, and in the first rounds of
// new games; the solver, with a table of its own, is the judge.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "game/model/computer.h"
#include "game/model/opening.h"
#include "game/model/rules.h"
#include "game/model/search/solver.h"
#include "tests/support/board_text.h"
#include "tests/support/sanitized.h"

namespace sowpits::testing {
namespace {

struct Asked {
  Board board;
  PlayerNumber player;
};

// What sowing `pit` is worth to the mover, against the position's value;
// empty when it is as much.
std::string judged(Solver& judge, const Board& board, Side side, int pit) {
  const int worth = *judge.valueOfPit(board, side, pit);
  const int best = *judge.value(board, side);
  if (worth == best) {
    return {};
  }
  return describe(board) + ", player " + std::to_string(playerOf(side)) + ": sowed pit " + std::to_string(pit) +
         ", worth " + std::to_string(worth) + " where the best is " + std::to_string(best);
}

TEST(PerfectPlay, IsExactFromAFreshStartWhereItFellBack) {
  if (sanitized) {
    GTEST_SKIP() << "each position takes many seconds under the sanitizers";
  }
  // Where a fresh level 5 with a solver's budget of positions and a book down
  // to 36 seeds ran out of the budget, or came near it, and played its
  // lookahead's move, up to 18 seeds worse than the best (all four in the
  // book now); and the slowest position below the book that a fresh
  // computer met in the levels' bench.
  const Asked positions[]{
      {{0, 3, 7, 0, 0, 2, 11, 1, 3, 8, 1, 1, 8, 3}, 2},  {{1, 0, 0, 7, 7, 2, 9, 2, 2, 7, 0, 0, 8, 3}, 2},
      {{2, 2, 1, 1, 2, 8, 4, 2, 0, 1, 7, 7, 2, 9}, 1},   {{0, 5, 0, 6, 5, 0, 2, 0, 2, 3, 8, 7, 0, 10}, 2},
      {{0, 0, 0, 1, 1, 3, 5, 2, 1, 2, 11, 9, 2, 11}, 2},
  };
  Solver judge(std::size_t{1} << 21);
  std::uint32_t seed = 1;
  for (const Asked& asked : positions) {
    ASSERT_EQ(boardSeeds(asked.board), totalSeeds) << describe(asked.board);
    const Side side = sideOf(asked.player);
    Computer fresh(strongestLevel, seed++);
    EXPECT_EQ(judged(judge, asked.board, side, fresh.choosePit(asked.board, side)), "");
    EXPECT_EQ(fresh.exactChoices(), 1) << describe(asked.board) << ": neither the book's move nor the solver's";
  }
}

// Rounds from the start, each with a new computer against a player that sows
// at random; every choice below the book judged.
TEST(PerfectPlay, IsExactInTheFirstRoundOfNewGames) {
  if (sanitized) {
    GTEST_SKIP() << "level 5's rounds take minutes under the sanitizers";
  }
  Solver judge(std::size_t{1} << 21);
  int judgedMoves = 0;
  for (std::uint32_t round = 0; round < 60; ++round) {
    std::mt19937 random(round);
    Computer fresh(strongestLevel, round);
    const Side computer = round % 2 == 0 ? sideOf(1) : sideOf(2);
    Board board{4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0};
    Side side = round % 4 < 2 ? sideOf(1) : sideOf(2);
    for (;;) {
      const std::vector<int> pits = legalPits(board, side);
      int pit = pits[random() % pits.size()];
      if (side == computer) {
        pit = fresh.choosePit(board, side);
        if (pitSeeds(board) <= openingSeedsAbove()) {
          ++judgedMoves;
          EXPECT_EQ(judged(judge, board, side, pit), "") << "round " << round;
        }
      }
      const MoveOutcome outcome = sowPit(board, side, pit);
      if (outcome.roundOver) {
        break;
      }
      side = outcome.nextSide;
    }
    EXPECT_EQ(fresh.exactChoices(), fresh.choices()) << "round " << round << ": moves not from the book or the solver";
  }
  EXPECT_GT(judgedMoves, 300);
}

}  // namespace
}  // namespace sowpits::testing
