// SPDX-License-Identifier: MIT
// The computer's turn on the board screen: it thinks, steps the arrow one pit
// at a time to the pit it chose, and sows it as a player's "5" would, a seed
// at a time at the pace a player can follow.
#pragma once

#include <functional>

#include "console/console.h"
#include "game/model/computer.h"
#include "game/play/play_state.h"

namespace sowpits {

// How long each step of the arrow stays on the screen, by the console's clock.
inline constexpr double arrowStepSeconds = 0.2;

// Plays one move for the player to move. Keys typed meanwhile act for
// nobody: they are dropped, and the key memory then holds an empty poll, so
// the player's next key acts whatever came before. The keys the player typed
// while their own seeds were sown (state.keysAside) are queued again once the
// turn passes back, the key memory left as the player's move left it, as in
// the two players' game; a round the computer ends drops them. Returns
// whether the round is over, as makeMove does. `meanwhile`, if given, is
// called once it has chosen and after each step of its arrow.
bool takeComputerTurn(Console& console, PlayState& state, Computer& computer,
                      const std::function<void()>& meanwhile = {});

}  // namespace sowpits
