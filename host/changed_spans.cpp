// SPDX-License-Identifier: MIT
#include "host/changed_spans.h"

#include <algorithm>
#include <cstddef>

namespace sowpits {

namespace {

// PC colours go up to 15 only.
constexpr Cell unknown{0, {0xFF, 0xFF}};

}  // namespace

// Starts all cells at a value no real cell equals, so a row's first comparison reports its full
// width.
ShownCells::ShownCells() {
  for (auto& row : cells_) {
    row.fill(unknown);
  }
}

// Copies differences into `cells_` as it finds them, so the caller must draw every span returned;
// the next call won't repeat them.
void ShownCells::takeChanges(const Screen& screen, std::vector<Span>& spans) {
  spans.clear();
  const std::uint32_t changed = screen.changedRows();
  for (int row = 1; row <= screenRows; ++row) {
    if ((changed & (1U << (row - 1))) == 0) {
      continue;
    }
    auto& given = cells_[static_cast<std::size_t>(row - 1)];
    // An empty range: a flagged row whose cells all match yields no span. Changes at columns 5 and
    // 9 give one span, 5 to 9, unchanged cells included.
    int first = screenColumns + 1;
    int last = 0;
    for (int column = 1; column <= screenColumns; ++column) {
      const Cell& cell = screen.cell(row, column);
      Cell& shown = given[static_cast<std::size_t>(column - 1)];
      if (cell != shown) {
        shown = cell;
        first = std::min(first, column);
        last = column;
      }
    }
    if (first <= last) {
      spans.push_back({row, first, last});
    }
  }
}

// Row and column count from 1 and are not checked; 0 would wrap to a huge index.
const Cell& ShownCells::cell(int row, int column) const {
  return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

}  // namespace sowpits
