// SPDX-License-Identifier: MIT
// A real's shortest decimal digits: the fewest significant digits that read
// back as the same double, so that 0.1 is one digit and not the binary
// value's long tail.
//
// Written with the C library's correctly rounded printf and strtod rather
// than std::to_chars, which not every standard library has for doubles: the
// game's numbers then have the same digits wherever it is built.
#pragma once

#include <string>

namespace sowpits {

// A real as decimal digits d1 d2 ... dn (d1 not 0) and the power of ten of d1.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// For a finite magnitude above 0.
Decimal shortestDecimal(double magnitude);

}  // namespace sowpits
