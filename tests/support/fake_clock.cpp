// SPDX-License-Identifier: MIT
#include "tests/support/fake_clock.h"

namespace sowpits::testing {

using std::chrono::milliseconds;

// Keeps the time as whole milliseconds since midnight and converts to TimeOfDay only when read, so
// steps shorter than a hundredth still add up.
milliseconds sinceMidnight(TimeOfDay time) {
  return milliseconds{((time.hours * 60LL + time.minutes) * 60 + time.seconds) * 1000 + time.hundredths * 10LL};
}

TimeOfDay timeOfDayAt(milliseconds sinceMidnight) {
  const long long ms = sinceMidnight.count();
  // 43200059 ms reads as 12:00:00 and 5 hundredths; hours are not wrapped here.
  return TimeOfDay{static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
                   static_cast<int>(ms / 10 % 100)};
}

FakeClock::FakeClock(TimeOfDay start) : sinceMidnight_(sinceMidnight(start)) {}

TimeOfDay FakeClock::timeOfDay() { return timeOfDayAt(sinceMidnight_); }

void FakeClock::set(TimeOfDay time) { sinceMidnight_ = sinceMidnight(time); }

// From 23:59:59.99, a 20 ms step leaves 10 ms past midnight.
void FakeClock::advance(milliseconds step) { sinceMidnight_ = (sinceMidnight_ + step) % day; }

}  // namespace sowpits::testing
