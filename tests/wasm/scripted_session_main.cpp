// SPDX-License-Identifier: MIT
// One scripted session of the game on an in-memory terminal, printed so that
// two builds can be compared line by line: a digest of every screen shown,
// and at every moment the game waits for a key with nothing else to do, the
// whole screen (each row's glyphs, then its colours), before the next step of
// the script is typed. The clock reads noon at start and moves only while the
// game waits, so the first player, the wipe and the computer's choices are
// the same every run.
//
//   sowpits_scripted_session [--computer=LEVEL] STEP...
//
// A step is typed as one key a byte; ESC is the Esc key, ^C is Ctrl+C.
// The computer thinks without a time limit: its choices then depend on the
// position and the seed alone.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/program_end.h"
#include "game/model/computer.h"
#include "game/play/driver.h"
#include "host/paint/cell_output.h"
#include "host/paint/glyphs.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_terminal.h"

namespace {

using sowpits::Screen;

std::uint64_t digest(const Screen& screen, const sowpits::TextCursor& cursor) {
  std::uint64_t hash = 14695981039346656037ULL;
  const auto mix = [&hash](unsigned value) {
    hash ^= value;
    hash *= 1099511628211ULL;
  };
  for (int row = 1; row <= sowpits::screenRows; ++row) {
    for (int column = 1; column <= sowpits::screenColumns; ++column) {
      const sowpits::Cell& cell = screen.cell(row, column);
      mix(cell.code);
      mix(static_cast<unsigned>(cell.color.foreground * 16 + cell.color.background));
    }
  }
  mix(static_cast<unsigned>(cursor.shape));
  mix(static_cast<unsigned>(cursor.at.row * 256 + cursor.at.column));
  return hash;
}

void printScreen(const char* heading, const Screen& screen) {
  std::printf("%s\n", heading);
  constexpr std::string_view hex = "0123456789abcdef";
  for (int row = 1; row <= sowpits::screenRows; ++row) {
    std::string glyphs;
    std::string colors;
    for (int column = 1; column <= sowpits::screenColumns; ++column) {
      const sowpits::Cell& cell = screen.cell(row, column);
      glyphs += sowpits::utf8Of(sowpits::glyphOf(cell.code));
      colors += hex[static_cast<std::size_t>(cell.color.foreground & 15)];
      colors += hex[static_cast<std::size_t>(cell.color.background & 15)];
    }
    std::printf("%s|%s\n", glyphs.c_str(), colors.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<int> level;
  std::vector<std::string> steps;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with("--computer=")) {
      level = std::stoi(std::string(argument.substr(11)));
    } else {
      steps.emplace_back(argument);
    }
  }
  sowpits::testing::FakeClock clock({12, 0, 0, 0});
  sowpits::testing::FakeTerminal terminal(clock);
  std::optional<sowpits::Computer> computer;
  if (level) computer.emplace(*level, 1, false);
  sowpits::Console console(terminal, clock);
  int presents = 0;
  terminal.onPresent = [&](const Screen& screen) {
    std::printf("present %d %016llx\n", ++presents, static_cast<unsigned long long>(digest(screen, terminal.cursor)));
  };
  std::size_t next = 0;
  terminal.onIdle = [&] {
    printScreen("idle", console.screen());
    // A game still waiting once the script is done has not ended as it should.
    if (next == steps.size()) throw sowpits::testing::ScriptExhausted{};
    const std::string& step = steps[next++];
    if (step == "ESC") {
      terminal.pressEscape();
    } else if (step == "^C") {
      terminal.type("\x03");
    } else {
      terminal.type(step);
    }
  };
  try {
    sowpits::startGame(console, computer ? &*computer : nullptr);
  } catch (const sowpits::ProgramEnd& end) {
    printScreen("end", console.screen());
    std::printf("status %d after %zu of %zu steps\n", end.status, next, steps.size());
    return 0;
  } catch (const sowpits::testing::ScriptExhausted&) {
    std::printf("script exhausted after %zu steps\n", next);
    return 1;
  }
  return 1;
}
