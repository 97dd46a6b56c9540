// SPDX-License-Identifier: MIT
// The wipe between rounds: random letters sprinkled over a corner of the
// screen that grows from the top left, then blanked out in the same pattern.
#pragma once

#include "console/console.h"

namespace sowpits {

// Changes only the screen and the random sequence: three draws per letter
// placed, two per run of three blanks.
void wipeScreen(Console& console);

}  // namespace sowpits
