// SPDX-License-Identifier: MIT
// Texts of the console: one byte a character, each byte a code page 437 code.
//
// Equality is std::string's: same length, same codes, letter case counting.
#pragma once

#include <string>

namespace sowpits {

using Text = std::string;

}  // namespace sowpits
