// SPDX-License-Identifier: MIT
// The board screen read back: the 14 counts and the arrow, found at the cells
// where the board screen's drawing puts them, written out here rather than
// taken from the game's layout so that a misplaced count shows.
//
// Rows and columns count from 1, as on the screen.
#pragma once

#include <array>
#include <ostream>

#include "console/screen.h"
#include "game/model/state.h"

namespace sowpits::testing {

// Where each hollow's count begins, in index order: player 1's pits on row
// 10 from the right, store 6, player 2's pits on row 16 from the left, store 13.
inline constexpr std::array<Position, hollowCount> countCells{{
    {10, 65},
    {10, 55},
    {10, 45},
    {10, 35},
    {10, 25},
    {10, 15},
    {13, 5},
    {16, 15},
    {16, 25},
    {16, 35},
    {16, 45},
    {16, 55},
    {16, 65},
    {13, 75},
}};

// The 14 counts as the board screen shows them, in index order; -1 where a
// count shows no digits.
Board boardOnScreen(const Screen& screen);

// The arrow as the screen shows it: its head on row 11 (code 24, player 1)
// or row 15 (code 25, player 2), somewhere in columns 8 to 69.
struct ArrowOnScreen {
  int column = 0;  // 0 when no arrow head is found
  PlayerNumber player = 0;
  friend bool operator==(const ArrowOnScreen&, const ArrowOnScreen&) = default;
  friend std::ostream& operator<<(std::ostream& out, const ArrowOnScreen& arrow) {
    return out << "arrow of player " << arrow.player << " in column " << arrow.column;
  }
};

ArrowOnScreen arrowOnScreen(const Screen& screen);

}  // namespace sowpits::testing
