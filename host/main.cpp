// SPDX-License-Identifier: MIT
// Sowpits: the game on the terminal it is started in.
#include "console/clock.h"
#include "game/driver.h"
#include "host/program.h"

int main() {
  sowpits::SystemClock clock;
  return sowpits::runOnTerminal([](sowpits::Console& console) { sowpits::startGame(console); }, clock,
                                "sowpits");
}
