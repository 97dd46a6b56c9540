// SPDX-License-Identifier: MIT
// The command line: without options the hot-seat game; --computer[=LEVEL]
// for a game against the computer, --help and --version.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace sowpits {

struct Options {
  enum class Action { play, help, version };
  Action action = Action::play;
  std::optional<int> computerLevel;  // none: two players at one keyboard
};

// What the arguments (argv[1] on, without the program's name) ask for, or
// the problem with them in a few words ("unknown option '--x'").
struct ParsedOptions {
  Options options;
  std::string problem;  // empty when the arguments are sound
};
ParsedOptions parseOptions(std::span<const char* const> arguments);

// The usage that --help prints, every option and the levels.
std::string usageText(const char* programName);

// One line: the program's name and version.
std::string versionText(const char* programName);

}  // namespace sowpits
