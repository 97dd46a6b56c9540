// SPDX-License-Identifier: MIT
// The exit sequence: goodbye screen, a pause by the clock, signature, end.
#include "game/play/leave.h"

#include "console/clock.h"
#include "console/program_end.h"

namespace sowpits {

namespace {

constexpr double pauseSeconds = 1.0;

}  // namespace

void leaveGame(Console& console, const CreditLines& credits) {
  console.restCursorAtOutput();
  console.clearScreen();
  console.printText(" ", true);
  console.printText("Bye Bye....", true);
  console.printText(" ", true);
  for (std::string_view line : credits) {
    console.printText(line, true);
  }
  const float start = console.timerSeconds();
  while (secondsSince(start, console.timerSeconds()) <= pauseSeconds) {
  }
  console.printText(" ", true);
  console.printText(signatureLine, true);
  throw ProgramEnd{0};
}

}  // namespace sowpits
