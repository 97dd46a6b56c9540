// SPDX-License-Identifier: MIT
// Stopping and continuing: a stop (SIGTSTP, or Ctrl+Z where the shell has
// job control) hands the terminal back and stops the process group; once
// the process is continued, whatever stopped it, the terminal is taken
// again and every cell redrawn. Stops and continues are served between the
// host's own steps, from the notes the signal handlers leave.
#pragma once

#include <cstddef>
#include <vector>

#include "console/keyboard.h"
#include "host/session/signals.h"

namespace sowpits {

// What a stop does to the terminal.
class Suspendable {
 public:
  // Hands the terminal back as at the end.
  virtual void handBack() = 0;
  // Takes it again and redraws it.
  virtual void takeBack() = 0;
  // The program's modes on the terminal again, before a hand-back that
  // ncurses is to resume from.
  virtual void resumeModes() = 0;

 protected:
  ~Suspendable() = default;
};

class JobControl {
 public:
  // Ctrl+Z stops the program only where a job-control shell could continue
  // it.
  JobControl(SignalGuard& signals, Suspendable& terminal);

  // Serves a noted stop or continue.
  void serve();
  // Where the shell has job control, the first Ctrl+Z among the events from
  // `first` is taken out, and stops the program as the terminal would have
  // stopped it outside raw mode.
  void stopOnSuspendKey(std::vector<KeyEvent>& events, std::size_t first);

 private:
  void stop();

  SignalGuard& signals_;
  Suspendable& terminal_;
  bool suspendKeyStops_ = false;
};

}  // namespace sowpits
