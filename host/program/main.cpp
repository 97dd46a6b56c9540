// SPDX-License-Identifier: MIT
// Sowpits: the game on the terminal it is started in, as the command line
// asks. --help, --version, an analysis and a bad command line touch no
// terminal.
#include <cstdio>
#include <optional>
#include <span>

#include "console/clock.h"
#include "game/model/analysis.h"
#include "game/model/computer.h"
#include "game/play/analysis_thread.h"
#include "game/play/driver.h"
#include "host/program/options.h"
#include "host/program/run_on_terminal.h"

namespace {

// Reads the command line, then either prints a text and ends or builds the opponent and the coach
// that were asked for and runs the game on the terminal. The exit status is 2 for a bad command
// line, 1 when the printed text could not be flushed, and otherwise 0 or what runOnTerminal
// returns.
constexpr const char* programName = "sowpits";
constexpr int usageStatus = 2;

}  // namespace

int main(int argc, char** argv) {
  // Leaves out the program's own name. argc may be 0, and the count then stays 0 instead of
  // wrapping to a huge size.
  const std::span<const char* const> arguments(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
  const sowpits::ParsedOptions parsed = sowpits::parseOptions(arguments);
  if (!parsed.problem.empty()) {
    std::fprintf(stderr, "%s: %s\n", programName, parsed.problem.c_str());
    if (parsed.pointToHelp) {
      std::fprintf(stderr, "Try '%s --help' for more information.\n", programName);
    }
    return usageStatus;
  }
  switch (parsed.options.action) {
    case sowpits::Options::Action::help:
      std::fputs(sowpits::usageText(programName).c_str(), stdout);
      // Output is buffered, so a full disk may show only at the flush; its result decides the
      // status.
      return std::fflush(stdout) == 0 ? 0 : 1;
    case sowpits::Options::Action::version:
      std::fputs(sowpits::versionText(programName).c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case sowpits::Options::Action::analyse: {
      const auto& options = parsed.options;
      const sowpits::Analysis analysis = sowpits::analyse(options.position, options.mover, options.analysisTime);
      std::fputs(sowpits::analysisText(analysis).c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    case sowpits::Options::Action::play:
      break;
  }
  std::optional<sowpits::Computer> computer;
  if (parsed.options.computerLevel) {
    computer.emplace(*parsed.options.computerLevel);
  }
  // Declared before the coach that is built on it, so it is destroyed after the coach.
  std::optional<sowpits::ThreadAnalysisRunner> analyses;
  std::optional<sowpits::Coach> coach;
  if (parsed.options.coach) {
    analyses.emplace();
    coach.emplace(*analyses);
  }
  sowpits::SystemClock clock;
  // The lambda holds references to main's locals, which live until runOnTerminal has returned. A
  // part not asked for is passed as null.
  return sowpits::runOnTerminal(
      [&computer, &coach](sowpits::Console& console) {
        sowpits::startGame(console, computer ? &*computer : nullptr, coach ? &*coach : nullptr);
      },
      clock, programName, sowpits::HostOptions{.mouse = parsed.options.mouse});
}
