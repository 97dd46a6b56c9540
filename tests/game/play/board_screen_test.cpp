// SPDX-License-Identifier: MIT
// The board screen cell by cell: a new round's screen against its picture,
// names too long for their row, counts of two digits, and the arrow.
#include "game/play/board_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "game/play/driver.h"
#include "tests/support/game_harness.h"

namespace sowpits::testing {
namespace {

void expectScreen(const Screen& screen, const Picture& picture) {
  for (int row = 1; row <= screenRows; ++row) {
    EXPECT_EQ(rowPicture(screen, row), picture[static_cast<std::size_t>(row - 1)]) << "row " << row;
  }
}

// A new round as the driver starts it: the colours of the run, default names,
// and `drawsBefore` values of the console's random sequence already drawn.
struct RoundStart {
  Table table;
  GameState state;

  explicit RoundStart(int drawsBefore) {
    table.console.setColor(7, 1);
    state.playerName(1) = "Player 1";
    state.playerName(2) = "Player 2";
    for (int draw = 0; draw < drawsBefore; ++draw) {
      table.console.randomUnit();
    }
  }
};

// The console's random sequence starts at state 327680; its first draws are
// 0.7056, 0.5334, 0.5795 and 0.2896 (console/random tests), so the first
// round of a fresh console goes to player 2 and, after three draws, to player 1.
TEST(NewRound, MatchesThePictureOfEachFirstPlayer) {
  // Rows 11 to 15, between the rows of pits: the arrow above or below the
  // stores' row.
  using ArrowRows = std::array<std::string, 5>;
  struct Case {
    int drawsBefore;
    PlayerNumber firstPlayer;
    Side side;
    ArrowRows arrowRows;
  };
  // clang-format off
  const Case cases[] = {
    {3, 1, -1, {
      "                                             ↑",
      "                                             ║",
      "     0                                       ║                             0",
      "",
      "",
    }},
    {0, 2, 1, {
      "",
      "",
      "     0                                       ║                             0",
      "                                             ║",
      "                                             ↓",
    }},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE("player " + std::to_string(c.firstPlayer) + " first");
    // clang-format off
    Picture picture{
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
      "", "", "", "", "",
      "               4         4         4         4         4         4",
      "",
      "  Player 2                                                           Score  0",
    };
    // clang-format on
    std::copy(c.arrowRows.begin(), c.arrowRows.end(), picture.begin() + 10);
    RoundStart start(c.drawsBefore);
    newRound(start.table.console, start.state);
    ASSERT_EQ(start.state.playerNumber(), c.firstPlayer);
    EXPECT_EQ(start.state.side, c.side);
    const Screen& screen = start.table.console.screen();
    expectScreen(screen, picture);
    for (int row = 1; row <= screenRows; ++row) {
      for (int column = 1; column <= screenColumns; ++column) {
        ASSERT_EQ(screen.cell(row, column).color, (ColorPair{7, 1})) << row << ", " << column;
      }
    }
    EXPECT_EQ(screen.position(), (Position{19, 1}));
  }
}

// A name longer than 78 characters cannot start in column 3, so it starts on
// the next row and fills 80 columns a row; the board drawn before it keeps
// what the name does not cover. Player 1 moves first in both, so the arrow
// stands in rows 11 and 12.
TEST(NewRound, LongNamesTakeWholeRows) {
  struct Case {
    const char* what;
    std::string player1;
    std::string player2;
    std::vector<std::pair<int, std::string>> rows;
  };
  const Case cases[] = {
      {"81 and 161 characters",
       std::string(80, 'a') + "b",
       std::string(80, 'c') + std::string(80, 'd') + "e",
       {{8, std::string(69, ' ') + "Score  0"},
        {9, std::string(80, 'a')},
        {10, "b              4         4         4         4         4         4"},
        {11, "                                             ↑"},
        {18, std::string(69, ' ') + "Score  0"},
        {19, std::string(80, 'c')},
        {20, std::string(80, 'd')},
        {21, "e"},
        {22, ""}}},
      {"161 characters cover the pits and the arrow row",
       std::string(80, 'a') + std::string(80, 'b') + "c",
       "Player 2",
       {{9, std::string(80, 'a')},
        {10, std::string(80, 'b')},
        {11, "c                                            ↑"},
        {12, "                                             ║"}}},
  };
  for (const Case& c : cases) {
    RoundStart start(3);
    start.state.playerName(1) = c.player1;
    start.state.playerName(2) = c.player2;
    newRound(start.table.console, start.state);
    for (const auto& [row, expected] : c.rows) {
      EXPECT_EQ(rowPicture(start.table.console.screen(), row), expected) << c.what << ": row " << row;
    }
  }
}

// Counts of two digits, and the same hollows once they fall back to one.
// From the clear on, every update of a new round leaves the hidden cursor on
// the first digit of the selected pit (player 2's pit 10 at the start, column
// 46 of row 16), not where the last write ended; the output position stays
// the game's.
TEST(NewRound, EveryUpdateRestsTheCursorOnTheSelectedPit) {
  RoundStart start(0);
  Table& table = start.table;
  std::vector<Position> rests;
  table.terminal.onPresent = [&](const Screen&) { rests.push_back(table.terminal.cursor.at); };
  newRound(table.console, start.state);
  ASSERT_EQ(start.state.playerNumber(), 2);
  ASSERT_FALSE(rests.empty());
  for (std::size_t update = 0; update < rests.size(); ++update) {
    EXPECT_EQ(rests[update], (Position{16, 46})) << "update " << update;
  }
  EXPECT_EQ(table.terminal.cursor.shape, CursorShape::hidden);
  EXPECT_EQ(table.console.screen().position(), (Position{19, 1}));
}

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
    state.side = sideOf(c.player);
    drawCursor(table.console, state);
    const Screen& screen = table.console.screen();
    EXPECT_EQ(arrowOnScreen(screen), (ArrowOnScreen{c.column, c.player}));
    // The hidden cursor on the selected pit's first digit, above or below the arrow.
    EXPECT_EQ(table.terminal.cursor, (TextCursor{CursorShape::hidden, {c.player == 1 ? 10 : 16, c.column}}))
        << "cursor " << c.cursor << ", player " << c.player;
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
