// SPDX-License-Identifier: MIT
#include "game/model/fair_draw.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

namespace sowpits {
namespace {

// The first picks from a known seed, as GCC's std::uniform_int_distribution
// and std::bernoulli_distribution(0.5) drew them (printed once with g++ 12):
// every build must make these same choices.
TEST(FairDraw, FirstDrawsFromAKnownSeed) {
  std::mt19937 generator(20240601);
  std::array<std::uint32_t, 12> picks{};
  for (std::uint32_t i = 0; i < picks.size(); ++i) picks[i] = drawBelow(generator, i % 6 + 1);
  std::array<bool, 8> halves{};
  for (bool& half : halves) half = drawHalf(generator);
  EXPECT_EQ(picks, (std::array<std::uint32_t, 12>{0, 0, 1, 3, 0, 3, 0, 1, 2, 2, 0, 3}));
  EXPECT_EQ(halves, (std::array<bool, 8>{true, false, true, true, false, true, true, false}));
}

#if defined(__GLIBCXX__)
// Where GCC's library builds the game, its distributions and these draws
// agree draw for draw, so the choices native games made are kept.
TEST(FairDraw, AgreesWithGccsDistributions) {
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    std::mt19937 theirs(seed);
    std::mt19937 ours(seed);
    for (std::uint32_t i = 0; i < 500; ++i) {
      const std::uint32_t count = i % 3 == 0 ? 0xFFFFFFFFU - i : i % 12 + 1;
      std::uniform_int_distribution<std::size_t> pick(0, count - 1);
      ASSERT_EQ(pick(theirs), drawBelow(ours, count)) << "seed " << seed << ", draw " << i;
      ASSERT_EQ(std::bernoulli_distribution(0.5)(theirs), drawHalf(ours)) << "seed " << seed << ", draw " << i;
    }
  }
}
#endif

}  // namespace
}  // namespace sowpits
