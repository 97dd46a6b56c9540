// SPDX-License-Identifier: MIT
#include "host/keys/sequence_fields.h"

#include <algorithm>

namespace sowpits {

// One pass gathers digits into a number and stores it at each separator and at the end, so
// "97;5:3" gives 97 and 5, with event type 3. Empty input is valid with no fields; any other byte
// makes the result invalid.
Fields parseFields(std::string_view parameters) {
  constexpr int largest = 0x10FFFF + 1;
  Fields fields;
  if (parameters.empty()) {
    return fields;
  }
  std::size_t field = 0;
  std::size_t subfield = 0;
  int number = -1;
  auto store = [&] {
    if (subfield == 0 && field < Fields::capacity) {
      fields.values[field] = number;
    } else if (field == 1 && subfield == 1 && number >= 0) {
      fields.eventType = number;
    }
  };
  for (const char c : parameters) {
    if (c >= '0' && c <= '9') {
      // Capping at each digit keeps long numbers from overflowing.
      number = std::min(largest, std::max(number, 0) * 10 + (c - '0'));
    } else if (c == ':' || c == ';') {
      store();
      number = -1;
      if (c == ';') {
        ++field;
        subfield = 0;
      } else {
        ++subfield;
      }
    } else {
      fields.valid = false;
      return fields;
    }
  }
  store();
  // Fields past the fourth are dropped, not refused.
  fields.count = std::min(field + 1, Fields::capacity);
  return fields;
}

}  // namespace sowpits
