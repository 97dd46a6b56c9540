// SPDX-License-Identifier: MIT
// The pure move against the worked boards (tests/support/worked_moves.h):
// what sowPit leaves, whose turn it gives, and the board it tells of once the
// pit is emptied and after every seed, with no console in sight.
#include "game/model/rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/board_text.h"
#include "tests/support/worked_moves.h"

namespace sowpits::testing {
namespace {

class SowPitTest : public ::testing::TestWithParam<WorkedMove> {};

TEST_P(SowPitTest, LeavesTheWorkedBoard) {
  const WorkedMove& c = GetParam();
  const Side side = sideOf(c.player);
  const int pit = selectedPit(side, c.cursor);
  const int inHand = seeds(c.before, pit);
  Board board = c.before;
  std::vector<std::string> problems;
  int told = 0;
  const MoveOutcome outcome = sowPit(board, side, pit, [&] {
    // Seeds on the board and in hand make 48 at every step; the skipped
    // store never changes.
    if (boardSeeds(board) + inHand - told != totalSeeds) {
      problems.push_back("seed " + std::to_string(told) + ": " + describe(board));
    }
    if (seeds(board, skippedStore(side)) != seeds(c.before, skippedStore(side))) {
      problems.push_back("skipped store changed at seed " + std::to_string(told));
    }
    ++told;
  });

  EXPECT_TRUE(outcome.moved);
  EXPECT_EQ(describe(board), describe(c.after)) << "from " << describe(c.before);
  EXPECT_EQ(outcome.nextSide, sideOf(c.playerAfter));
  EXPECT_EQ(outcome.roundOver, c.roundOver);
  EXPECT_EQ(told, c.drawNumbersCalls - 1) << "once emptied, then once a seed";
  EXPECT_EQ(problems, std::vector<std::string>{});
  GameState after;
  after.board = board;
  after.side = outcome.nextSide;
  EXPECT_EQ(brokenInvariant(after, !outcome.roundOver), "");
}

INSTANTIATE_TEST_SUITE_P(WorkedBoards, SowPitTest, ::testing::ValuesIn(workedMoves()),
                         [](const ::testing::TestParamInfo<WorkedMove>& param) { return param.param.name; });

TEST(SowPit, OnAnEmptyPitChangesAndTellsNothing) {
  const Board before{4, 4, 0, 5, 5, 5, 1, 4, 4, 4, 0, 5, 5, 2};
  for (const Side side : {sideOf(1), sideOf(2)}) {
    Board board = before;
    int told = 0;
    const MoveOutcome outcome = sowPit(board, side, selectedPit(side, 2), [&] { ++told; });
    EXPECT_FALSE(outcome.moved) << "side " << side;
    EXPECT_FALSE(outcome.roundOver) << "side " << side;
    EXPECT_EQ(outcome.nextSide, side);
    EXPECT_EQ(describe(board), describe(before));
    EXPECT_EQ(told, 0) << "side " << side;
  }
}

TEST(ClearPits, EmptiesThePitsAndKeepsTheStores) {
  Board board{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  clearPits(board);
  EXPECT_EQ(describe(board), "0 0 0 0 0 0 | 7 | 0 0 0 0 0 0 | 14");
}

}  // namespace
}  // namespace sowpits::testing
