#include "console/clock.h"

#include <gtest/gtest.h>

namespace sowpits {
namespace {

TEST(TimerSeconds, CountsHundredthsSinceMidnight) {
  EXPECT_EQ(timerSeconds({0, 0, 0, 0}), 0.0F);
  EXPECT_EQ(timerSeconds({0, 0, 1, 50}), 1.5F);
  EXPECT_EQ(timerSeconds({12, 0, 0, 0}), 43200.0F);
  EXPECT_EQ(timerSeconds({1, 2, 3, 4}), 372304.0F / 100.0F);
  EXPECT_EQ(timerSeconds({23, 59, 59, 99}), 8639999.0F / 100.0F);
}

TEST(TimerSeconds, SystemClockGivesAReadingWithinTheDay) {
  SystemClock clock;
  const TimeOfDay now = clock.timeOfDay();
  EXPECT_GE(now.hundredths, 0);
  EXPECT_LE(now.hundredths, 99);
  const float reading = timerSeconds(now);
  EXPECT_GE(reading, 0.0F);
  EXPECT_LT(reading, secondsPerDay);
}

}  // namespace
}  // namespace sowpits
