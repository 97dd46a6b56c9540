// SPDX-License-Identifier: MIT
// sowpits_least_output: plays the game in memory from a given clock reading
// with the scripted player, and prints for every delivery of keys what the
// player typed and the least output that followed it, one JSON object a line:
//
//   {"delivery": 3, "keys": "416e6e", "least": 17, "presents": 3,
//    "glyphs": "416e6e", "parts": [[17, 3]]}
//
// Delivery 0 is what the program shows before any key. "keys" are the bytes
// to type (hex), "least" the bytes the least-output model needs for the
// presents that followed (bench/least_output.h), "glyphs" the UTF-8 of the
// changed cells that are not blanks, in writing order, and "parts" the least
// bytes and presents split where a present leaves the whole screen blank.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/least_output.h"
#include "bench/scripted_player.h"
#include "bench/scripted_terminal.h"
#include "console/console.h"
#include "console/program_end.h"
#include "game/play/driver.h"

namespace {

using namespace sowpits;
using namespace sowpits::bench;

struct Part {
  long long least = 0;
  int presents = 0;
};

struct Segment {
  std::string keys;
  std::string glyphs;
  std::vector<Part> parts{Part{}};
};

// The time of day written HH:MM:SS.CC, or nothing when it is not.
std::optional<TimeOfDay> parseTimeOfDay(const char* text) {
  TimeOfDay time;
  char end = '\0';
  if (std::sscanf(text, "%2d:%2d:%2d.%2d%c", &time.hours, &time.minutes, &time.seconds, &time.hundredths, &end) != 4) {
    return std::nullopt;
  }
  if (time.hours < 0 || time.hours > 23 || time.minutes < 0 || time.minutes > 59 || time.seconds < 0 ||
      time.seconds > 59 || time.hundredths < 0 || time.hundredths > 99) {
    return std::nullopt;
  }
  return time;
}

std::string hex(const std::string& bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    text.push_back(digits[value >> 4]);
    text.push_back(digits[value & 0xF]);
  }
  return text;
}

bool wholeScreenBlank(const Screen& screen) {
  for (int row = 1; row <= screenRows; ++row) {
    for (int column = 1; column <= screenColumns; ++column) {
      if (screen.cell(row, column).code != ' ') {
        return false;
      }
    }
  }
  return true;
}

void print(int index, const Segment& segment) {
  long long least = 0;
  int presents = 0;
  std::string parts;
  for (const Part& part : segment.parts) {
    least += part.least;
    presents += part.presents;
    parts += (parts.empty() ? "[" : ", [") + std::to_string(part.least) + ", " + std::to_string(part.presents) + "]";
  }
  std::printf(
      "{\"delivery\": %d, \"keys\": \"%s\", \"least\": %lld, \"presents\": %d, \"glyphs\": \"%s\", "
      "\"parts\": [%s]}\n",
      index, hex(segment.keys).c_str(), least, presents, hex(segment.glyphs).c_str(), parts.c_str());
}

int usage() {
  std::fprintf(stderr,
               "usage: sowpits_least_output --time HH:MM:SS.CC [--term TYPE] [--names NAME1 NAME2] "
               "[--rounds N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<TimeOfDay> start;
  std::string terminalType = "xterm-256color";
  std::string names[2] = {"Ann", "Bob"};
  int rounds = 1;
  for (int index = 1; index < argc; ++index) {
    const std::string option = argv[index];
    const bool hasValue = index + 1 < argc;
    if (option == "--time" && hasValue) {
      start = parseTimeOfDay(argv[++index]);
      if (!start) {
        return usage();
      }
    } else if (option == "--term" && hasValue) {
      terminalType = argv[++index];
    } else if (option == "--names" && index + 2 < argc) {
      names[0] = argv[++index];
      names[1] = argv[++index];
    } else if (option == "--rounds" && hasValue) {
      rounds = std::atoi(argv[++index]);
    } else {
      return usage();
    }
  }
  if (!start || rounds < 0) {
    return usage();
  }
  try {
    const TerminalCosts costs = loadTerminalCosts(terminalType);
    LeastOutput least(costs);
    testing::FakeClock clock(*start);
    testing::FakeTerminal terminal(clock);
    Console console(terminal, clock);
    ScriptedPlayer player(names[0], names[1], rounds);
    std::vector<Segment> segments(1);
    terminal.onPresent = [&](const Screen& screen) {
      Segment& segment = segments.back();
      if (wholeScreenBlank(screen) && segment.parts.back().presents > 0) {
        segment.parts.emplace_back();
      }
      segment.parts.back().least += least.present(screen, segment.glyphs);
      ++segment.parts.back().presents;
    };
    typeFromScript(terminal, [&]() -> std::optional<Delivery> {
      std::optional<std::vector<KeyEvent>> keys = player.next(console.screen());
      if (!keys) {
        return std::nullopt;
      }
      Segment segment;
      for (const KeyEvent& event : *keys) {
        segment.keys += event.key;
      }
      segments.push_back(std::move(segment));
      return Delivery{std::move(*keys), false};
    });
    try {
      startGame(console);
    } catch (const ScriptDone&) {
    } catch (const ProgramEnd& end) {
      std::fprintf(stderr, "sowpits_least_output: the game ended with status %d\n", end.status);
      return 1;
    }
    for (std::size_t index = 0; index < segments.size(); ++index) {
      print(static_cast<int>(index), segments[index]);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "sowpits_least_output: %s\n", error.what());
    return 1;
  }
  return 0;
}
