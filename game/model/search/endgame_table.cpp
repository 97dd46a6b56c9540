// SPDX-License-Identifier: MIT
// The table's ranks: ways_ and below_ count the layouts of a number of seeds
// in the pits, so that a layout's rank is a sum along its pits.
#include "game/model/search/endgame_table.h"

#include "game/model/search/endgame_data.h"
#include "game/model/search/move_order.h"

namespace sowpits {

EndgameTable::EndgameTable(int maxSeeds) : EndgameTable(maxSeeds, shippedEndgame()) {}

EndgameTable::EndgameTable(int maxSeeds, std::span<const std::uint8_t> solved)
    : maxSeeds_(std::clamp(maxSeeds, 0, largest)) {
  // Counts cover every size up to `largest`, not just maxSeeds_, because the solved sizes are
  // matched against them below and may raise maxSeeds_.
  const int most = largest;
  // ways[k][s]: ways of laying s seeds into k pits.
  for (int s = 0; s <= most; ++s) {
    ways_[0][static_cast<std::size_t>(s)] = s == 0 ? 1 : 0;
  }
  // One pit takes v seeds and the other k - 1 share the rest: ways_[12][1] is 12 and ways_[12][2]
  // is 78.
  for (int k = 1; k <= pitCount; ++k) {
    for (int s = 0; s <= most; ++s) {
      std::uint64_t sum = 0;
      for (int v = 0; v <= s; ++v) {
        sum += ways_[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(s - v)];
      }
      ways_[static_cast<std::size_t>(k)][static_cast<std::size_t>(s)] = sum;
    }
  }
  // below_[k][s][c]: layouts of s seeds in k + 1 pits whose first pit holds fewer than c.
  for (int k = 0; k < pitCount; ++k) {
    for (int s = 0; s <= most; ++s) {
      std::uint64_t sum = 0;
      for (int c = 0; c <= s; ++c) {
        below_[static_cast<std::size_t>(k)][static_cast<std::size_t>(s)][static_cast<std::size_t>(c)] = sum;
        sum += ways_[static_cast<std::size_t>(k)][static_cast<std::size_t>(s - c)];
      }
    }
  }
  // Each size's ranks follow those of the smaller sizes: sizes 0, 1, 2 and 3 start at 0, 1, 13 and
  // 91.
  std::uint64_t offset = 0;
  for (int s = 0; s <= most; ++s) {
    offsets_[static_cast<std::size_t>(s)] = offset;
    offset += ways_[pitCount][static_cast<std::size_t>(s)];
  }
  offsets_[largest + 1] = offset;
  // Solved sizes are taken only when they fill `solved` exactly: a table of
  // another make is not read at all.
  for (int s = 0; s <= largest; ++s) {
    const std::uint64_t count = offsets_[static_cast<std::size_t>(s) + 1];
    if (count > 2 * solved.size()) {
      break;
    }
    // An odd count leaves half of the last byte over: 13 values fill 7 bytes.
    if ((count + 1) / 2 == solved.size()) {
      solved_ = solved;
      solvedCount_ = count;
      filled_ = s;
      maxSeeds_ = std::max(maxSeeds_, s);
    }
  }
  // values_ begins where the solved ranks end, hence the subtraction in valueAt and learn.
  values_.assign(static_cast<std::size_t>(offsets_[static_cast<std::size_t>(maxSeeds_) + 1] - solvedCount_), unknown);
}

std::vector<std::uint8_t> EndgameTable::packed(int seeds) const {
  if (seeds > filled_) {
    return {};
  }
  const std::uint64_t count = offsets_[static_cast<std::size_t>(seeds) + 1];
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>((count + 1) / 2), 0);
  for (int s = 0; s <= seeds; ++s) {
    for (std::uint64_t rank = offsets_[static_cast<std::size_t>(s)]; rank < offsets_[static_cast<std::size_t>(s) + 1];
         ++rank) {
      // Value and seeds left are both odd or both even, so halving loses nothing: -1 with 3 seeds
      // is stored as 1, read back as 2 * 1 - 3.
      const auto share = static_cast<unsigned>((valueAt(rank, s) + s) / 2);
      auto& pair = bytes[static_cast<std::size_t>(rank / 2)];
      pair = static_cast<std::uint8_t>(pair | share << (4 * (rank % 2)));
    }
  }
  return bytes;
}

// Undoes rank pit by pit, giving each the largest count whose `below` does not exceed the index.
// With 2 seeds and index 70, the first pit takes 1 (66 <= 70 < 77), and the remaining index 4 puts
// the other seed in the eighth pit.
Board EndgameTable::layout(int seedsLeft, std::uint64_t index) const {
  Board board{};
  int left = seedsLeft;
  int part = 0;
  for (int hollow = 0; hollow < hollowCount; ++hollow) {
    if (hollow == moverStore || hollow == opponentStore) {
      continue;
    }
    const auto& below = below_[static_cast<std::size_t>(pitCount - part - 1)][static_cast<std::size_t>(left)];
    int count = left;
    while (below[static_cast<std::size_t>(count)] > index) {
      --count;
    }
    index -= below[static_cast<std::size_t>(count)];
    seeds(board, hollow) = static_cast<std::int16_t>(count);
    left -= count;
    ++part;
  }
  return board;
}

// Tries every move without cut-offs, so what it learns is exact for any later caller. `seedsLeft`
// must be the board's own count and at most maxSeeds(), or the rank falls outside the table.
int endgameValue(const Board& board, int seedsLeft, EndgameTable& endgame, Checker& checker) {
  const std::uint64_t rank = endgame.rank(board, seedsLeft);
  if (const std::int8_t known = endgame.valueAt(rank, seedsLeft); known != EndgameTable::unknown) {
    return known;
  }
  checker.visit();
  std::array<Child, pitsPerRow> moves;
  const int count = children(board, moves);
  int best = std::numeric_limits<int>::min();
  for (int m = 0; m < count; ++m) {
    const Child& child = moves[static_cast<std::size_t>(m)];
    int value = child.gain;
    if (!child.over()) {
      const int rest = endgameValue(child.board, pitSeeds(child.board), endgame, checker);
      // A gain of 1 and a rest of 3 make 4 if the mover goes again, but -2 if the rest is the
      // other side's.
      value += child.again() ? rest : -rest;
    }
    best = std::max(best, value);
  }
  endgame.learn(rank, best);
  return best;
}

void EndgameTable::fill(Checker& checker) {
  while (filled_ < maxSeeds_) {
    const int seedsLeft = filled_ + 1;
    const std::uint64_t count = ways_[pitCount][static_cast<std::size_t>(seedsLeft)];
    // nextRank_ outlives the call, so when BudgetSpent cuts a layout short the next call takes up
    // that same layout.
    for (; nextRank_ < count; ++nextRank_) {
      endgameValue(layout(seedsLeft, nextRank_), seedsLeft, *this, checker);
    }
    // Raised only once the size is whole, as packed and exactSeeds rely on it.
    filled_ = seedsLeft;
    nextRank_ = 0;
  }
}

}  // namespace sowpits
