// SPDX-License-Identifier: MIT
// Boards in test messages.
#pragma once

#include <string>

#include "game/model/state.h"

namespace sowpits::testing {

// A board in index order with the stores set apart: "4 4 4 4 4 4 | 0 | ...".
inline std::string describe(const Board& board) {
  std::string text;
  for (int index = 0; index < hollowCount; ++index) {
    text += std::to_string(seeds(board, index));
    if (index == 5 || index == 6 || index == 12) {
      text += " | ";
    } else if (index != 13) {
      text += ' ';
    }
  }
  return text;
}

}  // namespace sowpits::testing
