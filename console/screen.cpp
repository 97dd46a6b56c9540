// SPDX-License-Identifier: MIT
// The text screen's rules: where each character lands, when a line ends, how
// rows 1 to 24 scroll, and the text form of numbers.
//
// Rows and columns count from 1; cells_ is indexed from 0.
#include "console/screen.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <string>

#include "console/program_end.h"
#include "console/shortest_decimal.h"

namespace sowpits {

namespace {

constexpr std::uint32_t allRows = (std::uint32_t{1} << screenRows) - 1;
constexpr std::uint32_t scrollingRowsMask = (std::uint32_t{1} << scrollingRows) - 1;

// Reals keep this many significant digits, and at most this many digits on
// either side of the point before they take the exponent form.
constexpr int significantDigits = 7;

// Codes that act instead of showing a glyph.
namespace control {
constexpr std::uint8_t bell = 7;
constexpr std::uint8_t tab = 9;
constexpr std::uint8_t lineFeed = 10;
constexpr std::uint8_t home = 11;
constexpr std::uint8_t clear = 12;
constexpr std::uint8_t carriageReturn = 13;
constexpr std::uint8_t right = 28;
constexpr std::uint8_t left = 29;
constexpr std::uint8_t up = 30;
constexpr std::uint8_t down = 31;
}  // namespace control

constexpr std::string_view illegalFunctionCallMessage = "Illegal function call";

std::uint32_t rowBit(int row) { return std::uint32_t{1} << (row - 1); }

// Keeps `significantDigits` digits, a first dropped digit of 5 or more
// rounding up, then drops trailing zeros.
void roundToSignificant(Decimal& decimal) {
  auto& digits = decimal.digits;
  if (digits.size() > significantDigits) {
    const bool roundUp = digits[significantDigits] >= '5';
    digits.resize(significantDigits);
    if (roundUp) {
      std::size_t i = digits.size();
      while (i > 0 && digits[i - 1] == '9') {
        digits[--i] = '0';
      }
      if (i == 0) {
        digits.insert(digits.begin(), '1');
        ++decimal.exponent;
      } else {
        ++digits[i - 1];
      }
    }
  }
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
  }
}

Text exponentForm(const Decimal& decimal) {
  Text body(1, decimal.digits.front());
  if (decimal.digits.size() > 1) {
    body += '.';
    body += decimal.digits.substr(1);
  }
  body += decimal.exponent < 0 ? "E-" : "E+";
  const Text power = std::to_string(std::abs(decimal.exponent));
  if (power.size() < 2) body += '0';
  return body + power;
}

Text pointForm(const Decimal& decimal) {
  const auto& digits = decimal.digits;
  if (decimal.exponent < 0) {
    return "." + Text(static_cast<std::size_t>(-decimal.exponent - 1), '0') + digits;
  }
  const auto whole = static_cast<std::size_t>(decimal.exponent) + 1;
  if (digits.size() <= whole) {
    return digits + Text(whole - digits.size(), '0');
  }
  return digits.substr(0, whole) + "." + digits.substr(whole);
}

}  // namespace

Text formatNumber(long long value) {
  // Through unsigned so that the most negative value has a magnitude too.
  const unsigned long long magnitude =
      value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  return (value < 0 ? "-" : " ") + std::to_string(magnitude) + " ";
}

Text formatNumber(double value) {
  const Text sign = std::signbit(value) && value != 0.0 ? "-" : " ";
  // No number of the game comes near an overflow; should one ever, it shows
  // as a word rather than as digits that mean nothing.
  if (!std::isfinite(value)) {
    return sign + (std::isnan(value) ? "nan" : "inf") + " ";
  }
  if (value == 0.0) {
    return " 0 ";
  }
  Decimal decimal = shortestDecimal(std::fabs(value));
  roundToSignificant(decimal);
  const int wholeDigits = decimal.exponent + 1;
  const int places = static_cast<int>(decimal.digits.size()) - wholeDigits;
  const bool exponent = wholeDigits > significantDigits || places > significantDigits;
  return sign + (exponent ? exponentForm(decimal) : pointForm(decimal)) + " ";
}

