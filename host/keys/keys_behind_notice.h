// SPDX-License-Identifier: MIT
// What a key can still do while the too-small notice hides the game: only
// leave. A key that would play (a move, an arrow step, a character of a
// name, the key that ends a round's result) is dropped, so that nothing
// happens that nobody saw, then or once the terminal is large enough again.
// Ctrl+Z is the host's own and stops the program wherever it is typed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/keyboard.h"

namespace sowpits {

// How the game leaves from where it stands: a lone Esc anywhere; at a line
// prompt Ctrl+C or Ctrl+Break too (Esc waits there for the line's end); and
// in the wait after a break, which ends the program, any key.
enum class LeaveBy : std::uint8_t { esc, ctrlC, anyKey };

// Whether the event leaves the game from where it stands.
bool leavesGame(const KeyEvent& event, LeaveBy leaveBy);

// Drops the events from `first` on that do not leave the game.
void keepWaysOut(std::vector<KeyEvent>& events, std::size_t first, LeaveBy leaveBy);

}  // namespace sowpits
