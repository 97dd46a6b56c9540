// SPDX-License-Identifier: MIT
#include "console/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace sowpits {
namespace {

// Values worked out by hand from the sequence's definition
// (state = state * 16598013 + 12820163 mod 2^24, from 327680).
TEST(RandomSequence, FirstValuesFromTheStartState) {
  RandomSequence random;
  constexpr std::array<std::uint32_t, 5> states{11837123, 8949370, 9722709, 4858052, 5065847};
  for (std::uint32_t expected : states) {
    EXPECT_EQ(random.randomUnit(), expected / 16777216.0);
    EXPECT_EQ(random.state(), expected);
  }
}

// The increment is odd and the multiplier is 1 more than a multiple of 4, so
// by the Hull-Dobell theorem the sequence runs through all 2^24 states before
// it repeats: every value k / 2^24 comes exactly once, 0 included, and the
// largest is 1 - 2^-24, never 1.
TEST(RandomSequence, RunsThroughEveryStateOnceAndNeverReachesOne) {
  constexpr std::uint32_t period = 1U << 24;
  RandomSequence random;
  std::vector<bool> seen(period);
  double largest = -1.0;
  for (std::uint32_t draw = 1; draw <= period; ++draw) {
    const double u = random.randomUnit();
    const double scaled = u * 16777216.0;
    ASSERT_TRUE(scaled >= 0.0 && scaled < period && scaled == static_cast<std::uint32_t>(scaled))
        << "draw " << draw << " gives " << u;
    const auto state = static_cast<std::uint32_t>(scaled);
    ASSERT_FALSE(seen[state]) << "state " << state << " again at draw " << draw;
    seen[state] = true;
    largest = std::max(largest, u);
  }
  EXPECT_EQ(random.state(), RandomSequence::startState) << "the period is 2^24";
  EXPECT_EQ(largest, 16777215.0 / 16777216.0);
  EXPECT_TRUE(seen[0]);
}

// Seeds are timer readings, widened from float; the expected states come from
// the readings' IEEE-754 bit patterns.
TEST(RandomSequence, SeedMixesTheHighHalfOfTheDouble) {
  struct Case {
    float reading;
    std::uint32_t state;
  };
  constexpr std::array<Case, 4> cases{{
      {0.0F, 0x000000},       // all bits clear
      {43200.0F, 0x58E500},   // noon: 0x40E5 ^ 0x1800
      {12345.67F, 0x5C1D00},  // 0x40C8 ^ 0x1CD5
      {86399.99F, 0x570A00},  // just before midnight: 0x40F5 ^ 0x17FF
  }};
  for (const Case& c : cases) {
    RandomSequence random;
    random.seedRandom(c.reading);
    EXPECT_EQ(random.state(), c.state) << "seed " << c.reading;
  }
}

TEST(RandomSequence, SeedKeepsTheLowByte) {
  RandomSequence random;
  random.randomUnit();  // state 11837123 = 0xB49FC3
  random.seedRandom(43200.0F);
  EXPECT_EQ(random.state(), 0x58E5C3U);
}

TEST(RoundToInteger, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double value;
    std::int16_t rounded;
  };
  constexpr std::array<Case, 10> cases{{
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {-0.5, 0},
      {-1.5, -2},
      {0.4999999, 0},
      {0.5000001, 1},
      {24.5, 24},
      {25.5, 26},
      {125.0, 125},
  }};
  for (const Case& c : cases) {
    EXPECT_EQ(roundToInteger(c.value), c.rounded) << c.value;
  }
}

}  // namespace
}  // namespace sowpits
