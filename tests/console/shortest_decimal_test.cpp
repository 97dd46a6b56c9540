// SPDX-License-Identifier: MIT
#include "console/shortest_decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace sowpits {
namespace {

TEST(ShortestDecimal, KnownDigitsAndPowers) {
  const struct {
    double magnitude;
    const char* digits;
    int exponent;
  } cases[] = {
      {0.1, "1", -1},                       // not 0.1000000000000000055511151231257827
      {1.0 / 3.0, "3333333333333333", -1},  // 16 digits read it back
      {100.0, "1", 2},
      {123.456F, "12345600128173828", 2},  // a float widened keeps its binary tail
      {0.3, "3", -1},
      {2.0 / 3.0, "6666666666666666", -1},  // the last digit rounded down, as the value lies below
      {5e-324, "5", -324},                  // the smallest subnormal
      {std::numeric_limits<double>::max(), "17976931348623157", 308},
      {9007199254740993.0, "9007199254740992", 15},  // 2^53 + 1 is not a double
  };
  for (const auto& c : cases) {
    const Decimal decimal = shortestDecimal(c.magnitude);
    EXPECT_EQ(decimal.digits, c.digits) << c.magnitude;
    EXPECT_EQ(decimal.exponent, c.exponent) << c.magnitude;
  }
}

#if defined(__cpp_lib_to_chars)
// Where the library has it, std::to_chars's shortest form agrees for doubles
// of every size: random bit patterns, and floats widened as the game's are.
TEST(ShortestDecimal, AgreesWithToChars) {
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = random();
    double value = 0;
    if (i % 2 == 0) {
      std::memcpy(&value, &bits, sizeof value);
    } else {
      float single = 0;
      const auto low = static_cast<std::uint32_t>(bits);
      std::memcpy(&single, &low, sizeof single);
      value = single;
    }
    value = std::fabs(value);
    if (!std::isfinite(value) || value == 0.0) continue;
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    const std::string text(buffer, end);
    const Decimal decimal = shortestDecimal(value);
    std::string expected;
    for (const char c : text.substr(0, text.find('e'))) {
      if (c != '.') expected.push_back(c);
    }
    ASSERT_EQ(decimal.digits, expected) << text;
    ASSERT_EQ(decimal.exponent, std::stoi(text.substr(text.find('e') + 1))) << text;
  }
}
#endif

}  // namespace
}  // namespace sowpits
