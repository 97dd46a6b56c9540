// SPDX-License-Identifier: MIT
// The worked examples of the sowing rules: a board, the player to move and
// the arrow's column, and what the move must leave. The rules tests check
// every one; the benchmarks time a move from each.
//
// Boards are in index order: player 1's pits 0 to 5, store 6, player 2's pits
// 7 to 12, store 13.
#pragma once

#include <ostream>
#include <span>

#include "game/model/state.h"

namespace sowpits::testing {

struct WorkedMove {
  const char* name;  // an identifier, for test and benchmark names
  const char* why;
  Board before;
  CursorPosition cursor;
  PlayerNumber player;
  Board after;
  PlayerNumber playerAfter;
  bool roundOver;
  int drawNumbersCalls;  // n + 2 for a move of n seeds
};

std::span<const WorkedMove> workedMoves();

// The state a worked move starts from.
GameState startOf(const WorkedMove& move);

// Lets GoogleTest name a worked move in its messages.
inline void PrintTo(const WorkedMove& move, std::ostream* out) { *out << move.why; }

}  // namespace sowpits::testing
