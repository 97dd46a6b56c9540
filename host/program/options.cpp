// SPDX-License-Identifier: MIT
// Long options as GNU programs take them: --computer=4 and --computer 4 alike,
// a lone --computer taking the default level, and -- ending the options.
#include "host/program/options.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "game/model/computer.h"

#ifndef SOWPITS_VERSION
// Turns the command line into options or one problem text, and makes the help and version texts.
// parseOptions first walks the arguments, keeping the values of --analyse, --mover and --time as
// plain text, and then checks which options go together before it reads those values, so their
// order on the line does not matter. The small readers above it return nothing, or a message, for
// text they refuse, and parseOptions stops at the first problem.
#define SOWPITS_VERSION "unknown"
#endif

namespace sowpits {

namespace {

// Takes exactly one character, so "3" gives 3 while "03", "+3" and "" give nothing. This works
// only while the levels are single digits.
std::optional<int> levelOf(std::string_view text) {
  if (text.size() != 1 || text[0] < '0' + weakestLevel || text[0] > '0' + strongestLevel) {
    return std::nullopt;
  }
  return text[0] - '0';
}

// Decides only whether the word after a lone --computer belongs to it. In "--computer --coach" the
// second word stays an option; in "--computer x" the x is taken and then refused by levelOf.
bool looksLikeLevel(std::string_view text) { return !text.empty() && text[0] != '-'; }

// A whole number from 0 to 48, of decimal digits alone.
std::optional<int> countOf(std::string_view text) {
  // from_chars skips no spaces and takes no plus sign, but it does read a minus, so "-0" would
  // pass as 0 without the check for '-'. Comparing end with the text's end refuses "4x". The test
  // for empty text comes before text[0] is read.
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || text[0] == '-' || error != std::errc{} || end != text.data() + text.size() ||
      value > totalSeeds) {
    return std::nullopt;
  }
  return value;
}

// The problem with a position's text, or "": 14 whole counts from 0 to 48
// that add up to 48, between spaces.
std::string readPosition(std::string_view text, Board& board) {
  // Counts past the fourteenth are still checked and counted, though not stored, so that the
  // message can give the true number. When a problem is returned the board may already be partly
  // filled.
  std::size_t counts = 0;
  int sum = 0;
  std::size_t at = 0;
  for (;;) {
    at = text.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) {
      break;
    }
    // The last word has no space after it; npos is then cut back to the text's size.
    const std::size_t end = std::min(text.find_first_of(" \t", at), text.size());
    const std::string_view word = text.substr(at, end - at);
    const auto count = countOf(word);
    if (!count) {
      return "not a position: '" + std::string(word) + "' is not a count from 0 to 48";
    }
    if (counts < board.size()) {
      board[counts] = static_cast<std::int16_t>(*count);
    }
    ++counts;
    sum += *count;
    at = end;
  }
  if (counts != board.size()) {
    return "not a position: " + std::to_string(counts) + " counts where a board has 14";
  }
  if (sum != totalSeeds) {
    return "not a position: the counts add up to " + std::to_string(sum) + ", not 48";
  }
  return {};
}

// A number of seconds, more than none and at most an hour, as 2 or 0.5, to
// the millisecond. Read as whole numbers, which every standard library reads
// alike and which no locale changes.
std::optional<std::chrono::milliseconds> secondsOf(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  const auto digits = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // ".5" is accepted, "2." and "." are not. Four digits before the point are enough for 3600 and
  // keep the sum far from overflow; leading zeros count too, so "00002" is refused.
  if ((whole.empty() && fraction.empty()) || whole.size() > 4 || !digits(whole) || !digits(fraction) ||
      (point != std::string_view::npos && fraction.empty())) {
    return std::nullopt;
  }
  long long milliseconds = 0;
  for (char c : whole) milliseconds = milliseconds * 10 + (c - '0');
  milliseconds *= 1000;
  // The scale runs 100, 10, 1, 0. "1.2345" gives 1000 + 200 + 30 + 4, and the 5, met at scale 0,
  // rounds it up to 1235.
  long long scale = 100;
  for (std::size_t i = 0; i < fraction.size(); ++i, scale /= 10) {
    // The first digit past the millisecond rounds; the rest cannot change it.
    if (scale == 0) {
      if (fraction[i] >= '5') ++milliseconds;
      break;
    }
    milliseconds += (fraction[i] - '0') * scale;
  }
  // The range is checked after rounding: "0.0004" becomes 0 and is refused, "0.0005" becomes 1 and
  // passes, and "3600.0004" still counts as 3600 seconds.
  if (milliseconds <= 0 || milliseconds > 3600 * 1000) {
    return std::nullopt;
  }
  return std::chrono::milliseconds(milliseconds);
}

