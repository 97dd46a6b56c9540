// SPDX-License-Identifier: MIT
// What the console needs of a terminal: to show the screen and the text
// cursor, to collect key events within a wait in milliseconds, and to beep;
// and of a terminal that may hide the screen a while (behind a notice that
// its window is too small), whether it shows it, and to be told when any key
// ends the program. The terminal host implements it on the tty; tests and
// benchmarks in memory.
#pragma once

#include <chrono>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"

namespace sowpits {

enum class CursorShape { hidden, underline, halfBlock };

// The terminal's cursor: its shape, and the cell it stands on, where a
// hidden one rests too (screen readers and braille displays follow it).
struct TextCursor {
  CursorShape shape = CursorShape::hidden;
  Position at;
  // A hidden cursor that rests at the output position: a write leaves the
  // terminal's cursor there already, and a write that changes no cell need
  // not move it.
  bool atOutput = false;
  friend bool operator==(const TextCursor&, const TextCursor&) = default;
};

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Shows the screen as it now stands; rows outside screen.changedRows() are
  // as they were at the previous call.
  virtual void present(const Screen& screen, TextCursor cursor) = 0;

  // Appends the key events that have arrived. When none has, waits up to
  // `wait` for the first one; a zero wait only looks, and untilInput has no
  // limit of its own. A resize, a signal or the end of a key's wait for the
  // rest of its bytes may end a wait with nothing. Lone Esc presses come
  // whatever the `room`; other events come up to `room` of them, and the
  // rest waits for a later call. With no room at all, a bounded piece of the
  // input is still read, so that an Esc behind a flood is seen; its other
  // events may come too, for the caller to drop.
  virtual void collectKeys(std::vector<KeyEvent>& events, std::chrono::milliseconds wait, std::size_t room) = 0;

  // A wait for keys that only the terminal ends: the program sleeps until
  // something happens. The console asks for it only when it is idle, with
  // nothing to do until a key comes.
  static constexpr std::chrono::milliseconds untilInput = std::chrono::milliseconds::max();

  virtual void beep() = 0;

  // Whether the screen is on view; a wait for keys ends when that changes.
  virtual bool screenShown() const { return true; }
  // From now on the next key event of any kind ends the program (the wait
  // after a break): a terminal that lets only some keys through lets every
  // one through, and says so.
  virtual void anyKeyEnds() {}
};

}  // namespace sowpits
