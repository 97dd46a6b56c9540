// SPDX-License-Identifier: MIT
// What the keys a terminal reports are on the PC, as tables.
//
// A terminal names a key by the final byte of a CSI or SS3 sequence, by the
// number of a CSI number ~ sequence, by the character it types (CSI u and
// ESC with a character), or by one of kitty's numbers for the keypad. Each
// table row gives the PC's key for one of these: a scan code, or for a key
// that types one, a character code, for the key alone and with Shift, Ctrl
// or Alt. How the sequences are framed and their fields read is the key
// decoder's business; the scan codes come from console/keyboard.h.
#pragma once

#include <cstdint>
#include <optional>

#include "console/keyboard.h"

namespace sowpits {

// The modifiers the PC knows; a terminal's others (Super, Hyper, Meta and
// the lock keys) do not change a PC key.
struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

// A PC key code: a scan code, or the character code of a key that types one;
// none where the PC has no key.
struct PcCode {
  enum class Kind : std::uint8_t { none, character, scan };
  Kind kind = Kind::none;
  std::uint8_t code = 0;
};

// One terminal key on the PC, alone and with Shift, Ctrl or Alt. Alt counts
// before Ctrl and Ctrl before Shift when several are held; a modifier with
// no code of its own is passed over.
struct PcKey {
  PcCode plain;
  PcCode shift;
  PcCode ctrl;
  PcCode alt;

  std::optional<Key> with(Modifiers modifiers) const;
};

// The sequences a final byte can end, as bits.
enum Introducer : std::uint8_t {
  afterCsi = 1,           // ESC [ or its 8-bit form
  afterSs3 = 2,           // ESC O or its 8-bit form
  afterLinuxBracket = 4,  // the Linux console's ESC [ [
};

// The key that `final` names after `introducer`.
std::optional<PcKey> keyOfFinalByte(Introducer introducer, char final);

// The key of CSI number ~, which rxvt also ends with ^ and @.
std::optional<PcKey> keyOfNumber(int number);

// Enter, Tab and Backspace by the control character they type, in CSI u
// and xterm's CSI 27 ; modifiers ; code ~.
std::optional<PcKey> keyOfControlCharacter(char32_t character);

// The PC's Alt code of the key that types `character`, a capital letter
// counting as its small one; nothing for a character with no such key.
std::optional<std::uint8_t> altCode(char32_t character);

// Ctrl with the key that types `character`, when that is a small letter or
// one of the few others the PC has a Ctrl code for.
std::optional<Key> ctrlKey(char32_t character);

// Kitty's numbers (in the private use area) for the keypad's keys that type
// a character, KP_ENTER among them, and the character they type.
std::optional<char32_t> kittyKeypadCharacter(int number);

// Kitty's numbers for the keypad's cursor keys, and for Pause, which is
// Break with Ctrl. Its other numbers (F13 to F35, KP_BEGIN, media, modifier
// and lock keys) have no PC key.
std::optional<PcKey> kittyKey(int number);

}  // namespace sowpits
