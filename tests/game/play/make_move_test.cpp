// SPDX-License-Identifier: MIT
// makeMove against the worked boards (tests/support/worked_moves.h): each
// move from a known board to the board, player and round state it must leave,
// and the redraws on the way.
#include "game/play/make_move.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/game_harness.h"
#include "tests/support/worked_moves.h"

namespace sowpits::testing {
namespace {

class MoveTest : public ::testing::TestWithParam<WorkedMove> {};

TEST_P(MoveTest, LeavesTheWorkedBoard) {
  const WorkedMove& c = GetParam();
  Table table;
  GameState state = startOf(c);

  int drawNumbersCalls = 0;
  std::vector<Board> shownBoards;
  table.terminal.onPresent = [&](const Screen& screen) {
    if (numbersJustDrawn(screen)) {
      ++drawNumbersCalls;
      shownBoards.push_back(boardOnScreen(screen));
    }
  };
  const bool roundOver = makeMove(table.console, state);

  EXPECT_EQ(describe(state.board), describe(c.after)) << "from " << describe(c.before);
  EXPECT_EQ(state.playerNumber(), c.playerAfter);
  EXPECT_EQ(state.side, sideOf(c.playerAfter));
  EXPECT_EQ(state.cursorPosition, c.cursor) << "a move never moves the arrow";
  EXPECT_EQ(roundOver, c.roundOver);
  EXPECT_EQ(drawNumbersCalls, c.drawNumbersCalls);
  EXPECT_EQ(brokenInvariant(state, !roundOver), "");
  ASSERT_FALSE(shownBoards.empty());
  EXPECT_EQ(describe(shownBoards.back()), describe(c.after)) << "the last redraw shows the final board";
  EXPECT_EQ(arrowOnScreen(table.console.screen()), (ArrowOnScreen{66 - 10 * c.cursor, c.playerAfter}));
}

INSTANTIATE_TEST_SUITE_P(WorkedBoards, MoveTest, ::testing::ValuesIn(workedMoves()),
                         [](const ::testing::TestParamInfo<WorkedMove>& param) { return param.param.name; });

// The redraws of a move show it seed by seed: the emptied pit, then one seed
// more for each one sown, the skipped store never changing.
TEST(Move, ShowsEverySeedAsItLands) {
  Table table;
  GameState state;
  state.board = {4, 1, 4, 4, 10, 4, 5, 4, 4, 4, 4, 0, 0, 0};
  state.cursorPosition = 4;
  std::vector<Board> shown;
  table.terminal.onPresent = [&](const Screen& screen) {
    if (numbersJustDrawn(screen)) {
      shown.push_back(boardOnScreen(screen));
    }
  };
  makeMove(table.console, state);

  ASSERT_EQ(shown.size(), 12U);
  EXPECT_EQ(describe(shown[0]), "4 1 4 4 0 4 | 5 | 4 4 4 4 0 0 | 0");
  EXPECT_EQ(describe(shown[1]), "4 1 4 4 0 5 | 5 | 4 4 4 4 0 0 | 0");
  EXPECT_EQ(describe(shown[2]), "4 1 4 4 0 5 | 6 | 4 4 4 4 0 0 | 0");
  EXPECT_EQ(describe(shown[8]), "4 1 4 4 0 5 | 6 | 5 5 5 5 1 1 | 0");
  EXPECT_EQ(describe(shown[9]), "5 1 4 4 0 5 | 6 | 5 5 5 5 1 1 | 0") << "the seed after pit 12 goes to pit 0";
  for (const Board& board : shown) {
    EXPECT_EQ(seeds(board, storeOfPlayer2), 0) << describe(board);
  }
}

TEST(Move, OnAnEmptyPitChangesAndDrawsNothing) {
  for (PlayerNumber player : {1, 2}) {
    Table table;
    GameState state;
    state.board = {4, 4, 0, 5, 5, 5, 1, 4, 4, 4, 0, 5, 5, 2};
    state.side = sideOf(player);
    state.cursorPosition = 2;  // pit 2 for player 1, pit 10 for player 2
    const GameState before = state;

    EXPECT_FALSE(makeMove(table.console, state));
    EXPECT_EQ(describe(state.board), describe(before.board)) << "player " << player;
    EXPECT_EQ(state.playerNumber(), player);
    EXPECT_EQ(state.side, before.side);
    EXPECT_EQ(table.terminal.presents, 0) << "player " << player;
  }
}

}  // namespace
}  // namespace sowpits::testing
