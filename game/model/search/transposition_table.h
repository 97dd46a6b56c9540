// SPDX-License-Identifier: MIT
// The solver's table of positions: bounds on what the rest of the round adds
// to the mover's lead, and the best move found, for turned boards
// (game/model/mover_view.h) under Zobrist keys of their twelve pits, in a
// table of bounded size kept from one search to the next.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/model/mover_view.h"

namespace sowpits {

// Zobrist keys for the twelve pits' counts.
struct PitKeys {
  std::array<std::array<std::uint64_t, totalSeeds + 1>, hollowCount> keys{};
  PitKeys();
};

inline const PitKeys& pitKeys() {
  static const PitKeys keys;
  return keys;
}

inline std::uint64_t keyOf(const Board& board) {
  const PitKeys& table = pitKeys();
  std::uint64_t key = 0;
  for (int index = 0; index < hollowCount; ++index) {
    if (index != moverStore && index != opponentStore) {
      key ^= table.keys[static_cast<std::size_t>(index)][static_cast<std::size_t>(seeds(board, index))];
    }
  }
  // Never 0, which marks an empty entry.
  return key | 1U;
}

class TranspositionTable {
 public:
  struct Entry {
    std::uint64_t key = 0;
    std::int8_t lower = 0;
    std::int8_t upper = 0;
    std::int8_t bestMove = -1;
    std::uint8_t pitSeeds = 0;
  };

  // `entries` is rounded down to a power of two, at least 2.
  explicit TranspositionTable(std::size_t entries);

  Entry* find(std::uint64_t key) {
    Entry* bucket = &table_[key & mask_];
    if (bucket[0].key == key) {
      return &bucket[0];
    }
    if (bucket[1].key == key) {
      return &bucket[1];
    }
    return nullptr;
  }

  void store(std::uint64_t key, int seedsLeft, int lower, int upper, int bestMove) {
    Entry* bucket = &table_[key & mask_];
    Entry* slot = find(key);
    if (slot == nullptr) {
      slot = bucket[0].key == 0 || seedsLeft >= bucket[0].pitSeeds ? &bucket[0] : &bucket[1];
      if (slot == &bucket[0] && bucket[0].key != 0) {
        bucket[1] = bucket[0];
      }
      *slot = Entry{key, static_cast<std::int8_t>(-seedsLeft), static_cast<std::int8_t>(seedsLeft), -1,
                    static_cast<std::uint8_t>(seedsLeft)};
    }
    slot->lower = static_cast<std::int8_t>(std::max<int>(slot->lower, lower));
    slot->upper = static_cast<std::int8_t>(std::min<int>(slot->upper, upper));
    slot->bestMove = static_cast<std::int8_t>(bestMove);
  }

 private:
  std::vector<Entry> table_;
  std::size_t mask_ = 0;
};

}  // namespace sowpits
