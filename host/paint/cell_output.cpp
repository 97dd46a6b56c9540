// SPDX-License-Identifier: MIT
#include "host/paint/cell_output.h"

#include <optional>

#include "console/screen.h"

namespace sowpits {

namespace {

// More one-step moves than this are never the shortest.
constexpr int longestSteps = 4;
constexpr int largestCount = screenColumns + 1;

// The shortest way to move by each count, up to largestCount.
std::vector<std::string> relativeMoves(const std::function<std::string(int)>& move, const std::string& step) {
  std::vector<std::string> moves(largestCount + 1);
  for (int count = 1; count <= largestCount; ++count) {
    std::string& best = moves[static_cast<std::size_t>(count)];
    if (move) {
      best = move(count);
    }
    if (!step.empty() && count <= longestSteps &&
        (best.empty() || step.size() * static_cast<std::size_t>(count) < best.size())) {
      best.clear();
      for (int index = 0; index < count; ++index) {
        best += step;
      }
    }
  }
  return moves;
}

std::vector<std::string> absoluteMoves(const std::function<std::string(int)>& move, int count) {
  std::vector<std::string> moves(static_cast<std::size_t>(count));
  if (move) {
    for (int to = 0; to < count; ++to) {
      moves[static_cast<std::size_t>(to)] = move(to);
    }
  }
  return moves;
}

void pick(std::string_view& best, std::string_view other) {
  if (!other.empty() && (best.empty() || other.size() < best.size())) {
    best = other;
  }
}

}  // namespace

CellOutput::CellOutput(const OutputStrings& strings)
    : toColumn_(absoluteMoves(strings.moveToColumn, screenColumns + 1)),
      toRow_(absoluteMoves(strings.moveToRow, screenRows + 1)),
      right_(relativeMoves(strings.moveRight, strings.right)),
      left_(relativeMoves(strings.moveLeft, strings.left)),
      up_(relativeMoves(strings.moveUp, strings.up)),
      down_(relativeMoves(strings.moveDown, strings.down)),
      resetLook_(strings.resetLook),
      boldLook_(strings.bold),
      foreground_(strings.foreground),
      background_(strings.background) {
  for (int row = 0; row <= screenRows; ++row) {
    for (int column = 0; column <= screenColumns; ++column) {
      addresses_.push_back(strings.moveTo(row, column));
    }
  }
}

std::string_view CellOutput::address(int row, int column) const {
  return addresses_[static_cast<std::size_t>((row - 1) * (screenColumns + 1) + column - 1)];
}

void CellOutput::forget() {
  row_ = 0;
  column_ = 0;
  lookKnown_ = false;
}

void CellOutput::moveTo(int row, int column) {
  if (cursorAt(row, column)) {
    return;
  }
  const Move move = bestMove(row, column);
  bytes_ += move.along;
  bytes_ += move.across;
  row_ = row;
  column_ = column;
}

// The shortest of an absolute move, and where the cursor's place is known,
// of a move along the column and one along the row, each by an absolute,
// a relative or one-step moves, or a carriage return and on; a line end
// for the start of the next row, which never scrolls above the game's last
// row.
CellOutput::Move CellOutput::bestMove(int row, int column) const {
  Move best{address(row, column), {}};
  if (row_ == 0 || column_ == 0) {
    return best;
  }
  // Nothing along the row: only an address goes there.
  const Move parts{rowMove(row), columnMove(column_, column)};
  if ((column == column_ || !parts.across.empty()) && parts.size() < best.size()) {
    best = parts;
  }
  if (row == row_ + 1 && row_ < screenRows && column == 1 && best.size() > 2) {
    best = {"\r\n", {}};
  }
  return best;
}

std::string_view CellOutput::rowMove(int to) const {
  if (to == row_) {
    return {};
  }
  std::string_view best = address(to, column_ <= screenColumns ? column_ : screenColumns);
  pick(best, toRow_[static_cast<std::size_t>(to - 1)]);
  pick(best, to > row_ ? down_[static_cast<std::size_t>(to - row_)] : up_[static_cast<std::size_t>(row_ - to)]);
  return best;
}

// Empty where the terminal has no such move.
std::string_view CellOutput::columnMove(int from, int to) const {
  if (to == from) {
    return {};
  }
  std::string_view best = toColumn_[static_cast<std::size_t>(to - 1)];
  if (to > from) {
    pick(best, right_[static_cast<std::size_t>(to - from)]);
  } else {
    pick(best, left_[static_cast<std::size_t>(from - to)]);
    if (to == 1) {
      pick(best, "\r");
    }
  }
  return best;
}

bool CellOutput::showsLook(const TerminalColor& color, bool colored) const {
  return lookKnown_ && bold_ == color.bold && shownForeground_ == (colored ? color.foreground : -1) &&
         shownBackground_ == (colored ? color.background : -1);
}

// Bold goes only with the whole look reset, which resets the colours too.
void CellOutput::look(const TerminalColor& color, bool colored) {
  if (showsLook(color, colored)) {
    return;
  }
  const int foreground = colored ? color.foreground : -1;
  const int background = colored ? color.background : -1;
  if (!lookKnown_ || (bold_ && !color.bold)) {
    bytes_ += resetLook_;
    bold_ = false;
    shownForeground_ = -1;
    shownBackground_ = -1;
    lookKnown_ = true;
  }
  if (color.bold && !bold_) {
    bytes_ += boldLook_;
    bold_ = true;
  }
  if (foreground != shownForeground_ && foreground_) {
    bytes_ += foreground_(foreground);
    shownForeground_ = foreground;
  }
  if (background != shownBackground_ && background_) {
    bytes_ += background_(background);
    shownBackground_ = background;
  }
}

// After the last column the terminal holds the cursor back until the next
// glyph, each kind its own way: its place counts as not known.
void CellOutput::glyph(std::string_view bytes) {
  bytes_ += bytes;
  if (column_ == 0) {
    return;
  }
  ++column_;
  if (column_ > screenColumns) {
    row_ = 0;
    column_ = 0;
  }
}

std::string CellOutput::take() {
  std::string bytes;
  std::swap(bytes, bytes_);
  return bytes;
}

std::string utf8Of(char32_t character) {
  std::string bytes;
  if (character < 0x80) {
    bytes += static_cast<char>(character);
  } else if (character < 0x800) {
    bytes += static_cast<char>(0xC0 | (character >> 6));
    bytes += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    bytes += static_cast<char>(0xE0 | (character >> 12));
    bytes += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    bytes += static_cast<char>(0xF0 | (character >> 18));
    bytes += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    bytes += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (character & 0x3F));
  }
  return bytes;
}

}  // namespace sowpits
