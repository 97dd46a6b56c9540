// SPDX-License-Identifier: MIT
#include "game/model/search/transposition_table.h"

#include <random>

namespace sowpits {

PitKeys::PitKeys() {
  std::mt19937_64 generator(0x5EED5);
  for (auto& pit : keys) {
    for (std::uint64_t& key : pit) {
      key = generator();
    }
  }
}

TranspositionTable::TranspositionTable(std::size_t entries) {
  std::size_t size = 2;
  while (size * 2 <= entries) {
    size *= 2;
  }
  table_.resize(size);
  mask_ = size - 2;  // buckets of two: one kept for the larger position, one always replaced
}

}  // namespace sowpits
