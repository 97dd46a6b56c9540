// SPDX-License-Identifier: MIT
// The command line: each form of the options and what it asks for, and each
// mistake with the words that name it.
#include "host/program/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sowpits {
namespace {

// Takes a named vector so that a braced list of literals can be passed straight in. The lists
// start at the first option; the program's own name is not part of them.
ParsedOptions parsed(const std::vector<const char*>& arguments) { return parseOptions(arguments); }

// Each row must parse without a problem, and the action, level and mouse setting are then all
// compared, so a row also fails when an option it did not give is switched on.
TEST(Options, TakesEachFormOfTheOptions) {
  using Action = Options::Action;
  struct Case {
    std::vector<const char*> arguments;
    Action action;
    // Empty means no computer opponent was asked for, which differs from --computer without a
    // number: that gives level 3.
    std::optional<int> level;
    const char* why;
    // The default lets rows without --mouse leave the field out, and those rows then check that
    // the mouse stays off.
    bool mouse = false;
  };
  // A bare --computer looks at the argument after it: "4" is taken as the level, while "--" and
  // "--mouse" are left to be read for themselves and the level stays 3.
  const Case cases[]{
      {{}, Action::play, std::nullopt, "no options: the hot-seat game"},
      {{"--computer"}, Action::play, 3, "the default level"},
      {{"--computer=1"}, Action::play, 1, "the weakest level"},
      {{"--computer=5"}, Action::play, 5, "the strongest level"},
      {{"--computer", "4"}, Action::play, 4, "the level as the next argument"},
      {{"--computer", "--"}, Action::play, 3, "-- is no level"},
      {{
           "--",
       },
       Action::play,
       std::nullopt,
       "-- alone"},
      {{"--computer=2", "--computer=5"}, Action::play, 5, "the last one counts"},
      {{"--help"}, Action::help, std::nullopt, "help"},
      {{"--version"}, Action::version, std::nullopt, "version"},
      {{"--version", "--help"}, Action::help, std::nullopt, "help wins over version"},
      {{"--help", "--version"}, Action::help, std::nullopt, "in either order"},
      {{"--mouse"}, Action::play, std::nullopt, "clicks in the hot-seat game", true},
      {{"--mouse", "--computer", "2"}, Action::play, 2, "clicks against the computer", true},
      {{"--computer", "--mouse"}, Action::play, 3, "--mouse is no level", true},
  };
  for (const Case& c : cases) {
    const ParsedOptions result = parsed(c.arguments);
    // An empty problem is how the parser reports success; the options are compared after it.
    EXPECT_EQ(result.problem, "") << c.why;
    EXPECT_EQ(result.options.action, c.action) << c.why;
    EXPECT_EQ(result.options.computerLevel, c.level) << c.why;
    EXPECT_EQ(result.options.mouse, c.mouse) << c.why;
  }
}

// A mistake in a level is reported even when --help follows it, as the row with --computer=9 and
// --help shows.
TEST(Options, NamesEachMistake) {
  struct Case {
    std::vector<const char*> arguments;
    const char* problem;
  };
  // The whole text of a level counts, not its first digit: "33" is refused although "3" is a
  // level. A lone "-" and an empty string are arguments rather than options, and after "--" even
  // --help is one.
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
      {{"--mouse=on"}, "option '--mouse' takes no value"},
      {{"--mouse", "--analyse", "0 0 0 0 0 0 24 0 0 0 0 0 0 24", "--mover", "1"},
       "--analyse and --mouse do not go together"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parsed(c.arguments).problem, c.problem);
  }
}

