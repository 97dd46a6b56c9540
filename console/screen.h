// SPDX-License-Identifier: MIT
// The text screen: 25 rows of 80 cells, each a code page 437 code in a colour
// pair, and the output position that writes advance.
//
// Rows and columns count from 1. Rows 1 to 24 scroll; row 25 is written only
// by explicit placement and never moves. After a write into column 80 the
// column is 81, and the next character written first takes a line end.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/text.h"

namespace sowpits {

inline constexpr int screenRows = 25;
inline constexpr int screenColumns = 80;
inline constexpr int scrollingRows = 24;

// The codes a cell can hold: code page 437's 0 to 255.
inline constexpr int cellCodes = 256;

// Tab stops stand at columns 9, 17, 25, ...; a row of 80 holds ten of them
// exactly, so they line up on every row a long line wraps onto.
inline constexpr int tabWidth = 8;
static_assert(screenColumns % tabWidth == 0);

// PC text colours, 0 to 15 for the foreground and for the background; a
// cell's colour pair is one of 256.
inline constexpr int pcColorCount = 16;

struct ColorPair {
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  friend bool operator==(const ColorPair&, const ColorPair&) = default;
};

struct Cell {
  std::uint8_t code = ' ';
  ColorPair color;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Position {
  int row = 1;
  int column = 1;
  friend bool operator==(const Position&, const Position&) = default;
};

// The number form: sign position (blank or minus), digits, one trailing blank.
Text formatNumber(long long value);
// Reals: at most 7 significant digits, no trailing zeros, no 0 before the
// point, and the exponent form for very large or very small magnitudes. The
// game itself shows integers only; reals belong to the number form all the
// same.
Text formatNumber(double value);

class Screen {
 public:
  Screen();

  void setColor(int foreground, int background);
  void clearScreen();
  void setPosition(int row, int column);
  void printText(std::string_view text, bool lineEnd);
  void printCode(int code, bool lineEnd);
  void printNumber(long long value, bool lineEnd);
  void printNumber(int value, bool lineEnd) { printNumber(static_cast<long long>(value), lineEnd); }
  void printNumber(double value, bool lineEnd);
  void lineEnd();

  const Cell& cell(int row, int column) const;
  Position position() const { return position_; }
  ColorPair color() const { return color_; }
  // The colours of the latest clear, which is how a program sets the
  // background of the whole screen; none before the first.
  std::optional<ColorPair> clearColor() const { return clearColor_; }

  // Rows written since the last markPresented, as bit (row - 1); a new
  // screen counts all rows as written.
  std::uint32_t changedRows() const { return changedRows_; }
  void markPresented() { changedRows_ = 0; }
  // Bell characters written since the last call.
  int takeBells();

 private:
  void putCharacter(std::uint8_t code);
  void scrollUp();
  [[noreturn]] void endWithIllegalFunctionCall();

  std::array<std::array<Cell, screenColumns>, screenRows> cells_{};
  Position position_;
  ColorPair color_;
  std::optional<ColorPair> clearColor_;
  std::uint32_t changedRows_ = 0;
  int bells_ = 0;
};

}  // namespace sowpits
