// SPDX-License-Identifier: MIT
// The program-wide random sequence and the rounding that turns its values
// into screen coordinates.
//
// A 24-bit linear congruential sequence: each draw advances the state and
// returns it as a fraction of 2^24, so every value is exact in a float.
#pragma once

#include <cstdint>

namespace sowpits {

class RandomSequence {
 public:
  static constexpr std::uint32_t startState = 327680;

  // Advances the state and returns it as a value in [0, 1).
  double randomUnit();

  // Mixes the high half of the seed's IEEE-754 bits into bits 8 to 23 of
  // the state; bits 0 to 7 stay as they are.
  void seedRandom(double seed);

  std::uint32_t state() const { return state_; }

 private:
  std::uint32_t state_ = startState;
};

// Nearest integer, exact halves to the even neighbour.
std::int16_t roundToInteger(double value);

}  // namespace sowpits
