#include "tests/support/known_start_clock.h"

namespace sowpits::testing {

using std::chrono::milliseconds;

KnownStartClock::KnownStartClock(TimeOfDay start)
    : startSinceMidnight_{((start.hours * 60 + start.minutes) * 60 + start.seconds) * 1000 +
                          start.hundredths * 10} {}

TimeOfDay KnownStartClock::timeOfDay() {
  constexpr milliseconds day{24 * 60 * 60 * 1000};
  const auto now = std::chrono::steady_clock::now();
  if (!firstReadAt_) {
    firstReadAt_ = now;
  }
  const auto elapsed = std::chrono::duration_cast<milliseconds>(now - *firstReadAt_);
  const auto total = static_cast<int>((startSinceMidnight_ + elapsed) % day / milliseconds{10});
  return TimeOfDay{total / 360000, total / 6000 % 60, total / 100 % 60, total % 100};
}

}  // namespace sowpits::testing
