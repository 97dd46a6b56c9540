// SPDX-License-Identifier: MIT
// Leaving the game: the goodbye screen, the pause of a little over one second
// by the clock, midnight included, and the exit status.
#include "game/play/leave.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/program_end.h"
#include "tests/support/game_harness.h"

namespace sowpits::testing {
namespace {

struct Timed {
  std::string row8;  // the signature row as that write left it
  TimeOfDay at;
};

struct PauseCase {
  const char* name;
  TimeOfDay start;
  TimeOfDay end;  // the first reading more than 1 s after the start
};

TEST(LeaveGame, PausesUntilTheFirstReadingPastOneSecond) {
  // The fake clock reads in hundredths, so the readings step by 0.01 s.
  const PauseCase cases[]{
      {"noon", {12, 0, 0, 0}, {12, 0, 1, 1}},
      {"a start between seconds", {12, 0, 0, 99}, {12, 0, 2, 0}},
      {"half a second before midnight", {23, 59, 59, 50}, {0, 0, 0, 51}},
      {"on the last hundredth of the day", {23, 59, 59, 99}, {0, 0, 1, 0}},
  };
  for (const PauseCase& c : cases) {
    Table table;
    table.clock.set(c.start);
    table.console.setColor(7, 1);
    std::vector<Timed> writes;
    table.terminal.onPresent = [&](const Screen& screen) {
      writes.push_back({rowPicture(screen, 8), table.clock.timeOfDay()});
    };
    int status = -1;
    try {
      leaveGame(table.console);
    } catch (const ProgramEnd& end) {
      status = end.status;
    }
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_EQ(goodbyeScreenDifference(table.console.screen()), "") << c.name;

    // clearScreen, six lines, then after the pause the blank and the signature.
    ASSERT_EQ(writes.size(), 9U) << c.name;
    for (std::size_t w = 0; w < 7; ++w) {
      EXPECT_EQ(timerSeconds(writes[w].at), timerSeconds(c.start)) << c.name << ": write " << w;
    }
    EXPECT_EQ(writes[7].row8, "") << c.name;
    EXPECT_EQ(timerSeconds(writes[7].at), timerSeconds(c.end)) << c.name;
    EXPECT_EQ(writes[8].row8, signatureLine) << c.name;
  }
}

}  // namespace
}  // namespace sowpits::testing
