// SPDX-License-Identifier: MIT
// What the driver keeps for the run: the game record and the key loop's
// memory of its last two polls, which only the play side reads.
#pragma once

#include "console/keyboard.h"
#include "game/model/state.h"

namespace sowpits {

struct PlayState : GameState {
  // The key loop's last two poll results; "" is a result too.
  Key currentKey;
  Key previousKey;
  // Against the computer: the keys the player typed while their own seeds
  // were sown, set aside over the computer's turn that follows.
  KeyQueue keysAside;
};

}  // namespace sowpits
