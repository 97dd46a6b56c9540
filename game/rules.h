// SPDX-License-Identifier: MIT
// The sowing rules: one move of the player to move, drawn seed by seed.
//
// Seeds travel through the board indices in rising order, 13 wrapping to 0,
// past the opponent's store, which is skipped.
#pragma once

#include "console/console.h"
#include "game/state.h"

namespace sowpits {

// Sows the mover's pit in the arrow's column, applies capture, extra turn and
// the sweep of an empty row, and redraws as it goes. Returns whether the
// round is over: the stores hold all 48 seeds. An empty pit is no move: it
// changes and draws nothing and returns false.
bool makeMove(Console& console, GameState& state);

// Empties the twelve pits; the stores keep their seeds.
void clearPits(Board& board);

}  // namespace sowpits
