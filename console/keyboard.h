// SPDX-License-Identifier: MIT
// Keys and the codes of the keys that type no plain character, the key events
// a terminal reports, the type-ahead queue and the Esc trap.
//
// A key is a text: one character for a key that types one (Ctrl+C is code 3),
// or a zero byte followed by the key's PC scan code. A click of the pointer
// on a cell of the screen comes among the keys, in its place, as a key of its
// own: a zero byte, scanCode::click, then the cell's row and column (from 1)
// as bytes. Only a terminal asked for clicks sends them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "console/screen.h"
#include "console/text.h"

namespace sowpits {

using Key = Text;

inline Key scanKey(std::uint8_t code) { return Key{'\0', static_cast<char>(code)}; }

// PC scan codes of the keys that have no character, and of keys with Shift,
// Ctrl or Alt that the PC gives a code of their own.
namespace scanCode {
inline constexpr std::uint8_t ctrlBreak = 0;
inline constexpr std::uint8_t ctrlTwo = 3;  // NUL, typed as Ctrl+2 or Ctrl+@
inline constexpr std::uint8_t altBackspace = 14;
inline constexpr std::uint8_t shiftTab = 15;
inline constexpr std::uint8_t altQ = 16;  // Alt+Q to Alt+P: 16 to 25, then Alt+[ and Alt+]
inline constexpr std::uint8_t altEnter = 28;
inline constexpr std::uint8_t altA = 30;  // Alt+A to Alt+L: 30 to 38, then Alt+; Alt+' Alt+`
inline constexpr std::uint8_t altBackslash = 43;
inline constexpr std::uint8_t altZ = 44;  // Alt+Z to Alt+M: 44 to 50, then Alt+, Alt+. Alt+/
inline constexpr std::uint8_t f1 = 59;    // F1 to F10: 59 to 68
inline constexpr std::uint8_t home = 71;
inline constexpr std::uint8_t up = 72;
inline constexpr std::uint8_t pageUp = 73;
inline constexpr std::uint8_t left = 75;
inline constexpr std::uint8_t right = 77;
inline constexpr std::uint8_t end = 79;
inline constexpr std::uint8_t down = 80;
inline constexpr std::uint8_t pageDown = 81;
inline constexpr std::uint8_t insert = 82;
inline constexpr std::uint8_t del = 83;
inline constexpr std::uint8_t shiftF1 = 84;  // each of these three to F10: 10 codes on
inline constexpr std::uint8_t ctrlF1 = 94;
inline constexpr std::uint8_t altF1 = 104;
inline constexpr std::uint8_t ctrlLeft = 115;
inline constexpr std::uint8_t ctrlRight = 116;
inline constexpr std::uint8_t ctrlEnd = 117;
inline constexpr std::uint8_t ctrlPageDown = 118;
inline constexpr std::uint8_t ctrlHome = 119;
inline constexpr std::uint8_t alt1 = 120;  // Alt+1 to Alt+0: 120 to 129, then Alt+- and Alt+=
inline constexpr std::uint8_t ctrlPageUp = 132;
inline constexpr std::uint8_t f11 = 133;
inline constexpr std::uint8_t f12 = 134;
inline constexpr std::uint8_t shiftF11 = 135;
inline constexpr std::uint8_t shiftF12 = 136;
inline constexpr std::uint8_t ctrlF11 = 137;
inline constexpr std::uint8_t ctrlF12 = 138;
inline constexpr std::uint8_t altF11 = 139;
inline constexpr std::uint8_t altF12 = 140;
inline constexpr std::uint8_t ctrlUp = 141;
inline constexpr std::uint8_t ctrlDown = 145;
inline constexpr std::uint8_t ctrlInsert = 146;
inline constexpr std::uint8_t ctrlDel = 147;
inline constexpr std::uint8_t ctrlTab = 148;
inline constexpr std::uint8_t altHome = 151;
inline constexpr std::uint8_t altUp = 152;
inline constexpr std::uint8_t altPageUp = 153;
inline constexpr std::uint8_t altLeft = 155;
inline constexpr std::uint8_t altRight = 157;
inline constexpr std::uint8_t altEnd = 159;
inline constexpr std::uint8_t altDown = 160;
inline constexpr std::uint8_t altPageDown = 161;
inline constexpr std::uint8_t altInsert = 162;
inline constexpr std::uint8_t altDel = 163;
inline constexpr std::uint8_t altTab = 165;
// Codes of our own, above the PC's highest (Alt+Tab, 165), for keys the PC
// has no scan code for.
// A character that code page 437 lacks (the euro sign, an emoji): still a
// press of a key, though nothing can show it.
inline constexpr std::uint8_t foreignCharacter = 240;
// A click on a cell (see clickKey).
inline constexpr std::uint8_t click = 241;
}  // namespace scanCode

// The click on a cell of the screen.
Key clickKey(Position cell);
// The cell a click key was on; nothing for any other key.
std::optional<Position> clickedCell(const Key& key);

// Character codes of the keys that type a control character.
namespace keyCode {
inline constexpr char ctrlC = 3;
inline constexpr char backspace = 8;
inline constexpr char tab = 9;
inline constexpr char ctrlEnter = 10;
inline constexpr char enter = 13;
inline constexpr char escape = 27;  // Esc pressed with Shift, Ctrl or Alt
inline constexpr char ctrlBackspace = 127;
}  // namespace keyCode

// What the terminal reports: a key for the queue or a lone Esc for the trap
// (Esc with Shift, Ctrl and Alt up, whatever the lock keys).
struct KeyEvent {
  enum class Kind { key, escape };
  Kind kind = Kind::key;
  Key key;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// Keys typed ahead, oldest first, up to a bound: a pasted name and its Enter
// fit, a flood cannot take the memory.
class KeyQueue {
 public:
  static constexpr std::size_t capacity = 512;

  // False, keeping the key out, when the queue is full.
  bool push(Key key);
  // The oldest key, or "" when none waits.
  Key pop();
  bool empty() const { return keys_.empty(); }
  std::size_t size() const { return keys_.size(); }
  std::size_t room() const { return capacity - keys_.size(); }

 private:
  std::deque<Key> keys_;
};

// Records a lone Esc whenever it arrives and runs its handler at the next
// check, once: later presses do nothing.
class EscapeTrap {
 public:
  void arm(std::function<void()> handler);
  void record();
  bool pending() const { return recorded_; }
  void check();

 private:
  std::function<void()> handler_;
  bool recorded_ = false;
  bool fired_ = false;
};

}  // namespace sowpits
