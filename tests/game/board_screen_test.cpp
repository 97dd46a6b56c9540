// SPDX-License-Identifier: MIT
// The board screen cell by cell: a new round's screen against its picture,
// names too long for their row, counts of two digits, and the arrow.
#include "game/board_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game/driver.h"
#include "tests/game/game_harness.h"

namespace sowpits::testing {
namespace {

void expectScreen(const Screen& screen, const Picture& picture) {
  for (int row = 1; row <= screenRows; ++row) {
    EXPECT_EQ(rowPicture(screen, row), picture[static_cast<std::size_t>(row - 1)]) << "row " << row;
  }
}

// A new round as the driver starts it: the colours of the run, default names.
struct NewRound : ::testing::Test {
  Table table;
  GameState state;

  void SetUp() override {
    table.console.setColor(7, 1);
    state.playerName(1) = "Player 1";
    state.playerName(2) = "Player 2";
  }
};

// The console's random sequence starts at state 327680; its first draws are
// 0.7056, 0.5334, 0.5795 and 0.2896 (console/random tests), so the first
// round of a fresh console goes to player 2 and, after three draws, to player 1.
TEST_F(NewRound, Player1FirstMatchesThePicture) {
  for (int draw = 0; draw < 3; ++draw) {
    table.console.randomUnit();
  }
  newRound(table.console, state);
  ASSERT_EQ(state.playerNumber, 1);
  // clang-format off
  expectScreen(table.console.screen(), Picture{
    "",
    "                               2-Player Sowpits",
    "                               ~~~~~~~~~~~~~~~~",
    "",
    "",
    "",
    "",
    "  Player 1                                                           Score  0",
    "",
    "               4         4         4         4         4         4",
    "                                             ↑",
    "                                             ║",
    "     0                                       ║                             0",
    "",
    "",
    "               4         4         4         4         4         4",
    "",
    "  Player 2                                                           Score  0",
  });
  // clang-format on
  for (int row = 1; row <= screenRows; ++row) {
    for (int column = 1; column <= screenColumns; ++column) {
      ASSERT_EQ(table.console.screen().cell(row, column).color, (ColorPair{7, 1})) << row << ", " << column;
    }
  }
  EXPECT_EQ(table.console.screen().position(), (Position{19, 1}));
}

TEST_F(NewRound, Player2FirstMatchesThePicture) {
  newRound(table.console, state);
  ASSERT_EQ(state.playerNumber, 2);
  EXPECT_EQ(state.side, 1);
  // clang-format off
  expectScreen(table.console.screen(), Picture{
    "",
    "                               2-Player Sowpits",
    "                               ~~~~~~~~~~~~~~~~",
    "",
    "",
    "",
    "",
    "  Player 1                                                           Score  0",
    "",
    "               4         4         4         4         4         4",
    "",
    "",
    "     0                                       ║                             0",
    "                                             ║",
    "                                             ↓",
    "               4         4         4         4         4         4",
    "",
    "  Player 2                                                           Score  0",
  });
  // clang-format on
}

// A name longer than 78 characters cannot start in column 3, so it starts on
// the next row and fills 80 columns a row; the board drawn before it keeps
// what the name does not cover.
TEST_F(NewRound, LongNamesTakeWholeRows) {
  state.playerName(1) = std::string(80, 'a') + "b";
  state.playerName(2) = std::string(80, 'c') + std::string(80, 'd') + "e";
  for (int draw = 0; draw < 3; ++draw) {
    table.console.randomUnit();
  }
  newRound(table.console, state);
  const Screen& screen = table.console.screen();
  EXPECT_EQ(rowPicture(screen, 8), std::string(69, ' ') + "Score  0");
  EXPECT_EQ(rowPicture(screen, 9), std::string(80, 'a'));
  EXPECT_EQ(rowPicture(screen, 10), "b              4         4         4         4         4         4");
  EXPECT_EQ(rowPicture(screen, 11), "                                             ↑");
  EXPECT_EQ(rowPicture(screen, 18), std::string(69, ' ') + "Score  0");
  EXPECT_EQ(rowPicture(screen, 19), std::string(80, 'c'));
  EXPECT_EQ(rowPicture(screen, 20), std::string(80, 'd'));
  EXPECT_EQ(rowPicture(screen, 21), "e");
  EXPECT_EQ(rowPicture(screen, 22), "");
}

TEST_F(NewRound, A161CharacterNameCoversThePitsAndTheArrowRow) {
  state.playerName(1) = std::string(80, 'a') + std::string(80, 'b') + "c";
  for (int draw = 0; draw < 3; ++draw) {
    table.console.randomUnit();
  }
  newRound(table.console, state);
  const Screen& screen = table.console.screen();
  EXPECT_EQ(rowPicture(screen, 9), std::string(80, 'a'));
  EXPECT_EQ(rowPicture(screen, 10), std::string(80, 'b'));
  EXPECT_EQ(rowPicture(screen, 11), "c                                            ↑");
  EXPECT_EQ(rowPicture(screen, 12), "                                             ║");
}

// Counts of two digits, and the same hollows once they fall back to one.
TEST(DrawNumbers, TwoDigitCountsLeaveNoStaleDigit) {
  Table table;
  GameState state;
  state.board = {10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 38};
  drawNumbers(table.console, state);
  const Screen& screen = table.console.screen();
  EXPECT_EQ(rowCodes(screen, 10).substr(14, 55), " 0         0         0         0         0         10  ");
  EXPECT_EQ(rowCodes(screen, 13).substr(74, 6), " 38   ");

  state.board = {0, 0, 0, 0, 0, 0, 48, 0, 0, 0, 0, 0, 0, 0};
  drawNumbers(table.console, state);
  EXPECT_EQ(rowCodes(screen, 10).substr(64, 5), " 0   ") << "pit 0 emptied: digit in column 66, 67 blank";
  EXPECT_EQ(rowCodes(screen, 13).substr(4, 5), " 48  ") << "store 6 holds 48 in columns 6 and 7";
  EXPECT_EQ(rowCodes(screen, 13).substr(74, 6), " 0    ");
  EXPECT_EQ(screen.position(), (Position{14, 1}));
}

TEST(DrawCursor, StandsInTheSelectedColumnAndLeavesNoTrace) {
  struct Case {
    CursorPosition cursor;
    PlayerNumber player;
    int column;
  };
  constexpr std::array<Case, 5> cases{{{0, 1, 66}, {5, 1, 16}, {0, 2, 66}, {5, 2, 16}, {2, 2, 46}}};
  Table table;
  GameState state;
  for (const Case& c : cases) {
    state.cursorPosition = c.cursor;
    state.playerNumber = c.player;
    state.side = sideOf(c.player);
    drawCursor(table.console, state);
    const Screen& screen = table.console.screen();
    EXPECT_EQ(arrowOnScreen(screen), (ArrowOnScreen{c.column, c.player}));
    // Every cell of the arrow area is blank except the three of the arrow.
    const int shaftRow = c.player == 1 ? 12 : 14;
    const int headRow = c.player == 1 ? 11 : 15;
    for (int row = 11; row <= 15; ++row) {
      for (int column = 8; column <= 69; ++column) {
        const bool arrow = column == c.column && (row == 13 || row == shaftRow || row == headRow);
        const int expected = !arrow ? ' ' : row == headRow ? 23 + c.player : 186;
        ASSERT_EQ(screen.cell(row, column).code, expected)
            << "cursor " << c.cursor << ", player " << c.player << ": row " << row << ", column " << column;
      }
    }
  }
}

}  // namespace
}  // namespace sowpits::testing