// Times are given in seconds and kept in whole milliseconds, rounded to the nearest: 0.0005 s is
// 0.5 ms and becomes 1, and 3600.0004 s is 3600000.4 ms and becomes 3600000, still within the
// limit. Without --time the analysis gets 1000 ms.
TEST(Options, TakesAPositionToAnalyse) {
  struct Case {
    std::vector<const char*> arguments;
    PlayerNumber mover;
    int milliseconds;
  };
  // The rows vary the spelling of the option, the order of the options, the "=" form and the
  // blanks around the counts.
  const Case cases[]{
      {{"--analyse", "4 4 4 4 4 4 0 4 4 4 4 4 4 0", "--mover", "2"}, 2, 1000},
      {{"--analyze=4 4 4 4 4 4 0 4 4 4 4 4 4 0", "--mover=1", "--time=2.5"}, 1, 2500},
      {{"--mover", "1", "--time", "30", "--analyse", "  4 4 4 4 4 4 0 4 4 4 4 4 4 0 "}, 1, 30000},
      {{"--analyse", "4 4 4 4 4 4 0 4 4 4 4 4 4 0", "--mover", "1", "--time=.25"}, 1, 250},
      {{"--analyse", "4 4 4 4 4 4 0 4 4 4 4 4 4 0", "--mover", "1", "--time=0.0005"}, 1, 1},
      {{"--analyse", "4 4 4 4 4 4 0 4 4 4 4 4 4 0", "--mover", "1", "--time=3600.0004"}, 1, 3600000},
  };
  for (const Case& c : cases) {
    const ParsedOptions result = parsed(c.arguments);
    EXPECT_EQ(result.problem, "") << c.arguments[0];
    EXPECT_EQ(result.options.action, Options::Action::analyse);
    // The rows all give the same position, so one expected board serves them all.
    EXPECT_EQ(result.options.position, (Board{4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0}));
    EXPECT_EQ(result.options.mover, sideOf(c.mover));
    EXPECT_EQ(result.options.analysisTime.count(), c.milliseconds);
  }
  // The two halves of the board above are alike, so it could not show counts stored in the wrong
  // order. Here the halves differ: the 9 must land at index 6 and the 3 at index 13.
  EXPECT_EQ(parsed({"--analyse", "1 0 0 7 7 2 9 2 2 7 0 0 8 3", "--mover", "2"}).options.position,
            (Board{1, 0, 0, 7, 7, 2, 9, 2, 2, 7, 0, 0, 8, 3}));
  // Help wins although "x" is no position and the mover is absent, so neither may be reported
  // before --help has been seen.
  EXPECT_EQ(parsed({"--analyse", "x", "--help"}).options.action, Options::Action::help);
}

