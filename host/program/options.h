// SPDX-License-Identifier: MIT
// The command line: without options the hot-seat game; --computer[=LEVEL]
// for a game against the computer; --coach to have the moves judged; --mouse
// for pits played by a click too; --analyse POSITION --mover P for a
// position's analysis on standard output, --help and --version.
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>

#include "game/model/state.h"

namespace sowpits {

struct Options {
  enum class Action { play, help, version, analyse };
  Action action = Action::play;
  std::optional<int> computerLevel;  // none: two players at one keyboard
  bool coach = false;                // each move judged, and H for a hint
  bool mouse = false;                // a click on a pit plays it, where the terminal reports clicks
  // The position to analyse, its mover and the time the analysis may take.
  Board position{};
  Side mover = sideOf(1);
  std::chrono::milliseconds analysisTime{1000};
};

// What the arguments (argv[1] on, without the program's name) ask for, or
// the problem with them in a few words ("unknown option '--x'").
struct ParsedOptions {
  Options options;
  std::string problem;  // empty when the arguments are sound
  // Whether --help has more to say about the problem: not for a position or
  // mover that is none, which the problem names in full.
  bool pointToHelp = true;
};
ParsedOptions parseOptions(std::span<const char* const> arguments);

// The usage that --help prints, every option and the levels.
std::string usageText(const char* programName);

// One line: the program's name and version.
std::string versionText(const char* programName);

}  // namespace sowpits
