// SPDX-License-Identifier: MIT
#include "tests/support/known_start_clock.h"

#include "tests/support/fake_clock.h"

namespace sowpits::testing {

using std::chrono::milliseconds;

// Adds the steady time elapsed since the first reading to a fixed start, so time spent before that
// reading never shows.
KnownStartClock::KnownStartClock(TimeOfDay start) : startSinceMidnight_(sinceMidnight(start)) {}

TimeOfDay KnownStartClock::timeOfDay() {
  const auto now = std::chrono::steady_clock::now();
  if (!firstReadAt_) {
    firstReadAt_ = now;
  }
  const auto elapsed = std::chrono::duration_cast<milliseconds>(now - *firstReadAt_);
  // The remainder wraps past midnight: 23:59:59 plus two seconds reads 00:00:01.
  return timeOfDayAt((startSinceMidnight_ + elapsed) % day);
}

}  // namespace sowpits::testing
