// SPDX-License-Identifier: MIT
// Clicks on the board screen: which cells are a pit's, a click on the
// mover's pit played exactly as the arrow keys and "5" play it, and every
// other click doing nothing, in the key loop and at a round's end.
#include "game/play/click.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/play/board_screen.h"
#include "game/play/driver.h"
#include "tests/support/game_harness.h"

namespace sowpits::testing {
namespace {

TEST(Click, APitsCellsAreItsCountAndTheBlanksBesideIt) {
  struct Case {
    Position cell;
    std::optional<int> pit;
    const char* why;
  };
  // Counts begin (their sign position) at columns 15 to 65, ten apart, in
  // rows 10 and 16; player 1's pit 0 is the rightmost, player 2's pit 7 the
  // leftmost; the stores stand in row 13 at columns 5 and 75.
  const Case cases[]{
      {{10, 66}, 0, "the first digit of pit 0"},
      {{10, 64}, 0, "the cell before its sign"},
      {{10, 69}, 0, "the second cell after its digits"},
      {{10, 63}, std::nullopt, "two cells before its sign"},
      {{10, 70}, std::nullopt, "three cells after its digits"},
      {{10, 59}, 1, "the last cell of pit 1"},
      {{10, 16}, 5, "player 1's leftmost pit"},
      {{16, 16}, 7, "player 2's leftmost pit"},
      {{16, 46}, 10, "player 2's fourth pit"},
      {{16, 66}, 12, "player 2's rightmost pit"},
      {{13, 6}, std::nullopt, "player 1's store"},
      {{13, 76}, std::nullopt, "player 2's store"},
      {{11, 66}, std::nullopt, "the arrow's head above pit 0"},
      {{9, 66}, std::nullopt, "the row above player 1's pits"},
      {{17, 16}, std::nullopt, "the result row below player 2's pits"},
      {{8, 3}, std::nullopt, "a name"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pitAtCell(c.cell), c.pit) << c.why;
  }
}

// The key loop from a board, a test's Esc handler leaving it once the
// batches are spent, each batch arriving after the loop has polled in vain.
// Every screen it presents is kept.
struct ClickRun {
  Table table;
  PlayState state;
  std::vector<Picture> screens;

  ClickRun(const Board& board, Side side, CursorPosition cursor) {
    state.board = board;
    state.side = side;
    state.cursorPosition = cursor;
    table.console.escapeTrap([] { throw LeftLoop{}; });
    table.terminal.onPresent = [this](const Screen& screen) { screens.push_back(screenPicture(screen)); };
  }

  void run(std::vector<std::vector<Key>> batches) {
    typeBatchesThenEscape(table.terminal, std::move(batches));
    EXPECT_THROW(runKeyLoop(table.console, state), LeftLoop);
  }
};

const Board startBoard{4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0};
// Player 1's pit 3 and player 2's pit 9 are empty; pit 5's last seed ends in
// player 1's store, for another move.
const Board midBoard{2, 3, 6, 0, 1, 1, 10, 5, 1, 0, 7, 9, 3, 0};

// Each key its own batch, so that repeated keys all act, as a player's would.
std::vector<std::vector<Key>> oneByOne(const std::string& keys) {
  std::vector<std::vector<Key>> batches;
  for (const char key : keys) {
    batches.push_back({Key(1, key)});
  }
  return batches;
}

// The arrow keys and "5" that play `pit` from `cursor`.
std::string keysFor(Side side, CursorPosition cursor, int pit) {
  const CursorPosition target = cursorOfPit(side, pit);
  return std::string(static_cast<std::size_t>(std::abs(target - cursor)), target > cursor ? '4' : '6') + "5";
}

TEST(Click, OnAPitOfTheMoverPlaysItAsTheKeysWould) {
  struct Case {
    const Board& board;
    Side side;
    CursorPosition cursor;
    int pit;
  };
  const Case cases[]{
      {startBoard, sideOf(1), 2, 0}, {startBoard, sideOf(1), 2, 5},  {startBoard, sideOf(1), 2, 2},
      {startBoard, sideOf(2), 2, 7}, {startBoard, sideOf(2), 0, 12}, {midBoard, sideOf(1), 0, 5},
      {midBoard, sideOf(1), 5, 0},   {midBoard, sideOf(2), 3, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("player " + std::to_string(playerOf(c.side)) + "'s pit " + std::to_string(c.pit) + " from " +
                 std::to_string(c.cursor));
    const Position count = hollowPosition(c.pit);
    ClickRun clicked(c.board, c.side, c.cursor);
    clicked.run({{clickKey({count.row, count.column + 1})}});
    ClickRun typed(c.board, c.side, c.cursor);
    typed.run(oneByOne(keysFor(c.side, c.cursor, c.pit)));

    EXPECT_NE(describe(clicked.state.board), describe(c.board)) << "the pit was sown";
    EXPECT_EQ(describe(clicked.state.board), describe(typed.state.board));
    EXPECT_EQ(clicked.state.side, typed.state.side);
    EXPECT_EQ(clicked.state.cursorPosition, typed.state.cursorPosition);
    EXPECT_EQ(clicked.screens, typed.screens) << "every arrow step and every seed drawn as the keys draw them";
  }
}

TEST(Click, ElsewhereDoesNothing) {
  struct Case {
    Side side;
    Position cell;
    const char* why;
  };
  const Case cases[]{
      {sideOf(1), hollowPosition(9), "the other player's pit"},
      {sideOf(2), hollowPosition(0), "the other player's pit, for player 2"},
      {sideOf(1), hollowPosition(3), "an empty pit of the mover"},
      {sideOf(2), hollowPosition(9), "an empty pit of player 2"},
      {sideOf(1), {13, 6}, "the mover's store"},
      {sideOf(1), {12, 46}, "the arrow"},
      {sideOf(1), {2, 40}, "the title"},
      {sideOf(1), {25, 80}, "the last cell"},
  };
  for (const Case& c : cases) {
    ClickRun run(midBoard, c.side, 2);
    run.run({{clickKey(c.cell)}, {clickKey(c.cell)}});
    EXPECT_EQ(describe(run.state.board), describe(midBoard)) << c.why;
    EXPECT_EQ(run.state.cursorPosition, 2) << c.why;
    EXPECT_TRUE(run.screens.empty()) << c.why << ": nothing is drawn";
  }
}

// Nobody may move while a round's result is shown: a click does not end it.
TEST(Click, DoesNotEndARoundsResult) {
  Table table;
  GameState state;
  seeds(state.board, storeOfPlayer1) = 30;
  seeds(state.board, storeOfPlayer2) = 18;
  table.terminal.press(clickKey(hollowPosition(0)));
  int idles = 0;
  table.terminal.onIdle = [&] {
    if (++idles == 1) {
      table.terminal.press(clickKey(hollowPosition(7)));
    } else {
      table.terminal.type("x");
    }
  };
  endRound(table.console, state);
  EXPECT_EQ(idles, 2);
}

}  // namespace
}  // namespace sowpits::testing
