// SPDX-License-Identifier: MIT
#include "console/clock.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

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
    EXPECT_EQ(timerSeconds(c.time), c.reading)
        << c.time.hours << ":" << c.time.minutes << ":" << c.time.seconds << "." << c.time.hundredths;
  }
}

void setTimeZone(const char* zone) {
  setenv("TZ", zone, 1);
  tzset();
}

// Puts back the time zone that a test found.
class TimeZoneKept {
 public:
  TimeZoneKept() {
    if (const char* zone = std::getenv("TZ")) {
      zone_ = zone;
    }
  }
  ~TimeZoneKept() {
    if (zone_) {
      setTimeZone(zone_->c_str());
    } else {
      unsetenv("TZ");
      tzset();
    }
  }
  TimeZoneKept(const TimeZoneKept&) = delete;
  TimeZoneKept& operator=(const TimeZoneKept&) = delete;

 private:
  std::optional<std::string> zone_;
};

// Hundredths since midnight at an offset from UTC, from the system clock's
// count since the epoch, which leaves leap seconds out: every day 86400 s.
long localHundredths(std::chrono::system_clock::time_point time, int offsetMinutes) {
  constexpr long day = 8'640'000;
  const long sinceEpoch =
      static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() / 10);
  return ((sinceEpoch + offsetMinutes * 6000L) % day + day) % day;
}

// The system clock's reading lies between the epoch's counts taken just
// before and after it, shifted by the zone's offset. A clock that read UTC,
// dropped the half or three quarter hour or took the offset the wrong way
// falls outside, as does one that misreads the hundredths, but for readings
// early in a second.
TEST(SystemClock, ReadsTheTimeOfDayInTheLocalZone) {
  struct Case {
    const char* zone;  // POSIX form: the offset is west of Greenwich
    int offsetMinutes;
  };
  constexpr Case cases[] = {{"UTC0", 0}, {"EAST-5:30", 330}, {"WEST+9:45", -585}};
  const TimeZoneKept kept;
  for (const Case& c : cases) {
    setTimeZone(c.zone);
    SystemClock clock;
    bool read = false;
    // A reading that spans midnight cannot be bracketed; the next one can.
    for (int attempt = 0; attempt < 3 && !read; ++attempt) {
      const long before = localHundredths(std::chrono::system_clock::now(), c.offsetMinutes);
      const TimeOfDay now = clock.timeOfDay();
      const long after = localHundredths(std::chrono::system_clock::now(), c.offsetMinutes);
      if (after < before) {
        continue;
      }
      read = true;
      EXPECT_TRUE(now.hours >= 0 && now.hours <= 23 && now.minutes >= 0 && now.minutes <= 59 && now.seconds >= 0 &&
                  now.seconds <= 59 && now.hundredths >= 0 && now.hundredths <= 99)
          << c.zone << ": " << now.hours << ":" << now.minutes << ":" << now.seconds << "." << now.hundredths;
      const long reading = ((now.hours * 60L + now.minutes) * 60 + now.seconds) * 100 + now.hundredths;
      EXPECT_GE(reading, before) << c.zone;
      EXPECT_LE(reading, after) << c.zone;
      EXPECT_LT(timerSeconds(now), secondsPerDay) << c.zone;
    }
    EXPECT_TRUE(read) << c.zone << ": every reading spanned midnight";
  }
}

}  // namespace
}  // namespace sowpits
