// SPDX-License-Identifier: MIT
#include "console/clock.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <ctime>

namespace sowpits {
namespace {

// Readings worked out by hand as seconds since midnight; each must be the
// 32-bit real nearest to the decimal reading. Adding the hundredths to the
// whole seconds in 32-bit reals misses at 1.18 s (1.1800001), and multiplying
// the hundredths by 0.01 misses at 0.1 s.
TEST(TimerSeconds, KnownReadings) {
  struct Case {
    TimeOfDay time;
    float reading;
  };
  constexpr std::array<Case, 11> cases{{
      {{0, 0, 0, 0}, 0.0F},
      {{0, 0, 0, 1}, 0.01F},
      {{0, 0, 0, 10}, 0.1F},
      {{0, 0, 1, 18}, 1.18F},
      {{0, 0, 1, 50}, 1.5F},
      {{0, 1, 0, 0}, 60.0F},
      {{1, 2, 3, 4}, 3723.04F},
      {{6, 30, 0, 0}, 23400.0F},
      {{12, 0, 0, 0}, 43200.0F},
      {{17, 45, 30, 25}, 63930.25F},
      {{23, 59, 59, 99}, 86399.99F},
  }};
  for (const Case& c : cases) {
    EXPECT_EQ(timerSeconds(c.time), c.reading) << c.time.hours << ":" << c.time.minutes << ":" << c.time.seconds
                                               << "." << c.time.hundredths;
  }
}

// The host's local time as the C library gives it, read within the same
// second.
TEST(TimerSeconds, SystemClockReadsTheLocalTimeOfDay) {
  SystemClock clock;
  // The system clock's own seconds: time() reads a coarser clock that can
  // lag a few milliseconds behind.
  const auto second = [] { return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()); };
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::time_t before = second();
    const TimeOfDay now = clock.timeOfDay();
    if (second() != before) {
      continue;
    }
    std::tm local{};
    localtime_r(&before, &local);
    EXPECT_EQ(now.hours, local.tm_hour);
    EXPECT_EQ(now.minutes, local.tm_min);
    EXPECT_EQ(now.seconds, local.tm_sec);
    EXPECT_GE(now.hundredths, 0);
    EXPECT_LE(now.hundredths, 99);
    EXPECT_LT(timerSeconds(now), secondsPerDay);
    return;
  }
  GTEST_SKIP() << "the second changed during every reading";
}

}  // namespace
}  // namespace sowpits
