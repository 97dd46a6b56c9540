// SPDX-License-Identifier: MIT
// The levels' choices. Level 5's solver took half a second at most over the
// 13,111 positions that a fresh computer met beyond the book in 3,000 rounds
// (bench/README.md, "Every position, asked fresh").
#include "game/model/computer.h"

#include <cassert>
#include <chrono>

#include "game/model/fair_draw.h"
#include "game/model/opening.h"
#include "game/model/rules.h"
#include "game/model/search/lookahead.h"

namespace sowpits {

namespace {

// Where a position is neither in the book nor small enough to solve, which no
// round gives the computer, the lookahead stops by 0.95 s.
constexpr std::uint64_t lookaheadNodeLimit = 2'300'000;
constexpr std::chrono::milliseconds thinkingTime{950};
constexpr int deepestFallback = 20;

// The solver's table: 2^20 entries of 16 bytes; its exact table of small
// positions is the one shipped with the program, up to 14 seeds in the pits
// (game/model/search/endgame_data.h), so that a fresh computer plays as fast
// as one that has played for a while.
constexpr std::size_t solverTableEntries = std::size_t{1} << 20;
constexpr int solverEndgameSeeds = 14;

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

Computer::Computer(int level, std::uint32_t seed, bool timeLimited)
    : level_(level), timeLimited_(timeLimited), random_(seed) {
  assert(level >= weakestLevel && level <= strongestLevel);
  if (level_ == strongestLevel) {
    solver_ = std::make_unique<Solver>(solverTableEntries, solverEndgameSeeds);
  }
}

int Computer::anyOf(const std::vector<int>& pits) {
  assert(!pits.empty());
  return pits[drawBelow(random_, static_cast<std::uint32_t>(pits.size()))];
}

int Computer::choosePit(const Board& board, Side side, const SearchCheckIn& checkIn) {
  ++choices_;
  if (level_ == strongestLevel) {
    const auto start = std::chrono::steady_clock::now();
    const auto late = [this, start](std::chrono::milliseconds after) {
      return timeLimited_ ? start + after : std::chrono::steady_clock::time_point::max();
    };
    if (const auto booked = openingMove(board, side)) {
      ++exactChoices_;
      ++bookChoices_;
      return *booked;
    }
    // Every position a round gives the computer beyond the book has at most
    // as many seeds in the pits as the book's smallest position has more:
    // the solver runs to the end there, unbounded but for the check-in.
    if (pitSeeds(board) <= openingSeedsAbove()) {
      const auto choice = solver_->bestPits(board, side, {}, checkIn);
      ++exactChoices_;
      return anyOf(choice->bestPits);
    }
    return anyOf(
        deepestLookahead(board, side, deepestFallback, {lookaheadNodeLimit, late(thinkingTime)}, checkIn).bestPits);
  }
  // A beginner does not always look before sowing.
  if (level_ == weakestLevel && drawHalf(random_)) {
    return anyOf(legalPits(board, side));
  }
  return anyOf(lookahead(board, side, depthOf(level_), checkIn).bestPits);
}

}  // namespace sowpits
