// SPDX-License-Identifier: MIT
// The fewest bytes a terminal needs to follow the console's presents, by a
// model of the terminal that knows what it shows and where its cursor is.
//
// For each present, in row order, every run of changed cells (one colour)
// costs the cheapest cursor move to its first cell plus the cheapest way to
// fill it: its glyphs in UTF-8, with repeats of one glyph by the terminal's
// repeat string, or, for blanks on a terminal that erases in the current
// colour, an erase of the characters or of the rest of the row. A present
// that leaves the whole screen blank may instead clear it. The cursor move is
// the cheapest of the terminal's absolute address, home, carriage return,
// column and row addresses, and single or counted relative moves, one after
// the other as ncurses would combine them, where moving right may also
// rewrite the cells passed over. Colour changes cost nothing: the game sets
// its colours once. Unchanged cells cost nothing.
//
// Rows and columns count from 1.
#pragma once

#include <array>
#include <string>

#include "bench/terminal_costs.h"
#include "console/screen.h"

namespace sowpits::bench {

class LeastOutput {
 public:
  explicit LeastOutput(const TerminalCosts& costs) : costs_(costs) {}

  // The bytes that bring the terminal from what it shows to `screen`. The
  // glyphs of the changed cells that are not blanks are appended to
  // `glyphs` in UTF-8, in the order they are written.
  long long present(const Screen& screen, std::string& glyphs);

 private:
  struct Cursor {
    bool rowKnown = false;
    bool columnKnown = false;
    int row = 1;
    int column = 1;
  };
  struct State {
    std::array<std::array<Cell, screenColumns>, screenRows> shown{};
    Cursor cursor;
  };

  long long writeRuns(const Screen& screen, State& state, std::string* glyphs) const;
  int fillCost(const Screen& screen, int row, int first, int last, bool& erased) const;
  int moveCost(const State& state, int row, int column, ColorPair color) const;
  int verticalCost(int from, int to) const;
  int horizontalCost(const State& state, int row, int from, int to, ColorPair color) const;

  const TerminalCosts& costs_;
  State state_;
};

}  // namespace sowpits::bench
