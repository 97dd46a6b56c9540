// SPDX-License-Identifier: MIT
// Long options as GNU programs take them: --computer=4 and --computer 4 alike,
// a lone --computer taking the default level, and -- ending the options.
#include "host/program/options.h"

#include <string_view>

#include "game/model/computer.h"

#ifndef SOWPITS_VERSION
#define SOWPITS_VERSION "unknown"
#endif

namespace sowpits {

namespace {

std::optional<int> levelOf(std::string_view text) {
  if (text.size() != 1 || text[0] < '0' + weakestLevel || text[0] > '0' + strongestLevel) {
    return std::nullopt;
  }
  return text[0] - '0';
}

bool looksLikeLevel(std::string_view text) { return !text.empty() && text[0] != '-'; }

}  // namespace

ParsedOptions parseOptions(std::span<const char* const> arguments) {
  ParsedOptions parsed;
  Options& options = parsed.options;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      parsed.problem = "unexpected argument '" + std::string(argument) + "'";
      return parsed;
    }
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help") {
      options.action = Options::Action::help;
    } else if (argument == "--version") {
      if (options.action != Options::Action::help) {
        options.action = Options::Action::version;
      }
    } else if (argument == "--computer") {
      options.computerLevel = defaultLevel;
      if (i + 1 < arguments.size() && looksLikeLevel(arguments[i + 1])) {
        const std::string_view value = arguments[++i];
        options.computerLevel = levelOf(value);
        if (!options.computerLevel) {
          parsed.problem = "invalid level '" + std::string(value) + "' for --computer (1 to 5)";
          return parsed;
        }
      }
    } else if (argument.starts_with("--computer=")) {
      const std::string_view value = argument.substr(std::string_view("--computer=").size());
      options.computerLevel = levelOf(value);
      if (!options.computerLevel) {
        parsed.problem = "invalid level '" + std::string(value) + "' for --computer (1 to 5)";
        return parsed;
      }
    } else if (argument.starts_with("--help=") || argument.starts_with("--version=")) {
      parsed.problem = "option '" + std::string(argument.substr(0, argument.find('='))) + "' takes no value";
      return parsed;
    } else {
      parsed.problem = "unknown option '" + std::string(argument) + "'";
      return parsed;
    }
  }
  return parsed;
}

std::string usageText(const char* programName) {
  const std::string name = programName;
  return "Usage: " + name + " [--computer[=LEVEL]]\n" +
         "   or: " + name + " --help | --version\n"
         "A sowing game on an 80 x 25 text screen. Without options two players take\n"
         "turns at one keyboard: 4 and 6 move the arrow, 5 sows the pit, Esc leaves.\n"
         "\n"
         "  --computer[=LEVEL]  play alone: the computer plays player 2 at LEVEL\n"
         "                      (default 3)\n"
         "  --help              show this help and exit\n"
         "  --version           show the version and exit\n"
         "  --                  end of options\n"
         "\n"
         "Levels:\n"
         "  1  a beginner: half of its moves are a pit at random, the others\n"
         "     the best of one move ahead\n"
         "  2  looks two moves ahead\n"
         "  3  looks four moves ahead\n"
         "  4  looks seven moves ahead\n"
         "  5  perfect play where it can: a book of opening moves, then an exact solver\n"
         "     within its time; else the best of its deepest lookahead\n";
}

std::string versionText(const char* programName) { return std::string(programName) + " " SOWPITS_VERSION "\n"; }

}  // namespace sowpits
