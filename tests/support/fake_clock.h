// SPDX-License-Identifier: MIT
// A clock that tests and benchmarks move on by hand: it reads a given time of
// day, and moves on only when told to, falling back to 0 at midnight.
#pragma once

#include <chrono>

#include "console/clock.h"

namespace sowpits::testing {

class FakeClock final : public Clock {
 public:
  explicit FakeClock(TimeOfDay start = {12, 0, 0, 0});
  TimeOfDay timeOfDay() override;
  void set(TimeOfDay time);
  void advance(std::chrono::milliseconds step);

 private:
  std::chrono::milliseconds sinceMidnight_;
};

inline constexpr std::chrono::milliseconds day{24LL * 60 * 60 * 1000};

// A time of day as milliseconds since midnight, and back (hundredths round
// down).
std::chrono::milliseconds sinceMidnight(TimeOfDay time);
TimeOfDay timeOfDayAt(std::chrono::milliseconds sinceMidnight);

}  // namespace sowpits::testing
