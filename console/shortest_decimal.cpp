// SPDX-License-Identifier: MIT
#include "console/shortest_decimal.h"

#include <cassert>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace sowpits {

namespace {
// 17 significant digits read back as the same double, whatever it is.
constexpr int mostDecimals = 16;
}  // namespace

Decimal shortestDecimal(double magnitude) {
  assert(magnitude > 0.0);
  // "d.ddde+xx": one digit before the point, `decimals` after.
  char buffer[40];
  for (int decimals = 0; decimals <= mostDecimals; ++decimals) {
    std::snprintf(buffer, sizeof buffer, "%.*e", decimals, magnitude);
    if (std::strtod(buffer, nullptr) == magnitude) break;
  }
  const std::string_view text(buffer);
  const std::size_t e = text.find('e');
  assert(e != std::string_view::npos);
  Decimal decimal;
  // The point is the locale's, whichever character that is.
  for (const char c : text.substr(0, e)) {
    if (std::isdigit(static_cast<unsigned char>(c)) != 0) decimal.digits.push_back(c);
  }
  decimal.exponent = std::atoi(buffer + e + 1);
  return decimal;
}

}  // namespace sowpits
