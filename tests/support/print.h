// SPDX-License-Identifier: MIT
// How tests, benchmarks and fuzz targets print bytes and key events in their
// messages: "ESC [ 1 ; 5 \x9b" for bytes, "Esc", "scan 72" and "code 97" for
// events, and lists of events in brackets.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"

namespace sowpits {

// Printable ASCII as itself, Esc as "ESC", any other byte in hex, with a
// blank between every two.
std::string describeBytes(std::string_view bytes);

std::string describe(const Key& key);
std::string describe(const KeyEvent& event);
std::string describe(const std::vector<KeyEvent>& events);

// Lets GoogleTest print key events in its messages.
inline void PrintTo(const KeyEvent& event, std::ostream* out) { *out << describe(event); }

}  // namespace sowpits
