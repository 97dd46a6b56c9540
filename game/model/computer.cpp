// SPDX-License-Identifier: MIT
// The levels' choices. The node budgets keep a move within a second on one
// core: the solver visits some three million positions a second here, the
// lookahead more.
#include "game/model/computer.h"

#include <cassert>
#include <chrono>

#include "game/model/fair_draw.h"
#include "game/model/opening.h"
#include "game/model/rules.h"
#include "game/model/search/lookahead.h"

namespace sowpits {

namespace {

constexpr std::uint64_t solverNodeLimit = 2'000'000;
constexpr std::uint64_t lookaheadNodeLimit = 300'000;
// On a busy machine the clock stops them first: the solver after 0.75 s, the
// lookahead by 0.95 s from the start of the move.
constexpr std::chrono::milliseconds solverTime{750};
constexpr std::chrono::milliseconds thinkingTime{950};
constexpr int deepestFallback = 20;
// With more seeds than this in the pits the solver has never finished within
// its budget here: the lookahead gets the whole move instead.
constexpr int mostSeedsToSolve = 38;

// The solver's table: 2^20 entries of 16 bytes; its exact table of small
// positions, up to 15 seeds in the pits, 17 MB.
constexpr std::size_t solverTableEntries = std::size_t{1} << 20;
constexpr int solverEndgameSeeds = 15;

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
      // The book leaves the move's time free: it goes to solving the small
      // positions' table, which makes the solver's later moves several times
      // cheaper (some 17 million positions, six seconds: a few book moves).
      solver_->fillEndgame({solverNodeLimit, late(solverTime)}, checkIn);
      return *booked;
    }
    std::uint64_t lookaheadNodes = lookaheadNodeLimit;
    if (pitSeeds(board) > mostSeedsToSolve) {
      lookaheadNodes += solverNodeLimit;
    } else if (const auto choice = solver_->bestPits(board, side, {solverNodeLimit, late(solverTime)}, checkIn)) {
      ++exactChoices_;
      return anyOf(choice->bestPits);
    }
    return anyOf(
        deepestLookahead(board, side, deepestFallback, {lookaheadNodes, late(thinkingTime)}, checkIn).bestPits);
  }
  // A beginner does not always look before sowing.
  if (level_ == weakestLevel && drawHalf(random_)) {
    return anyOf(legalPits(board, side));
  }
  return anyOf(lookahead(board, side, depthOf(level_), checkIn).bestPits);
}

}  // namespace sowpits
