// SPDX-License-Identifier: MIT
#include "host/paint/changed_spans.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace sowpits {

namespace {

// PC colours go up to 15 only.
constexpr Cell unknown{0, {0xFF, 0xFF}};

}  // namespace

ShownCells::ShownCells() {
  for (auto& row : cells_) {
    row.fill(unknown);
  }
}

// A row's cells stand one after another in the screen, three bytes each
// and nothing between them: a row is compared as bytes, eight at a time,
// from both ends, for its first and last differing cells; the cells between
// them are given as they stand.
static_assert(sizeof(Cell) == 3 && std::has_unique_object_representations_v<Cell>);

namespace {

constexpr std::size_t rowBytes = sizeof(Cell) * screenColumns;
constexpr std::size_t word = sizeof(std::uint64_t);

std::uint64_t wordAt(const unsigned char* bytes, std::size_t at) {
  std::uint64_t value = 0;
  std::memcpy(&value, bytes + at, word);
  return value;
}

// The first byte that differs, or rowBytes.
std::size_t firstDifference(const unsigned char* one, const unsigned char* other) {
  std::size_t at = 0;
  while (at + word <= rowBytes && wordAt(one, at) == wordAt(other, at)) {
    at += word;
  }
  while (at < rowBytes && one[at] == other[at]) {
    ++at;
  }
  return at;
}

// The last byte that differs, where some byte does.
std::size_t lastDifference(const unsigned char* one, const unsigned char* other) {
  std::size_t end = rowBytes;
  while (end >= word && wordAt(one, end - word) == wordAt(other, end - word)) {
    end -= word;
  }
  while (one[end - 1] == other[end - 1]) {
    --end;
  }
  return end - 1;
}

}  // namespace

void ShownCells::takeChanges(const Screen& screen, std::vector<Span>& spans) {
  spans.clear();
  const std::uint32_t changed = screen.changedRows();
  for (int row = 1; row <= screenRows; ++row) {
    if ((changed & (1U << (row - 1))) == 0) {
      continue;
    }
    const Cell* cells = &screen.cell(row, 1);
    Cell* given = cells_[static_cast<std::size_t>(row - 1)].data();
    const auto* now = reinterpret_cast<const unsigned char*>(cells);
    const auto* before = reinterpret_cast<const unsigned char*>(given);
    const std::size_t firstByte = firstDifference(now, before);
    if (firstByte == rowBytes) {
      continue;
    }
    const auto first = static_cast<int>(firstByte / sizeof(Cell));
    const auto last = static_cast<int>(lastDifference(now, before) / sizeof(Cell));
    std::copy(cells + first, cells + last + 1, given + first);
    spans.push_back({row, first + 1, last + 1});
  }
}

const Cell& ShownCells::cell(int row, int column) const {
  return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

}  // namespace sowpits
