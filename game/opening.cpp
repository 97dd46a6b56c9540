// SPDX-License-Identifier: MIT
#include "game/opening.h"

#include <algorithm>

#include "opening_table.h"

namespace sowpits {

std::span<const OpeningEntry> openingBook() { return opening_table::entries; }

int openingSeedsAbove() { return opening_table::seedsAbove; }

// Entries are looked up from the mover's view, own row first and the other row after it, so one
// entry serves both sides and the stores play no part.
std::optional<int> openingMove(const Board& board, Side side) {
  OpeningEntry wanted{};
  const int own = firstOwnPit(side);
  const int other = firstOwnPit(-side);
  for (int i = 0; i < pitsPerRow; ++i) {
    wanted.pits[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(seeds(board, own + i));
    wanted.pits[static_cast<std::size_t>(pitsPerRow + i)] = static_cast<std::int8_t>(seeds(board, other + i));
  }
  const auto& entries = opening_table::entries;
  const auto byPits = [](const OpeningEntry& a, const OpeningEntry& b) { return a.pits < b.pits; };
  // The binary search needs the entries sorted by pits. It yields the first entry not below
  // `wanted`, which may be a different position, hence the equality check.
  const auto found = std::lower_bound(entries.begin(), entries.end(), wanted, byPits);
  if (found == entries.end() || found->pits != wanted.pits) {
    return std::nullopt;
  }
  // The entry's pit counts from the mover's first pit: 2 means index 2 for side -1 and 9 for side
  // 1.
  return own + found->pit;
}

}  // namespace sowpits
