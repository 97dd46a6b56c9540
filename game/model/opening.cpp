// SPDX-License-Identifier: MIT
#include "game/model/opening.h"

#include <algorithm>

#include "opening_table.h"

namespace sowpits {

std::span<const OpeningEntry> openingBook() { return opening_table::entries; }

int openingSeedsAbove() { return opening_table::seedsAbove; }

MoverPits moverPits(const Board& board, Side side) {
  MoverPits pits{};
  const int own = firstOwnPit(side);
  const int other = firstOwnPit(-side);
  for (int i = 0; i < pitsPerRow; ++i) {
    pits[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(seeds(board, own + i));
    pits[static_cast<std::size_t>(pitsPerRow + i)] = static_cast<std::int8_t>(seeds(board, other + i));
  }
  return pits;
}

Board boardOfMoverPits(const MoverPits& pits, Side side) {
  Board board{};
  const int own = firstOwnPit(side);
  const int other = firstOwnPit(-side);
  for (int i = 0; i < pitsPerRow; ++i) {
    seeds(board, own + i) = pits[static_cast<std::size_t>(i)];
    seeds(board, other + i) = pits[static_cast<std::size_t>(pitsPerRow + i)];
  }
  return board;
}

std::optional<int> openingMove(const Board& board, Side side) {
  const OpeningEntry wanted{moverPits(board, side), 0};
  const int own = firstOwnPit(side);
  const auto& entries = opening_table::entries;
  const auto byPits = [](const OpeningEntry& a, const OpeningEntry& b) { return a.pits < b.pits; };
  const auto found = std::lower_bound(entries.begin(), entries.end(), wanted, byPits);
  if (found == entries.end() || found->pits != wanted.pits) {
    return std::nullopt;
  }
  return own + found->pit;
}

}  // namespace sowpits
