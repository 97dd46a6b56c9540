// SPDX-License-Identifier: MIT
// The exact table of small positions: the value of every turned board
// (game/model/mover_view.h) with few seeds left in the pits, one entry a
// position, indexed by the position's rank among all ways of laying that many
// seeds into the twelve pits. The smallest sizes come solved with the program
// (game/model/search/endgame_data.h); the larger ones are solved as they are
// met, or a size at a time by fill.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "game/model/mover_view.h"
#include "game/model/search/budget.h"

namespace sowpits {

class EndgameTable {
 public:
  static constexpr int largest = 20;
  static constexpr int pitCount = 2 * pitsPerRow;

  // Up to `maxSeeds` seeds in the pits; the sizes that `solved` holds (the
  // shipped ones unless told otherwise) are read from there.
  explicit EndgameTable(int maxSeeds);
  EndgameTable(int maxSeeds, std::span<const std::uint8_t> solved);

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

  std::uint64_t rank(const Board& board, int seedsLeft) const {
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
    return rank;
  }

  // The value at a rank of a layout of `seedsLeft` seeds, or unknown.
  std::int8_t valueAt(std::uint64_t rank, int seedsLeft) const {
    if (rank < solvedCount_) {
      // Two values a byte, each as the mover's share of the seeds left: the
      // rest of the round hands every seed to one store or the other.
      const unsigned share = (solved_[static_cast<std::size_t>(rank / 2)] >> (4 * (rank % 2))) & 0xFU;
      return static_cast<std::int8_t>(2 * static_cast<int>(share) - seedsLeft);
    }
    return values_[static_cast<std::size_t>(rank - solvedCount_)];
  }
  std::int8_t value(const Board& board, int seedsLeft) const { return valueAt(rank(board, seedsLeft), seedsLeft); }
  void learn(std::uint64_t rank, int value) {
    values_[static_cast<std::size_t>(rank - solvedCount_)] = static_cast<std::int8_t>(value);
  }

  // The sizes up to `seeds` whole, two values a byte as valueAt reads them;
  // empty unless they have all been solved.
  std::vector<std::uint8_t> packed(int seeds) const;

 private:
  // The layout of `seedsLeft` seeds whose rank among them is `index`.
  Board layout(int seedsLeft, std::uint64_t index) const;

  int maxSeeds_;
  int filled_ = -1;
  std::uint64_t nextRank_ = 0;  // of the layouts of filled_ + 1 seeds, the first not yet solved
  std::array<std::array<std::uint64_t, largest + 1>, pitCount + 1> ways_{};
  std::array<std::array<std::array<std::uint64_t, largest + 1>, largest + 1>, pitCount> below_{};
  std::array<std::uint64_t, largest + 2> offsets_{};
  std::span<const std::uint8_t> solved_;
  std::uint64_t solvedCount_ = 0;  // ranks below this are read from solved_
  std::vector<std::int8_t> values_;
};

// The exact rest of the round for a turned board of the table's size: what it
// adds to the mover's lead.
int endgameValue(const Board& board, int seedsLeft, EndgameTable& endgame, Checker& checker);

}  // namespace sowpits
