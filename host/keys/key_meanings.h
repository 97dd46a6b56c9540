// SPDX-License-Identifier: MIT
// What a framed key means on the PC: a control byte, a typed character, or
// a CSI or SS3 sequence's parameters and final byte, with modifiers in the
// forms of xterm, rxvt, the Linux console and the CSI u protocol (kitty's
// keyboard protocol among them), looked up in the PC's key tables
// (host/keys/pc_key_tables.h). Cutting the bytes into such pieces is the key
// decoder's.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/keyboard.h"
#include "host/keys/pc_key_tables.h"

namespace sowpits {

KeyEvent keyEvent(Key key);
KeyEvent escapeEvent();
KeyEvent characterEvent(char code);
KeyEvent scanEvent(std::uint8_t code);

// The key for a character that code page 437 lacks, however the terminal
// sent it: every such character comes out as this one event.
KeyEvent foreignCharacterEvent();

// A typed character: its code page 437 code, or the key of a character the
// code page lacks.
KeyEvent typedCharacterEvent(char32_t character);

// A control byte on its own: 13 and 10 as Enter, 127 and 8 as Backspace, 0
// as the PC's Ctrl+2, the others as their codes.
KeyEvent controlEvent(unsigned char byte);

// ESC and an ASCII byte: Alt with the key that types it; nothing where the
// PC has no such key.
std::optional<KeyEvent> altEvent(unsigned char byte);

// Nothing where the terminal's key is none of the PC's, or the PC has none
// for it with these modifiers.
std::optional<KeyEvent> pcEvent(const std::optional<PcKey>& key, Modifiers modifiers);

// The key of a CSI ('[') or SS3 ('O') sequence, `extra` modifiers added
// (Alt, where ESC came before it); nothing for a report, a release or a key
// the PC lacks.
std::optional<KeyEvent> keyOfSequence(std::string_view parameters, char introducer, char final, Modifiers extra);

}  // namespace sowpits
