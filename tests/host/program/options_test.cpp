// SPDX-License-Identifier: MIT
// The command line: each form of the options and what it asks for, and each
// mistake with the words that name it.
#include "host/program/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sowpits {
namespace {

ParsedOptions parsed(const std::vector<const char*>& arguments) { return parseOptions(arguments); }

TEST(Options, TakesEachFormOfTheOptions) {
  using Action = Options::Action;
  struct Case {
    std::vector<const char*> arguments;
    Action action;
    std::optional<int> level;
    const char* why;
  };
  const Case cases[]{
      {{}, Action::play, std::nullopt, "no options: the hot-seat game"},
      {{"--computer"}, Action::play, 3, "the default level"},
      {{"--computer=1"}, Action::play, 1, "the weakest level"},
      {{"--computer=5"}, Action::play, 5, "the strongest level"},
      {{"--computer", "4"}, Action::play, 4, "the level as the next argument"},
      {{"--computer", "--"}, Action::play, 3, "-- is no level"},
      {{"--", }, Action::play, std::nullopt, "-- alone"},
      {{"--computer=2", "--computer=5"}, Action::play, 5, "the last one counts"},
      {{"--help"}, Action::help, std::nullopt, "help"},
      {{"--version"}, Action::version, std::nullopt, "version"},
      {{"--version", "--help"}, Action::help, std::nullopt, "help wins over version"},
      {{"--help", "--version"}, Action::help, std::nullopt, "in either order"},
  };
  for (const Case& c : cases) {
    const ParsedOptions result = parsed(c.arguments);
    EXPECT_EQ(result.problem, "") << c.why;
    EXPECT_EQ(result.options.action, c.action) << c.why;
    EXPECT_EQ(result.options.computerLevel, c.level) << c.why;
  }
}

TEST(Options, NamesEachMistake) {
  struct Case {
    std::vector<const char*> arguments;
    const char* problem;
  };
  const Case cases[]{
      {{"--computer=9"}, "invalid level '9' for --computer (1 to 5)"},
      {{"--computer=0"}, "invalid level '0' for --computer (1 to 5)"},
      {{"--computer=x"}, "invalid level 'x' for --computer (1 to 5)"},
      {{"--computer="}, "invalid level '' for --computer (1 to 5)"},
      {{"--computer=33"}, "invalid level '33' for --computer (1 to 5)"},
      {{"--computer", "6"}, "invalid level '6' for --computer (1 to 5)"},
      {{"--computer=9", "--help"}, "invalid level '9' for --computer (1 to 5)"},
      {{"--computer", "4", "x"}, "unexpected argument 'x'"},
      {{"--level=3"}, "unknown option '--level=3'"},
      {{"-c"}, "unknown option '-c'"},
      {{"--Computer"}, "unknown option '--Computer'"},
      {{"game"}, "unexpected argument 'game'"},
      {{"-"}, "unexpected argument '-'"},
      {{""}, "unexpected argument ''"},
      {{"--", "--help"}, "unexpected argument '--help'"},
      {{"--help=1"}, "option '--help' takes no value"},
      {{"--version=2"}, "option '--version' takes no value"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parsed(c.arguments).problem, c.problem);
  }
}

TEST(Options, UsageNamesEveryOptionAndLevel) {
  const std::string usage = usageText("sowpits");
  for (const char* word : {"Usage: sowpits", "--computer[=LEVEL]", "--help", "--version", "--", "(default 3)"}) {
    EXPECT_NE(usage.find(word), std::string::npos) << word;
  }
  for (char level = '1'; level <= '5'; ++level) {
    EXPECT_NE(usage.find(std::string("\n  ") + level + "  "), std::string::npos) << "level " << level;
  }
  EXPECT_EQ(versionText("sowpits").rfind("sowpits ", 0), 0U);
  EXPECT_EQ(versionText("sowpits").back(), '\n');
}

}  // namespace
}  // namespace sowpits
