// SPDX-License-Identifier: MIT
// A control sequence's parameters, the bytes between its introducer (CSI or
// SS3) and its final byte, read as numbered fields: a key's number and
// modifiers, or the row and column of a cursor position reply.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace sowpits {

// The fields of a control sequence's parameters, each its first number
// (sub-parameters after ':' aside), -1 where a field is empty.
struct Fields {
  static constexpr std::size_t capacity = 4;
  std::array<int, capacity> values{-1, -1, -1, -1};
  std::size_t count = 0;
  int eventType = 1;  // the CSI u protocol's press, repeat or release
  bool valid = true;

  int value(std::size_t index, int otherwise) const {
    return index < count && values[index] >= 0 ? values[index] : otherwise;
  }
};

Fields parseFields(std::string_view parameters);

}  // namespace sowpits
