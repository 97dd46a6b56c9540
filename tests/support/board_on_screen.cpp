// SPDX-License-Identifier: MIT
#include "tests/support/board_on_screen.h"

#include "tests/support/screen_rows.h"

namespace sowpits::testing {

// Reads a drawn Screen without keeping state: counts are parsed at the fixed countCells, while the
// arrow is searched for by its head's code.
Board boardOnScreen(const Screen& screen) {
  Board board{};
  for (int index = 0; index < hollowCount; ++index) {
    const Position at = countCells[static_cast<std::size_t>(index)];
    seeds(board, index) = static_cast<std::int16_t>(numberAt(screen, at));
  }
  return board;
}

ArrowOnScreen arrowOnScreen(const Screen& screen) {
  // The leftmost head wins; within one column row 11 goes before row 15.
  for (int column = 8; column <= 69; ++column) {
    if (screen.cell(11, column).code == 24) {
      return {column, 1};
    }
    if (screen.cell(15, column).code == 25) {
      return {column, 2};
    }
  }
  return {};
}

}  // namespace sowpits::testing
