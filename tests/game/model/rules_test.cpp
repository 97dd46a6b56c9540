// SPDX-License-Identifier: MIT
// The pure move against the worked boards (tests/support/worked_moves.h):
// what sowPit leaves, whose turn it gives, and the board it tells of once the
// pit is emptied, after every seed and after a capture, with no console in
// sight.
#include "game/model/rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/board_text.h"
#include "tests/support/worked_moves.h"

namespace sowpits::testing {
namespace {

class SowPitTest : public ::testing::TestWithParam<WorkedMove> {};

// The board each capturing worked move tells of at its capture, before the
// sweep of an empty row, as the rules' worked examples give it.
const std::map<std::string, std::string, std::less<>> capturedBoards{
    {"Capture", "4 4 4 0 5 0 | 13 | 0 4 4 4 2 4 | 0"},
    {"CaptureFromEmptyFacingPit", "4 4 4 0 5 0 | 7 | 0 4 4 4 8 4 | 0"},
    {"ThirteenSeeds", "0 4 3 3 3 3 | 9 | 5 5 5 5 3 0 | 0"},
    {"RoundEndByCapture", "2 0 0 0 0 0 | 24 | 0 0 0 0 0 0 | 22"},
    {"Player2CaptureEndsTheRound", "0 0 0 0 0 0 | 20 | 0 0 0 0 0 0 | 28"},
};

TEST_P(SowPitTest, LeavesTheWorkedBoard) {
  const WorkedMove& c = GetParam();
  const Side side = sideOf(c.player);
  const int pit = selectedPit(side, c.cursor);
  const int inHand = seeds(c.before, pit);
  Board board = c.before;
  std::vector<std::string> problems;
  std::vector<SowingStep> steps;
  int sown = 0;
  std::string captured;
  const MoveOutcome outcome = sowPit(board, side, pit, [&](SowingStep step) {
    steps.push_back(step);
    if (step == SowingStep::seed) {
      ++sown;
    }
    if (step == SowingStep::capture) {
      captured = describe(board);
    }
    // Seeds on the board and in hand make 48 at every step; the skipped
    // store never changes.
    if (boardSeeds(board) + inHand - sown != totalSeeds) {
      problems.push_back("step " + std::to_string(steps.size()) + ": " + describe(board));
    }
    if (seeds(board, skippedStore(side)) != seeds(c.before, skippedStore(side))) {
      problems.push_back("skipped store changed at step " + std::to_string(steps.size()));
    }
  });

  EXPECT_TRUE(outcome.moved);
  EXPECT_EQ(describe(board), describe(c.after)) << "from " << describe(c.before);
  EXPECT_EQ(outcome.nextSide, sideOf(c.playerAfter));
  EXPECT_EQ(outcome.roundOver, c.roundOver);
  const auto capture = capturedBoards.find(c.name);
  std::vector<SowingStep> expected{SowingStep::emptied};
  expected.resize(static_cast<std::size_t>(c.drawNumbersCalls - 1), SowingStep::seed);
  if (capture != capturedBoards.end()) {
    expected.push_back(SowingStep::capture);
  }
  EXPECT_EQ(steps, expected) << "emptied, then once a seed, then the capture if there is one";
  EXPECT_EQ(captured, capture != capturedBoards.end() ? capture->second : "");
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
    const MoveOutcome outcome = sowPit(board, side, selectedPit(side, 2), [&](SowingStep) { ++told; });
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
