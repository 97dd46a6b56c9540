// SPDX-License-Identifier: MIT
// What the terminal's cursor, erase and repeat strings cost, in bytes, as
// terminfo gives them for one terminal type: for every cell of the 25 x 80
// screen and every count a move or an erase can take on it.
//
// Rows and columns count from 1 here (terminfo counts from 0). A string the
// terminal lacks costs `none`, more than any screen's worth of output.
#pragma once

#include <array>
#include <string>

#include "console/screen.h"

namespace sowpits::bench {

struct TerminalCosts {
  static constexpr int none = 1 << 20;
  static constexpr int largestCount = screenColumns;

  template <typename T>
  using ByCount = std::array<T, largestCount + 1>;  // index 0 unused

  std::array<std::array<int, screenColumns + 1>, screenRows + 1> cursorAddress{};  // cup
  ByCount<int> right{}, left{}, up{}, down{};                                      // cuf, cub, cuu, cud
  std::array<int, screenColumns + 1> toColumn{};                                   // hpa
  std::array<int, screenRows + 1> toRow{};                                         // vpa
  ByCount<int> eraseCharacters{};                                                  // ech
  ByCount<int> repeatTail{};  // rep of an ASCII character, less that character
  int right1 = none, left1 = none, up1 = none, down1 = none;
  int carriageReturn = none, home = none, clearScreen = none, clearToLineEnd = none;
  // Erases fill with the current background colour, not the default one.
  bool backColorErase = false;
};

// Throws std::runtime_error when the type is not in the terminfo database.
TerminalCosts loadTerminalCosts(const std::string& terminalType);

}  // namespace sowpits::bench