Screen::Screen() : changedRows_(allRows) {}

void Screen::setColor(int foreground, int background) {
  if (foreground < 0 || foreground >= pcColorCount || background < 0 || background >= pcColorCount) {
    endWithIllegalFunctionCall();
  }
  color_ = {static_cast<std::uint8_t>(foreground), static_cast<std::uint8_t>(background)};
}

void Screen::clearScreen() {
  for (auto& row : cells_) {
    row.fill(Cell{' ', color_});
  }
  clearColor_ = color_;
  position_ = {1, 1};
  changedRows_ |= allRows;
}

void Screen::setPosition(int row, int column) {
  if (row < 1 || row > screenRows || column < 1 || column > screenColumns) {
    endWithIllegalFunctionCall();
  }
  position_ = {row, column};
}

void Screen::printText(std::string_view text, bool lineEnd) {
  // An item that would cross the right edge starts on a new line, unless it
  // already stands at the left edge and could not fit anywhere.
  const auto length = static_cast<long long>(text.size());
  if (position_.column > 1 && position_.column + length - 1 > screenColumns) {
    this->lineEnd();
  }
  for (char c : text) {
    putCharacter(static_cast<std::uint8_t>(c));
  }
  if (lineEnd) {
    this->lineEnd();
  }
}

void Screen::printCode(int code, bool lineEnd) {
  if (code < 0 || code >= cellCodes) {
    endWithIllegalFunctionCall();
  }
  const char character = static_cast<char>(static_cast<unsigned char>(code));
  printText(std::string_view(&character, 1), lineEnd);
}

void Screen::printNumber(long long value, bool lineEnd) { printText(formatNumber(value), lineEnd); }

void Screen::printNumber(double value, bool lineEnd) { printText(formatNumber(value), lineEnd); }

// Column 1 of the next row; from the last scrolling row or from row 25 the
// scrolling rows move up and the position is the start of row 24.
void Screen::lineEnd() {
  if (position_.row >= scrollingRows) {
    scrollUp();
    position_ = {scrollingRows, 1};
  } else {
    position_ = {position_.row + 1, 1};
  }
}

const Cell& Screen::cell(int row, int column) const {
  assert(row >= 1 && row <= screenRows && column >= 1 && column <= screenColumns);
  return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

int Screen::takeBells() {
  const int bells = bells_;
  bells_ = 0;
  return bells;
}

void Screen::putCharacter(std::uint8_t code) {
  switch (code) {
    case control::bell:
      ++bells_;
      return;
    case control::tab:
      do {
        putCharacter(' ');
      } while ((position_.column - 1) % tabWidth != 0);
      return;
    case control::lineFeed:
    case control::carriageReturn:
      lineEnd();
      return;
    case control::home:
      position_ = {1, 1};
      return;
    case control::clear:
      clearScreen();
      return;
    case control::right:
      if (position_.column < screenColumns) ++position_.column;
      return;
    case control::left:
      if (position_.column > 1) --position_.column;
      return;
    case control::up:
      if (position_.row > 1) position_.row = std::min(position_.row - 1, scrollingRows);
      return;
    case control::down:
      if (position_.row < scrollingRows) ++position_.row;
      return;
    default:
      break;
  }
  if (position_.column > screenColumns) {
    lineEnd();
  }
  cells_[static_cast<std::size_t>(position_.row - 1)][static_cast<std::size_t>(position_.column - 1)] =
      Cell{code, color_};
  changedRows_ |= rowBit(position_.row);
  ++position_.column;
}

// Rows 1 to 24 move up one: row 1 is lost, row 24 turns blank in the current
// colours, row 25 stays.
void Screen::scrollUp() {
  for (std::size_t row = 1; row < scrollingRows; ++row) {
    cells_[row - 1] = cells_[row];
  }
  cells_[scrollingRows - 1].fill(Cell{' ', color_});
  changedRows_ |= scrollingRowsMask;
}

void Screen::endWithIllegalFunctionCall() {
  printText(illegalFunctionCallMessage, true);
  throw ProgramEnd{failureStatus};
}

}  // namespace sowpits
