// SPDX-License-Identifier: MIT
// The board as the mover sees it: the mover always player 1 (pits 0 to 5,
// store 6), the board mirrored when player 2 moves. The searches work on such
// turned boards, mirrored again whenever the turn passes, so that a position
// and its mirror image share one table entry; the book keeps its positions'
// pits so.
#pragma once

#include <array>
#include <cstdint>

#include "game/model/state.h"

namespace sowpits {

// The mover of every turned board, and its stores.
inline constexpr Side turnedMover = sideOf(1);
inline constexpr int moverStore = storeOfPlayer1;
inline constexpr int opponentStore = storeOfPlayer2;

// Player 2's hollows become player 1's and the other way round; the ring's
// order, and so every move, stays the same.
inline Board mirrored(const Board& board) {
  Board turned;
  for (int index = 0; index < hollowCount; ++index) {
    seeds(turned, index) = seeds(board, (index + 7) % hollowCount);
  }
  return turned;
}

// Mirroring twice gives the board back, so this also turns a turned board
// back for the mover `side`.
inline Board asMoverSees(const Board& board, Side side) { return side == turnedMover ? board : mirrored(board); }

// The board's pit for the mover `side` of a turned board's pit (0 to 5).
inline constexpr int pitOnBoard(int turnedPit, Side side) { return firstOwnPit(side) + turnedPit; }

// A position's pits as its mover sees them: its own six, then the opponent's.
using MoverPits = std::array<std::int8_t, 2 * pitsPerRow>;

MoverPits moverPits(const Board& board, Side side);
// The board, stores empty, on which `side` moves with those pits: the way
// back from a book's entry, for the book's maker (bench/) and its checks.
Board boardOfMoverPits(const MoverPits& pits, Side side);

}  // namespace sowpits
