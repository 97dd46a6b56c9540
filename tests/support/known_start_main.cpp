// SPDX-License-Identifier: MIT
// The game as shipped, but with a clock that reads noon at start: the tests
// that compare whole runs (in two terminals, or with a model of the output)
// then see the same first player and the same wipe every time.
#include "game/play/driver.h"
#include "host/program/run_on_terminal.h"
#include "tests/support/known_start_clock.h"

int main() {
  sowpits::testing::KnownStartClock clock({12, 0, 0, 0});
  return sowpits::runOnTerminal([](sowpits::Console& console) { sowpits::startGame(console); }, clock, "sowpits");
}
