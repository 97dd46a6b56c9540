// SPDX-License-Identifier: MIT
// Where the game draws: every row, column, count and glyph code of the board
// screen and the wipe, in one place.
//
// Rows and columns count from 1, row 1 at the top and column 1 at the left.
// Glyph codes are code page 437 codes.
#pragma once

#include <string_view>

#include "console/screen.h"

namespace sowpits::layout {

// Light grey on blue, set once at start.
inline constexpr int foregroundColor = 7;
inline constexpr int backgroundColor = 1;

// Title block: a blank row, then the title and its underline from column 32.
// Against the computer the title says so, in the same cells.
inline constexpr int titleRow = 2;
inline constexpr std::string_view titleLine = "                               2-Player Sowpits";
inline constexpr std::string_view computerTitleLine = "                               1-Player Sowpits";
inline constexpr std::string_view underlineLine = "                               ~~~~~~~~~~~~~~~~";
static_assert(titleLine.size() == 47 && titleLine.find('2') == 31);
static_assert(computerTitleLine.size() == 47 && computerTitleLine.find('1') == 31);
static_assert(underlineLine.size() == 47 && underlineLine.find('~') == 31);

// Names and score lines; player 1 above the board, player 2 below it.
inline constexpr int nameColumn = 3;
inline constexpr int scoreColumn = 70;
inline constexpr std::string_view scoreLabel = "Score ";
inline constexpr int player1Row = 8;
inline constexpr int player2Row = 18;

inline constexpr int resultRow = 17;
inline constexpr int resultColumn = 30;

// Where a hollow's count begins (its blank sign position). Player 1's row is
// read right to left, player 2's left to right, so facing pits share a column.
inline constexpr int player1PitRow = 10;
inline constexpr int player2PitRow = 16;
inline constexpr int storeRow = 13;
inline constexpr int rightmostPitColumn = 65;
inline constexpr int leftmostPitColumn = 15;
inline constexpr int pitSpacing = 10;
inline constexpr int player1StoreColumn = 5;
inline constexpr int player2StoreColumn = 75;

// The arrow area covers columns 8 to 69 of rows 11 to 15; the arrow grows
// from the middle row towards the player to move.
inline constexpr int arrowAreaTopRow = 11;
inline constexpr int arrowAreaBottomRow = 15;
inline constexpr int arrowAreaColumn = 8;
inline constexpr int arrowAreaLastColumn = 69;
inline constexpr std::string_view arrowAreaBlanks = "                                                              ";
static_assert(arrowAreaBlanks.size() == arrowAreaLastColumn - arrowAreaColumn + 1);
inline constexpr int arrowMiddleRow = 13;
inline constexpr int arrowRightmostColumn = 66;  // first digit of the rightmost pits

inline constexpr int shaftCode = 186;   // double vertical line
inline constexpr int upArrowCode = 24;  // player 1's head; player 2's is the next code
inline constexpr int arrowHeadBase = upArrowCode - 1;

// The wipe: 77 steps over a corner that grows one row and one column a step
// until the rows run out at step 24.
inline constexpr int wipeSteps = 77;
inline constexpr int wipeRowRange = scrollingRows;
inline constexpr int fillPlacementsPerStep = screenColumns;
inline constexpr int blankOutBasePlacements = 30;
inline constexpr int wipeFirstCode = 65;  // 'A'; 60 codes on, '}'
inline constexpr int wipeCodeSpan = 60;
inline constexpr std::string_view wipeBlanks = "   ";

}  // namespace sowpits::layout
