// SPDX-License-Identifier: MIT
// The exact table of small positions: the value of every turned board
// (game/model/mover_view.h) with few seeds left in the pits, filled as the
// solver meets them, one byte a position, indexed by the position's rank
// among all ways of laying that many seeds into the twelve pits.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "game/model/mover_view.h"
#include "game/model/search/budget.h"

namespace sowpits {

class EndgameTable {
 public:
  static constexpr int largest = 20;
  static constexpr int pitCount = 2 * pitsPerRow;

  explicit EndgameTable(int maxSeeds);

  static constexpr std::int8_t unknown = std::numeric_limits<std::int8_t>::min();

  int maxSeeds() const { return maxSeeds_; }

  // Positions up to this many seeds are looked up, solved as they are met
  // where not yet known; larger ones only once their seeds' layouts have all
  // been filled in, as a search of their own costs less than solving every
  // line below them.
  static constexpr int solvedAsMet = 12;
  int exactSeeds() const { return std::max(std::min(solvedAsMet, maxSeeds_), filled_); }
  // Solves the layouts in order of rank, from where the last call stopped.
  void fill(Checker& checker);

  std::int8_t& at(const Board& board, int seedsLeft) {
    std::uint64_t rank = offsets_[static_cast<std::size_t>(seedsLeft)];
    int left = seedsLeft;
    int part = 0;
    for (int index = 0; index < hollowCount && left > 0; ++index) {
      if (index == moverStore || index == opponentStore) {
        continue;
      }
      const int count = seeds(board, index);
      const auto partsAfter = static_cast<std::size_t>(pitCount - part - 1);
      // Layouts that put fewer seeds here come first.
      rank += below_[partsAfter][static_cast<std::size_t>(left)][static_cast<std::size_t>(count)];
      left -= count;
      ++part;
    }
    return values_[static_cast<std::size_t>(rank)];
  }

 private:
  // The layout of `seedsLeft` seeds whose rank among them is `index`.
  Board layout(int seedsLeft, std::uint64_t index) const;

  int maxSeeds_;
  int filled_ = -1;
  std::uint64_t nextRank_ = 0;  // of the layouts of filled_ + 1 seeds, the first not yet solved
  std::array<std::array<std::uint64_t, largest + 1>, pitCount + 1> ways_{};
  std::array<std::array<std::array<std::uint64_t, largest + 1>, largest + 1>, pitCount> below_{};
  std::array<std::uint64_t, largest + 1> offsets_{};
  std::vector<std::int8_t> values_;
};

// The exact rest of the round for a turned board of the table's size: what it
// adds to the mover's lead.
int endgameValue(const Board& board, int seedsLeft, EndgameTable& endgame, Checker& checker);

}  // namespace sowpits
