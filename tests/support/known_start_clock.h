// SPDX-License-Identifier: MIT
// A clock for whole-program runs that must repeat: its first reading is a
// given time of day, and from then on it runs with the host's steady clock,
// so the game seeds its random sequence the same way every run, however long
// the terminal took to start, while its pauses still last as long as they
// should.
#pragma once

#include <chrono>
#include <optional>

#include "console/clock.h"

namespace sowpits::testing {

class KnownStartClock final : public Clock {
 public:
  explicit KnownStartClock(TimeOfDay start);
  TimeOfDay timeOfDay() override;

 private:
  std::chrono::milliseconds startSinceMidnight_;
  std::optional<std::chrono::steady_clock::time_point> firstReadAt_;
};

}  // namespace sowpits::testing
