// SPDX-License-Identifier: MIT
#include "tests/support/print.h"

#include <array>
#include <cstdio>

namespace sowpits {

// Turns raw bytes and decoded key events into short text for messages. The overloads of describe
// build on each other: a list describes each event, and an event of kind key describes its Key.
std::string describeBytes(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    text += text.empty() ? "" : " ";
    if (byte == static_cast<unsigned char>(keyCode::escape)) {
      // A blank falls to the hex branch as \x20, since a plain one would look like the separator.
      text += "ESC";
    } else if (byte > ' ' && byte < 0x7F) {
      text += c;
    } else {
      std::array<char, 8> number{};
      std::snprintf(number.data(), number.size(), "\\x%02x", byte);
      text += number.data();
    }
  }
  return text;
}

std::string describe(const Key& key) {
  // A zero byte followed by a second one marks a scan code: {0, 72} gives "scan 72", while a
  // single zero byte gives "code 0".
  if (key.size() == 2 && key[0] == '\0') {
    return "scan " + std::to_string(static_cast<unsigned char>(key[1]));
  }
  std::string text = "code";
  for (const char c : key) {
    text += " " + std::to_string(static_cast<unsigned char>(c));
  }
  return text;
}

std::string describe(const KeyEvent& event) {
  switch (event.kind) {
    // Kept apart from the character: a key event holding byte 27 prints as "code 27".
    case KeyEvent::Kind::escape:
      return "Esc";
    case KeyEvent::Kind::key:
      break;
  }
  return describe(event.key);
}

std::string describe(const std::vector<KeyEvent>& events) {
  std::string text = "[";
  for (const KeyEvent& event : events) {
    text += " " + describe(event);
  }
  return text + " ]";
}

}  // namespace sowpits
