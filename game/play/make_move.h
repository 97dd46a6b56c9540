// SPDX-License-Identifier: MIT
// makeMove: the move of the sowing rules (game/model/rules.h) for the player
// to move, drawn seed by seed.
#pragma once

#include "console/console.h"
#include "game/model/state.h"

namespace sowpits {

// Plays the mover's pit in the arrow's column and redraws as it goes: the
// counts once the pit is emptied and after every seed, then the arrow of the
// player now to move and the counts. Returns whether the round is over: the
// stores hold all 48 seeds. An empty pit is no move: it changes and draws
// nothing and returns false.
bool makeMove(Console& console, GameState& state);

}  // namespace sowpits
