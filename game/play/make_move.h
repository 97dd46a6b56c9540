// SPDX-License-Identifier: MIT
// makeMove: the move of the sowing rules (game/model/rules.h) for the player
// to move, drawn seed by seed, at once or at a pace a player can follow.
#pragma once

#include "console/console.h"
#include "game/model/state.h"

namespace sowpits {

// How a move's sowing is shown.
struct SowingPace {
  // How long each step stays on view by the console's clock; 0: none, every
  // redraw follows the one before as fast as the console writes.
  double stepSeconds = 0.0;
  // What becomes of the keys typed while a step is on view.
  Console::KeysMeanwhile keys = Console::KeysMeanwhile::kept;
};

// The pace a player can follow: a tenth of a second a seed.
inline constexpr double followedStepSeconds = 0.1;

// Plays the mover's pit in the arrow's column and redraws as it goes: the
// counts once the pit is emptied and after every seed, then the arrow of the
// player now to move and the counts. Returns whether the round is over: the
// stores hold all 48 seeds. An empty pit is no move: it changes and draws
// nothing and returns false.
//
// At a pace with steps on view, each redraw after the first comes once the
// step before has been on view that long, and a capture is a step of its
// own: the counts are drawn once more after it.
bool makeMove(Console& console, GameState& state, const SowingPace& pace = {});

}  // namespace sowpits
