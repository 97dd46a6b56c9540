// SPDX-License-Identifier: MIT
// The program around a game: takes the terminal, runs the game on a console
// over it, and hands the terminal back however the game ends.
#pragma once

#include <functional>

#include "console/clock.h"
#include "console/console.h"
#include "host/tty/terminal_host.h"

namespace sowpits {

// Returns the program's exit status: the ProgramEnd's, or 1 when the
// terminal cannot be used (after one line on standard error, prefixed with
// `programName`, and for a terminal type it cannot use a second saying how
// to go on). The game's time of day comes from `clock`; `options` say what
// else the terminal is asked for.
int runOnTerminal(const std::function<void(Console&)>& game, Clock& clock, const char* programName,
                  HostOptions options = {});

}  // namespace sowpits
