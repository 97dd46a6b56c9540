// SPDX-License-Identifier: MIT
// Level 5's book of opening moves: for the positions of a round's opening,
// too large for the solver to finish within a move's time, a move of the best
// exact value, solved beforehand by sowpits_opening (bench/) into
// game/model/opening.txt and built into the program from there.
//
// A position is kept as its mover sees it (game/model/mover_view.h), its own
// six pits first: the best move depends on the pits alone, not on the stores
// or on which player moves.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "game/model/mover_view.h"
#include "game/model/state.h"

namespace sowpits {

struct OpeningEntry {
  MoverPits pits;
  std::int8_t pit;  // 0 to 5, of the mover's row
};

// The book's positions, in order. The game only looks moves up
// (openingMove); the whole book is there for its checks.
std::span<const OpeningEntry> openingBook();

// The book's move for the mover `side` (the board's pit index), when the
// position is in the book.
std::optional<int> openingMove(const Board& board, Side side);

// Every position of the book holds more than this many seeds in its pits:
// the bound the book was made to, for its checks.
int openingSeedsAbove();

}  // namespace sowpits
