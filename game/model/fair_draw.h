// SPDX-License-Identifier: MIT
// The computer's own random choices, drawn from a 32-bit generator in one
// way wherever the game is built. The standard's distributions leave their
// method to each library, so the same seed would pick other pits in another
// build; these are the methods GCC's library uses, so the choices stay those
// the game has always made there.
#pragma once

#include <cassert>
#include <cstdint>
#include <random>

namespace sowpits {

// One of 0 to count - 1, each as likely: the 64-bit product of a draw and
// the count, its high half the pick, a draw again in the rare case that its
// low half would favour some (Lemire's method).
inline std::uint32_t drawBelow(std::mt19937& generator, std::uint32_t count) {
  assert(count > 0);
  std::uint64_t product = std::uint64_t{generator()} * count;
  auto low = static_cast<std::uint32_t>(product);
  if (low < count) {
    const std::uint32_t threshold = (0U - count) % count;
    while (low < threshold) {
      product = std::uint64_t{generator()} * count;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<std::uint32_t>(product >> 32);
}

// True half the time: a real in [0, 1) from two draws, the second the high
// half, compared with one half. The sum is rounded as a double, as it always
// was, which makes a few draws just below one half count as one half.
inline bool drawHalf(std::mt19937& generator) {
  constexpr double twoTo32 = 4294967296.0;
  const double low = static_cast<std::uint32_t>(generator());
  const double high = static_cast<std::uint32_t>(generator());
  return low + high * twoTo32 < twoTo32 * twoTo32 / 2;
}

}  // namespace sowpits
