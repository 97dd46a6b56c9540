// SPDX-License-Identifier: MIT
// What the terminal has been given of the screen, and which spans of which
// rows differ from it: for each row the screen says it wrote, the columns
// from the first to the last cell that differs, cells and all (rows and
// columns from 1).
//
// A written row mostly differs in a cell or two, so only that span is
// converted and handed on; the unchanged cells inside it go again, which
// costs less than starting a second span would.
#pragma once

#include <array>
#include <vector>

#include "console/screen.h"

namespace sowpits {

// Columns `first` to `last` of `row`, both included.
struct Span {
  int row = 1;
  int first = 1;
  int last = screenColumns;
  friend bool operator==(const Span&, const Span&) = default;
};

class ShownCells {
 public:
  // At first every cell is one no screen holds, so that the first changes
  // taken span every row whole.
  ShownCells();

  // The spans of the rows `screen` marks written that differ from what was
  // given, top to bottom, into `spans` (emptied first); those cells count as
  // given from now.
  void takeChanges(const Screen& screen, std::vector<Span>& spans);

  const Cell& cell(int row, int column) const;

 private:
  std::array<std::array<Cell, screenColumns>, screenRows> cells_;
};

}  // namespace sowpits
