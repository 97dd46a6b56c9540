// SPDX-License-Identifier: MIT
// Key events and byte sets that the key decoder's tests and fuzz checks
// write their cases with.
#pragma once

#include <string_view>
#include <vector>

#include "console/keyboard.h"
#include "host/keys/eight_bit_set.h"

namespace sowpits::keys {

using Events = std::vector<KeyEvent>;

// The key that types `text` (a character, or a longer key text).
KeyEvent key(const char* text);
// A character code, and a scan code.
KeyEvent code(int value);
KeyEvent scan(int value);
// Each character of `text` as its code.
Events characters(std::string_view text);

// The lone Esc press. Inline, so that the constants of the tests that use
// them are made after them.
inline const KeyEvent loneEscape{KeyEvent::Kind::escape, {}};
// A character code page 437 lacks: a key of its own.
inline const KeyEvent foreign = scan(scanCode::foreignCharacter);

// ISO 8859-1: the C1 controls, then Latin-1 at its own code points.
EightBitSet latin1();

}  // namespace sowpits::keys