// An option's value: after '=' in the same argument, else the next argument.
std::optional<std::string_view> valueOf(std::string_view name, std::span<const char* const> arguments, std::size_t& i) {
  // The argument must begin with name. "--time=" gives an empty value, not a missing one. A value
  // in the next argument moves i on to it, so that the caller's loop does not read it again as an
  // option; it is taken even when it starts with '-'.
  const std::string_view argument = arguments[i];
  if (argument.size() > name.size() && argument[name.size()] == '=') {
    return argument.substr(name.size() + 1);
  }
  if (i + 1 < arguments.size()) {
    return std::string_view(arguments[++i]);
  }
  return std::nullopt;
}

// The name must end the argument or be followed by '=', so "--timeout" is not taken for "--time".
bool isOption(std::string_view argument, std::string_view name) {
  return argument.starts_with(name) && (argument.size() == name.size() || argument[name.size()] == '=');
}

}  // namespace

// The first pass only collects and the checks after it judge the whole. The three string views
// point into the arguments, with no copy made.
ParsedOptions parseOptions(std::span<const char* const> arguments) {
  ParsedOptions parsed;
  Options& options = parsed.options;
  bool optionsEnded = false;
  std::optional<std::string_view> position;
  std::optional<std::string_view> mover;
  std::optional<std::string_view> time;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // No argument stands by itself here, so after "--" anything more is a problem, as are an empty
    // argument and a lone "-".
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      parsed.problem = "unexpected argument '" + std::string(argument) + "'";
      return parsed;
    }
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help") {
      options.action = Options::Action::help;
    } else if (argument == "--version") {
      // Help wins over version in either order, since --help sets its action unconditionally.
      if (options.action != Options::Action::help) {
        options.action = Options::Action::version;
      }
    } else if (argument == "--coach") {
      options.coach = true;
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
    } else if (argument == "--mouse") {
      options.mouse = true;
    } else if (argument.starts_with("--computer=")) {
      const std::string_view value = argument.substr(std::string_view("--computer=").size());
      options.computerLevel = levelOf(value);
      if (!options.computerLevel) {
        parsed.problem = "invalid level '" + std::string(value) + "' for --computer (1 to 5)";
        return parsed;
      }
    } else if (isOption(argument, "--analyse") || isOption(argument, "--analyze") || isOption(argument, "--mover") ||
               isOption(argument, "--time")) {
      // Cut at '=', the name serves both the message and valueOf, which looks for the '=' right
      // after it. Both spellings of --analyse fill the same variable, and a repeated option keeps
      // its last value.
      const std::string_view name = argument.substr(0, argument.find('='));
      const auto value = valueOf(name, arguments, i);
      if (!value) {
        parsed.problem = "option '" + std::string(name) + "' needs a value";
        return parsed;
      }
      (name == "--mover" ? mover : name == "--time" ? time : position) = value;
    } else if (argument.starts_with("--help=") || argument.starts_with("--version=") ||
               argument.starts_with("--coach=") || argument.starts_with("--mouse=")) {
      parsed.problem = "option '" + std::string(argument.substr(0, argument.find('='))) + "' takes no value";
      return parsed;
    } else {
      parsed.problem = "unknown option '" + std::string(argument) + "'";
      return parsed;
    }
  }
  // main looks at the problem before the action, so a stray --mover or --time is reported even
  // beside --help.
  if (!position) {
    if (mover || time) {
      parsed.problem = std::string("option '") + (mover ? "--mover" : "--time") + "' goes with --analyse";
    }
    return parsed;
  }
  if (options.computerLevel || options.coach || options.mouse) {
    // With several of them given, only the first in this order is named.
    const char* other = options.computerLevel ? "--computer" : options.coach ? "--coach" : "--mouse";
    parsed.problem = std::string("--analyse and ") + other + " do not go together";
    return parsed;
  }
  if (time) {
    const auto seconds = secondsOf(*time);
    if (!seconds) {
      parsed.problem = "invalid time '" + std::string(*time) + "' for --time (seconds, more than 0, at most 3600)";
      return parsed;
    }
    options.analysisTime = *seconds;
  }
  // Help or version asked for beside --analyse wins, and the position and the mover are then not
  // read; a bad --time has already been reported.
  if (options.action != Options::Action::play) {
    return parsed;
  }
  options.action = Options::Action::analyse;
  // From here on main prints the problem without the line that points to --help.
  parsed.pointToHelp = false;
  parsed.problem = readPosition(*position, options.position);
  // A problem with the position comes before one with the mover, which is looked at only when the
  // position is good.
  if (parsed.problem.empty() && (!mover || (*mover != "1" && *mover != "2"))) {
    parsed.problem = mover ? "no mover: --mover takes 1 or 2, not '" + std::string(*mover) + "'"
                           : "no mover: --analyse needs --mover 1 or 2";
  }
  // With no problem left, mover is set and is "1" or "2", so reading it here is sound.
  if (parsed.problem.empty()) {
    options.mover = sideOf(*mover == "1" ? 1 : 2);
  }
  return parsed;
}

