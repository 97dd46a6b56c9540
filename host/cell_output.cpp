// SPDX-License-Identifier: MIT
#include "host/cell_output.h"

#include <optional>

#include "console/screen.h"

namespace sowpits {

void CellOutput::forget() {
  row_ = 0;
  column_ = 0;
  lookKnown_ = false;
}

void CellOutput::lookIs(const TerminalColor& color, bool colored) {
  lookKnown_ = true;
  bold_ = color.bold;
  foreground_ = colored ? color.foreground : -1;
  background_ = colored ? color.background : -1;
}

namespace {

// More one-step moves than this are never the shortest.
constexpr int longestSteps = 4;

void consider(std::string& best, std::optional<std::string> other) {
  if (other && (best.empty() || other->size() < best.size())) {
    best = std::move(*other);
  }
}

std::optional<std::string> steps(const std::string& step, int count) {
  if (step.empty() || count > longestSteps) {
    return std::nullopt;
  }
  std::string moves;
  for (int index = 0; index < count; ++index) {
    moves += step;
  }
  return moves;
}

std::optional<std::string> apply(const std::function<std::string(int)>& move, int value) {
  return move ? std::optional{move(value)} : std::nullopt;
}

}  // namespace

void CellOutput::moveTo(int row, int column) {
  if (cursorAt(row, column)) {
    return;
  }
  bytes_ += bestMove(row, column);
  row_ = row;
  column_ = column;
}

// The shortest of an absolute move, and where the cursor's place is known,
// of a move along the column and one along the row, each by an absolute,
// a relative or one-step moves, or a carriage return and on; a line end
// for the start of the next row, which never scrolls above the game's last
// row.
std::string CellOutput::bestMove(int row, int column) const {
  std::string best = strings_.moveTo(row - 1, column - 1);
  if (row_ == 0 || column_ == 0) {
    return best;
  }
  consider(best, rowMove(row) + columnMove(column_, column));
  if (row == row_ + 1 && row_ < screenRows && column == 1) {
    consider(best, std::string("\r\n"));
  }
  return best;
}

std::string CellOutput::rowMove(int to) const {
  if (to == row_) {
    return "";
  }
  std::string best = strings_.moveTo(to - 1, column_ - 1);
  consider(best, apply(strings_.moveToRow, to - 1));
  if (to > row_) {
    consider(best, apply(strings_.moveDown, to - row_));
    consider(best, steps(strings_.down, to - row_));
  } else {
    consider(best, apply(strings_.moveUp, row_ - to));
    consider(best, steps(strings_.up, row_ - to));
  }
  return best;
}

std::string CellOutput::columnMove(int from, int to) const {
  if (to == from) {
    return "";
  }
  std::string best = strings_.moveTo(row_ - 1, to - 1);
  consider(best, apply(strings_.moveToColumn, to - 1));
  if (to > from) {
    consider(best, apply(strings_.moveRight, to - from));
    consider(best, steps(strings_.right, to - from));
  } else {
    consider(best, apply(strings_.moveLeft, from - to));
    consider(best, steps(strings_.left, from - to));
    if (to == 1) {
      consider(best, std::string("\r"));
    }
  }
  return best;
}

bool CellOutput::showsLook(const TerminalColor& color, bool colored) const {
  return lookKnown_ && bold_ == color.bold && foreground_ == (colored ? color.foreground : -1) &&
         background_ == (colored ? color.background : -1);
}

// Bold goes only with the whole look reset, which resets the colours too.
void CellOutput::look(const TerminalColor& color, bool colored) {
  if (showsLook(color, colored)) {
    return;
  }
  const int foreground = colored ? color.foreground : -1;
  const int background = colored ? color.background : -1;
  if (!lookKnown_ || (bold_ && !color.bold)) {
    bytes_ += strings_.resetLook;
    bold_ = false;
    foreground_ = -1;
    background_ = -1;
    lookKnown_ = true;
  }
  if (color.bold && !bold_) {
    bytes_ += strings_.bold;
    bold_ = true;
  }
  if (foreground != foreground_ && strings_.foreground) {
    bytes_ += strings_.foreground(foreground);
    foreground_ = foreground;
  }
  if (background != background_ && strings_.background) {
    bytes_ += strings_.background(background);
    background_ = background;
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
