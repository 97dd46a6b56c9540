// SPDX-License-Identifier: MIT
// The end of the program, carried to main as an exception so that every way
// out unwinds to the one place that restores the terminal. The console's
// output position then says where the terminal's cursor is left.
#pragma once

namespace sowpits {

struct ProgramEnd {
  int status;
};

// Exit status of the program ended by Ctrl+C or Ctrl+Break at a line prompt:
// an end the game defines, not a failure.
inline constexpr int breakStatus = 0;

// Exit status after "Illegal function call".
inline constexpr int failureStatus = 1;

}  // namespace sowpits
