// SPDX-License-Identifier: MIT
// One UTF-8 character read from the front of some bytes: strict, as a
// terminal's input should be (no overlong forms, surrogates or values past
// U+10FFFF).
#pragma once

#include <cstddef>
#include <string_view>

namespace sowpits {

struct Utf8 {
  enum class Status { complete, incomplete, invalid } status = Status::invalid;
  char32_t character = 0;
  std::size_t length = 1;  // of a complete character; the bytes there are of an incomplete one
};

Utf8 readUtf8(std::string_view bytes);

// How many continuation bytes follow a lead byte; 0 for a byte that leads
// no character of several bytes.
int continuationsAfter(unsigned char lead);

}  // namespace sowpits
