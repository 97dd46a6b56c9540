// SPDX-License-Identifier: MIT
#include "console/clock.h"

#include <chrono>
#include <ctime>

namespace sowpits {

// Turns the system clock into local time of day, that into seconds since midnight, and two such
// readings into a span. Hundredths are cut, not rounded: 987 ms gives 98.
TimeOfDay SystemClock::timeOfDay() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceSecond = now - std::chrono::system_clock::from_time_t(seconds);
  const auto hundredths = std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count() / 10;
  return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(hundredths)};
}

// The largest total, 8639999 at 23:59:59.99, is below 2^24, so the float holds it exactly before
// the division.
float timerSeconds(const TimeOfDay& time) {
  const int totalHundredths = ((time.hours * 60 + time.minutes) * 60 + time.seconds) * 100 + time.hundredths;
  return static_cast<float>(totalHundredths) / 100.0F;
}

// From 86399.5 to 0.5 the difference is -86399, and adding a day gives 1.
double secondsSince(float start, float reading) {
  double elapsed = static_cast<double>(reading) - static_cast<double>(start);
  if (reading < start) {
    elapsed += static_cast<double>(secondsPerDay);
  }
  return elapsed;
}

}  // namespace sowpits
