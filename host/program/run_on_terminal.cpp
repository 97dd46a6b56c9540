// SPDX-License-Identifier: MIT
#include "host/program/run_on_terminal.h"

#include <cstdio>
#include <exception>

#include "console/program_end.h"
#include "host/tty/terminal_host.h"

namespace sowpits {

int runOnTerminal(const std::function<void(Console&)>& game, Clock& clock, const char* programName,
                  HostOptions options) {
  try {
    TerminalHost host(options);
    Console console(host, clock);
    try {
      game(console);
    } catch (const ProgramEnd& end) {
      // The last operation may have changed the screen without showing it.
      host.present(console.screen(), TextCursor{CursorShape::hidden, console.screen().position(), true});
      // The game's own end leaves its last screen as it is, the shell's
      // prompt to come at the output position.
      host.restore(console.screen().position());
      return end.status;
    }
    host.restore();
    return 0;
  } catch (const HostError& error) {
    std::fprintf(stderr, "%s: %s\n", programName, error.what());
    if (!error.terminalStandIn.empty()) {
      std::fprintf(stderr, "%s: to play with another terminal type: TERM=%s %s\n", programName,
                   error.terminalStandIn.c_str(), programName);
    }
    return failureStatus;
  } catch (const std::exception& error) {
    // Any other failure; the host's destructor has handed the terminal back
    // by now.
    std::fprintf(stderr, "%s: %s\n", programName, error.what());
    return failureStatus;
  }
}

}  // namespace sowpits
