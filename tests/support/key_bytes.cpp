// SPDX-License-Identifier: MIT
#include "tests/support/key_bytes.h"

#include <cstdint>

namespace sowpits::keys {

// Builds key events and byte tables by hand, so a case can state its expected input briefly;
// character codes and scan codes both end as a Key inside an event of kind key.
KeyEvent key(const char* text) { return {KeyEvent::Kind::key, Key(text)}; }
KeyEvent code(int value) { return {KeyEvent::Kind::key, Key(1, static_cast<char>(value))}; }
KeyEvent scan(int value) { return {KeyEvent::Kind::key, scanKey(static_cast<std::uint8_t>(value))}; }

Events characters(std::string_view text) {
  Events events;
  for (const char c : text) {
    // Going through unsigned char keeps high bytes positive: 0x82 is passed as 130, not -126.
    events.push_back(code(static_cast<unsigned char>(c)));
  }
  return events;
}

const KeyEvent loneEscape{KeyEvent::Kind::escape, {}};
const KeyEvent foreign = scan(scanCode::foreignCharacter);

EightBitSet latin1() {
  EightBitSet set{};
  for (std::size_t i = 0; i < set.size(); ++i) {
    // Slot i stands for byte 0x80 + i, so slot 0x69 holds U+00E9.
    set[i] = static_cast<char32_t>(0x80 + i);
  }
  return set;
}

}  // namespace sowpits::keys
