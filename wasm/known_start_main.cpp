// SPDX-License-Identifier: MIT
// The page's game with a clock that reads noon at start, and a computer that
// thinks without a time limit: the tests that compare whole runs with the
// native build's then see the same first player, the same wipe and the same
// choices every time.
#include <optional>
#include <span>

#include "game/model/computer.h"
#include "game/play/driver.h"
#include "host/program/options.h"
#include "tests/support/known_start_clock.h"
#include "wasm/page_terminal.h"

int main(int argc, char** argv) {
  const std::span<const char* const> arguments(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
  const sowpits::ParsedOptions parsed = sowpits::parseOptions(arguments);
  std::optional<sowpits::Computer> computer;
  if (parsed.options.computerLevel) {
    computer.emplace(*parsed.options.computerLevel, 1, false);
  }
  sowpits::testing::KnownStartClock clock({12, 0, 0, 0});
  return sowpits::runOnPage(
      [&computer](sowpits::Console& console) { sowpits::startGame(console, computer ? &*computer : nullptr); }, clock);
}
