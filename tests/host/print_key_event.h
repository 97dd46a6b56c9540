// Key events as tests print them: "Esc", "scan 72", "code 97",
// and lists of them in brackets.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "console/keyboard.h"

namespace sowpits {

inline std::string describe(const KeyEvent& event) {
  switch (event.kind) {
    case KeyEvent::Kind::escape:
      return "Esc";
    case KeyEvent::Kind::key:
      break;
  }
  if (event.key.size() == 2 && event.key[0] == '\0') {
    return "scan " + std::to_string(static_cast<unsigned char>(event.key[1]));
  }
  std::string text = "code";
  for (const char c : event.key) {
    text += " " + std::to_string(static_cast<unsigned char>(c));
  }
  return text;
}

inline std::string describe(const std::vector<KeyEvent>& events) {
  std::string text = "[";
  for (const KeyEvent& event : events) {
    text += " " + describe(event);
  }
  return text + " ]";
}

// Lets GoogleTest print key events in its messages.
inline void PrintTo(const KeyEvent& event, std::ostream* out) { *out << describe(event); }

}  // namespace sowpits
