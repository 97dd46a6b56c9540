// SPDX-License-Identifier: MIT
// A clock for whole-program runs that must repeat: it reads a given time of
// day when made and then runs with the host's steady clock, so the game
// seeds its random sequence the same way every run while its pauses still
// last as long as they should.
#pragma once

#include <chrono>

#include "console/clock.h"

namespace sowpits::testing {

class KnownStartClock final : public Clock {
 public:
  explicit KnownStartClock(TimeOfDay start);
  TimeOfDay timeOfDay() override;

 private:
  std::chrono::milliseconds startSinceMidnight_;
  std::chrono::steady_clock::time_point startedAt_ = std::chrono::steady_clock::now();
};

}  // namespace sowpits::testing
