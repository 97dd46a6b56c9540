// SPDX-License-Identifier: MIT
#include "game/model/rules.h"

namespace sowpits {

void clearPits(Board& board) {
  for (int index = 0; index < hollowCount; ++index) {
    if (index != storeOfPlayer1 && index != storeOfPlayer2) {
      seeds(board, index) = 0;
    }
  }
}

}  // namespace sowpits
