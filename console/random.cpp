// SPDX-License-Identifier: MIT
#include "console/random.h"

#include <cmath>
#include <cstring>

namespace sowpits {

namespace {
constexpr std::uint32_t multiplier = 16598013;
constexpr std::uint32_t increment = 12820163;
constexpr std::uint32_t stateMask = (1U << 24) - 1;
constexpr double stateScale = 16777216.0;
}  // namespace

double RandomSequence::randomUnit() {
  state_ = (state_ * multiplier + increment) & stateMask;
  return static_cast<double>(state_) / stateScale;
}

void RandomSequence::seedRandom(double seed) {
  // std::memcpy rather than std::bit_cast, which not every standard library
  // has yet.
  std::uint64_t bits = 0;
  static_assert(sizeof bits == sizeof seed);
  std::memcpy(&bits, &seed, sizeof bits);
  const auto high = static_cast<std::uint32_t>(bits >> 48) & 0xFFFFU;
  const auto middle = static_cast<std::uint32_t>(bits >> 32) & 0xFFFFU;
  state_ = ((high ^ middle) << 8) | (state_ & 0xFFU);
}

std::int16_t roundToInteger(double value) {
  // The default rounding mode rounds exact halves to the even neighbour.
  return static_cast<std::int16_t>(std::nearbyint(value));
}

}  // namespace sowpits
