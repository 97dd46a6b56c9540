// SPDX-License-Identifier: MIT
#include "game/model/rules.h"

namespace sowpits {

// sowPit adds both rows to the stores before calling this; otherwise the swept seeds would be
// lost.
void clearPits(Board& board) {
  for (int index = 0; index < hollowCount; ++index) {
    if (index != storeOfPlayer1 && index != storeOfPlayer2) {
      seeds(board, index) = 0;
    }
  }
}

// Empty when the row is. Computer draws by place in this list, so its order affects which pit a
// given seed picks.
std::vector<int> legalPits(const Board& board, Side side) {
  std::vector<int> pits;
  const int first = firstOwnPit(side);
  for (int pit = first; pit < first + pitsPerRow; ++pit) {
    if (seeds(board, pit) > 0) {
      pits.push_back(pit);
    }
  }
  return pits;
}

}  // namespace sowpits
