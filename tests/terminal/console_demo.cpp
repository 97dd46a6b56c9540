// SPDX-License-Identifier: MIT
// A program of the test suite that drives the console on the real terminal
// the way the game does: the Esc trap, a prompted line, then the keys one by
// one as pollKey returns them ("code 97", "scan 72").
#include <string>

#include "console/clock.h"
#include "console/program_end.h"
#include "host/program/run_on_terminal.h"
#include "tests/support/print.h"

namespace {

using sowpits::Console;

// Glyphs a test can look for: arrows, the double vertical line, a face, a
// block, the house, e acute, and the blanks of 0 and 255.
constexpr int glyphCodes[] = {24, 25, 186, 1, 219, 127, 130, 0, 255};

void runDemo(Console& console) {
  console.escapeTrap([&console] {
    console.clearScreen();
    console.printText("Bye", true);
    throw sowpits::ProgramEnd{0};
  });
  console.setColor(7, 1);
  console.clearScreen();
  console.printText("Console demo", true);
  for (const int code : glyphCodes) {
    console.printCode(code, false);
  }
  console.printText("|", true);
  console.setColor(15, 1);
  console.printText("bright", true);
  console.setColor(7, 1);
  // The bottom row, which the terminal's end must leave alone.
  console.setPosition(25, 1);
  console.printText("Row 25", false);
  console.setPosition(4, 1);
  const sowpits::Text name = console.readLine("Name");
  console.printText("Stored [" + name + "]", true);
  console.printText("Keys:", true);
  for (;;) {
    const sowpits::Key key = console.pollKey();
    if (!key.empty()) {
      console.printText(sowpits::describe(key), true);
    }
  }
}

}  // namespace

int main() {
  sowpits::SystemClock clock;
  return sowpits::runOnTerminal(runDemo, clock, "console_demo");
}
