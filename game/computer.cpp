// SPDX-License-Identifier: MIT
// The levels' choices. The node budgets keep a move well within a second on
// one core: the solver and the lookahead each visit about a million
// positions a second here.
#include "game/computer.h"

#include <cassert>

namespace sowpits {

namespace {

constexpr std::uint64_t solverNodeLimit = 800'000;
constexpr std::uint64_t lookaheadNodeLimit = 300'000;
constexpr int deepestFallback = 20;

// The solver's table: 2^20 entries of 16 bytes.
constexpr std::size_t solverTableEntries = std::size_t{1} << 20;

int depthOf(int level) {
  switch (level) {
    case 1:
    case 2:
      return level;
    case 3:
      return 4;
    default:
      return 7;
  }
}

}  // namespace

Computer::Computer(int level, std::uint32_t seed) : level_(level), random_(seed) {
  assert(level >= weakestLevel && level <= strongestLevel);
  if (level_ == strongestLevel) {
    solver_ = std::make_unique<Solver>(solverTableEntries);
  }
}

int Computer::anyOf(const std::vector<int>& pits) {
  assert(!pits.empty());
  std::uniform_int_distribution<std::size_t> pick(0, pits.size() - 1);
  return pits[pick(random_)];
}

int Computer::choosePit(const Board& board, Side side, const SearchCheckIn& checkIn) {
  ++choices_;
  if (level_ == strongestLevel) {
    if (const auto choice = solver_->bestPits(board, side, solverNodeLimit, checkIn)) {
      ++exactChoices_;
      return anyOf(choice->bestPits);
    }
    return anyOf(deepestLookahead(board, side, deepestFallback, lookaheadNodeLimit, checkIn).bestPits);
  }
  // A beginner does not always look before sowing.
  if (level_ == weakestLevel && std::bernoulli_distribution(0.5)(random_)) {
    return anyOf(legalPits(board, side));
  }
  return anyOf(lookahead(board, side, depthOf(level_), checkIn).bestPits);
}

}  // namespace sowpits
