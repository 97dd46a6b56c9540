// SPDX-License-Identifier: MIT
// The time of day, as the game reads it: seconds since midnight.
#pragma once

namespace sowpits {

struct TimeOfDay {
  int hours = 0;       // 0 to 23
  int minutes = 0;     // 0 to 59
  int seconds = 0;     // 0 to 59
  int hundredths = 0;  // 0 to 99
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimeOfDay timeOfDay() = 0;
};

// The local time of the host system.
class SystemClock final : public Clock {
 public:
  TimeOfDay timeOfDay() override;
};

inline constexpr float secondsPerDay = 86400.0F;

// Seconds since midnight as a 32-bit real, in hundredths.
float timerSeconds(const TimeOfDay& time);

// Seconds from one timerSeconds reading to a later one. The clock falls back
// to 0 at midnight: a reading below the start is on the next day.
double secondsSince(float start, float reading);

}  // namespace sowpits
