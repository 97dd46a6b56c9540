// SPDX-License-Identifier: MIT
#include "game/model/opening.h"

#include <algorithm>

#include "opening_table.h"

namespace sowpits {

std::span<const OpeningEntry> openingBook() { return opening_table::entries; }

int openingSeedsAbove() { return opening_table::seedsAbove; }

std::optional<int> openingMove(const Board& board, Side side) {
  // The 0 only fills the entry: byPits compares pits alone.
  const OpeningEntry wanted{moverPits(board, side), 0};
  const auto& entries = opening_table::entries;
  const auto byPits = [](const OpeningEntry& a, const OpeningEntry& b) { return a.pits < b.pits; };
  // The binary search relies on the entries being sorted by pits, compared from the mover's first
  // pit on.
  const auto found = std::lower_bound(entries.begin(), entries.end(), wanted, byPits);
  // lower_bound stops at the first entry not below the wanted one, which may be another position.
  if (found == entries.end() || found->pits != wanted.pits) {
    return std::nullopt;
  }
  // A booked pit 2 becomes index 9 for player 2.
  return pitOnBoard(found->pit, side);
}

}  // namespace sowpits