std::string usageText(const char* programName) {
  const std::string name = programName;
  // The levels, their default and the screen's size are written out in this text, not taken from
  // the constants, so a change to those must be made here too. The example's 14 counts add up to
  // 48, as readPosition demands.
  return "Usage: " + name + " [--computer[=LEVEL]] [--coach] [--mouse]\n" + "   or: " + name +
         " --analyse 'B0 B1 ... B13' --mover P [--time=SECONDS]\n"
         "A sowing game on an 80 x 25 text screen. Without options two players take\n"
         "turns at one keyboard: 4 and 6 move the arrow, 5 sows the pit, Esc leaves.\n"
         "\n"
         "  --computer[=LEVEL]  play alone: the computer is player 2 at LEVEL (default 3)\n"
         "  --coach             after each move say what it was worth; H: a hint\n"
         "  --mouse             a click on a pit plays it, where the terminal reports\n"
         "                      clicks; with it, text is mostly selected with Shift\n"
         "  --analyse POSITION  print what each pit of player P (--mover P, 1 or 2) is\n"
         "                      worth in POSITION, 14 counts in sowing order, stores\n"
         "                      B6 and B13: its lead at the round's end under best\n"
         "                      play, or a bound; --time=SECONDS for more than 1 s\n"
         "  --help, --version   show this help, or the version, and exit\n"
         "  --                  end of options\n"
         "\n"
         "Levels:\n"
         "  1  a beginner: half of its moves are a pit at random, the others\n"
         "     the best of one move ahead\n"
         "  2  looks two moves ahead\n"
         "  3  looks four moves ahead\n"
         "  4  looks seven moves ahead\n"
         "  5  perfect play: a book of opening moves, then an exact solver\n"
         "For example: " +
         name + " --analyse '0 3 7 0 0 2 11 1 3 8 1 1 8 3' --mover 2\n";
}

// SOWPITS_VERSION must be a string literal, quotes included: it is joined to the literals on
// either side of it.
std::string versionText(const char* programName) { return std::string(programName) + " " SOWPITS_VERSION "\n"; }

}  // namespace sowpits
