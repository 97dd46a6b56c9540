// SPDX-License-Identifier: MIT
// Sowpits in the page: the hot-seat game, or with --computer=LEVEL the game
// against the computer, and with --coach the coach, as the command line of
// the terminal's program asks. The page has no threads: the coach's analyses
// take turns of a few milliseconds between the game's polls.
#include <chrono>
#include <cstdio>
#include <optional>
#include <span>

#include "game/model/computer.h"
#include "game/play/coach_analyses.h"
#include "game/play/driver.h"
#include "host/program/options.h"
#include "wasm/page_terminal.h"

int main(int argc, char** argv) {
  const std::span<const char* const> arguments(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
  const sowpits::ParsedOptions parsed = sowpits::parseOptions(arguments);
  if (!parsed.problem.empty() || parsed.options.action != sowpits::Options::Action::play) {
    std::fprintf(stderr, "sowpits: %s\n", parsed.problem.empty() ? "the page plays a game" : parsed.problem.c_str());
    return 2;
  }
  std::optional<sowpits::Computer> computer;
  if (parsed.options.computerLevel) {
    computer.emplace(*parsed.options.computerLevel);
  }
  // A few milliseconds a poll: the keys stay as quick as without the coach.
  constexpr std::chrono::milliseconds analysisTurn{5};
  std::optional<sowpits::SteppedAnalysisRunner> analyses;
  std::optional<sowpits::Coach> coach;
  if (parsed.options.coach) {
    analyses.emplace(analysisTurn);
    coach.emplace(*analyses);
  }
  sowpits::SystemClock clock;
  return sowpits::runOnPage(
      [&computer, &coach](sowpits::Console& console) {
        sowpits::startGame(console, computer ? &*computer : nullptr, coach ? &*coach : nullptr);
      },
      clock);
}