// A position or mover that is none is named in full: no pointer to --help.
TEST(Options, NamesEachPositionThatIsNone) {
  struct Case {
    std::vector<const char*> arguments;
    const char* problem;
    // True where the options themselves are misused, such as a value left out or a time out of
    // range; false where the position or the mover is at fault.
    bool pointToHelp;
  };
  const char* start = "4 4 4 4 4 4 0 4 4 4 4 4 4 0";
  // The rows fix which fault is named when several could be. Fifteen counts that add up to 48 are
  // refused for their number, and a single 49 for its range rather than for the sum. Signs are
  // refused even where the value would fit, as in "+4" and "-0". For times, 0.0004 s rounds to 0
  // ms and is refused, as are forms a general number reader would accept: "nan", "1e3" and "2.".
  const Case cases[]{
      {{"--analyse", "4 4 4", "--mover", "1"}, "not a position: 3 counts where a board has 14", false},
      {{"--analyse", "4 4 4 4 4 4 0 4 4 4 4 4 4 0 0", "--mover", "1"},
       "not a position: 15 counts where a board has 14",
       false},
      {{"--analyse", "4 4 4 4 4 4 0 4 4 4 4 4 4 2", "--mover", "1"},
       "not a position: the counts add up to 50, not 48",
       false},
      {{"--analyse", "48 48 0 0 0 0 0 0 0 0 0 0 0 0", "--mover", "1"},
       "not a position: the counts add up to 96, not 48",
       false},
      {{"--analyse", "49 0 0 0 0 0 0 0 0 0 0 0 0 0", "--mover", "1"},
       "not a position: '49' is not a count from 0 to 48",
       false},
      {{"--analyse", "4 4 4 4 4 4 0 4 4 4 4 4 +4 0", "--mover", "1"},
       "not a position: '+4' is not a count from 0 to 48",
       false},
      {{"--analyse", "4 4 4 4 4 4 0 4 4 4 4 4 4 -0", "--mover", "1"},
       "not a position: '-0' is not a count from 0 to 48",
       false},
      {{"--analyse", "4,4 4 4 4 4 0 4 4 4 4 4 4 0", "--mover", "1"},
       "not a position: '4,4' is not a count from 0 to 48",
       false},
      {{"--analyse", "4 4 4 4 4 4 0 4 4 4 4 4 4 99999999999999999999999", "--mover", "1"},
       "not a position: '99999999999999999999999' is not a count from 0 to 48",
       false},
      {{"--analyse", start}, "no mover: --analyse needs --mover 1 or 2", false},
      {{"--analyse", start, "--mover", "3"}, "no mover: --mover takes 1 or 2, not '3'", false},
      {{"--analyse", start, "--mover=02"}, "no mover: --mover takes 1 or 2, not '02'", false},
      {{"--analyse"}, "option '--analyse' needs a value", true},
      {{"--analyse", start, "--mover"}, "option '--mover' needs a value", true},
      {{"--mover", "1"}, "option '--mover' goes with --analyse", true},
      {{"--time=2"}, "option '--time' goes with --analyse", true},
      {{"--analyse", start, "--mover", "1", "--time=0"},
       "invalid time '0' for --time (seconds, more than 0, at most 3600)",
       true},
      {{"--analyse", start, "--mover", "1", "--time=nan"},
       "invalid time 'nan' for --time (seconds, more than 0, at most 3600)",
       true},
      {{"--analyse", start, "--mover", "1", "--time=3600.001"},
       "invalid time '3600.001' for --time (seconds, more than 0, at most 3600)",
       true},
      {{"--analyse", start, "--mover", "1", "--time=0.0004"},
       "invalid time '0.0004' for --time (seconds, more than 0, at most 3600)",
       true},
      {{"--analyse", start, "--mover", "1", "--time=1e3"},
       "invalid time '1e3' for --time (seconds, more than 0, at most 3600)",
       true},
      {{"--analyse", start, "--mover", "1", "--time=-1"},
       "invalid time '-1' for --time (seconds, more than 0, at most 3600)",
       true},
      {{"--analyse", start, "--mover", "1", "--time=2."},
       "invalid time '2.' for --time (seconds, more than 0, at most 3600)",
       true},
      {{"--analyse", start, "--mover", "1", "--computer"}, "--analyse and --computer do not go together", true},
  };
  for (const Case& c : cases) {
    const ParsedOptions result = parsed(c.arguments);
    EXPECT_EQ(result.problem, c.problem);
    // The flag alone would not tell which row failed, so the message carries the expected problem.
    EXPECT_EQ(result.pointToHelp, c.pointToHelp) << c.problem;
  }
}

TEST(Options, UsageNamesEveryOptionAndLevel) {
  const std::string usage = usageText("sowpits");
  // Fragments are looked for rather than the full text, so the wording around them can change
  // without breaking the test.
  for (const char* word : {"Usage: sowpits", "--computer[=LEVEL]", "--mouse", "--analyse", "--mover P",
                           "--time=SECONDS", "--help", "--version", "--", "(default 3)", "Shift"}) {
    EXPECT_NE(usage.find(word), std::string::npos) << word;
  }
  for (char level = '1'; level <= '5'; ++level) {
    // Each level needs a line of its own, indented by two blanks and with two after the digit; a
    // digit elsewhere in the text, as in "(default 3)", does not count.
    EXPECT_NE(usage.find(std::string("\n  ") + level + "  "), std::string::npos) << "level " << level;
  }
  // Searching backwards from position 0 can match at the very start and nowhere else, which makes
  // this a test of the prefix.
  EXPECT_EQ(versionText("sowpits").rfind("sowpits ", 0), 0U);
  EXPECT_EQ(versionText("sowpits").back(), '\n');
}

}  // namespace
}  // namespace sowpits
