// SPDX-License-Identifier: MIT
// The exit sequence: goodbye screen, a pause by the clock, signature, end.
#include "game/leave.h"

#include "console/clock.h"
#include "console/program_end.h"

namespace sowpits {

namespace {

constexpr double pauseSeconds = 1.0;

// The clock falls back to 0 at midnight; a reading below the start is on the
// next day.
double secondsSince(float start, float reading) {
  double elapsed = static_cast<double>(reading) - static_cast<double>(start);
  if (reading < start) {
    elapsed += static_cast<double>(secondsPerDay);
  }
  return elapsed;
}

}  // namespace

void leaveGame(Console& console) {
  console.clearScreen();
  console.printText(" ", true);
  console.printText("Bye Bye....", true);
  console.printText(" ", true);
  for (std::string_view line : creditLines) {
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
