// SPDX-License-Identifier: MIT
#include "game/model/mover_view.h"

#include <cstddef>

namespace sowpits {

// The stores are left out, so positions that differ only in them give equal pits. For player 2,
// board pits 7 to 12 fill entries 0 to 5 and pits 0 to 5 fill the rest.
MoverPits moverPits(const Board& board, Side side) {
  const Board turned = asMoverSees(board, side);
  MoverPits pits{};
  for (int i = 0; i < pitsPerRow; ++i) {
    pits[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(seeds(turned, firstPitOfPlayer1 + i));
    pits[static_cast<std::size_t>(pitsPerRow + i)] = static_cast<std::int8_t>(seeds(turned, firstPitOfPlayer2 + i));
  }
  return pits;
}

Board boardOfMoverPits(const MoverPits& pits, Side side) {
  // Zeroed because the loop writes only the pits, and the stores must come out empty.
  Board turned{};
  for (int i = 0; i < pitsPerRow; ++i) {
    seeds(turned, firstPitOfPlayer1 + i) = pits[static_cast<std::size_t>(i)];
    seeds(turned, firstPitOfPlayer2 + i) = pits[static_cast<std::size_t>(pitsPerRow + i)];
  }
  return asMoverSees(turned, side);
}

}  // namespace sowpits
