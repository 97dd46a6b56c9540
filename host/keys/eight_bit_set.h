// SPDX-License-Identifier: MIT
#pragma once

#include <array>

namespace sowpits {

// The characters of an 8-bit set for bytes 0x80 to 0xFF; 0 for a byte that
// is none.
using EightBitSet = std::array<char32_t, 128>;

}  // namespace sowpits
