// SPDX-License-Identifier: MIT
#include "host/session/job_control.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>

namespace sowpits {

namespace {

constexpr char suspendKey = '\x1a';  // Ctrl+Z

// A job-control shell runs each job in a process group of its own; the
// shell's own group, or a group where SIGTSTP is ignored, has no one to
// continue it.
bool underJobControl() {
  struct sigaction stop {};
  sigaction(SIGTSTP, nullptr, &stop);
  const bool ignored = (stop.sa_flags & SA_SIGINFO) == 0 && stop.sa_handler == SIG_IGN;
  return !ignored && getpgrp() != getsid(0);
}

}  // namespace

JobControl::JobControl(SignalGuard& signals, Suspendable& terminal)
    : signals_(signals), terminal_(terminal), suspendKeyStops_(underJobControl()) {}

void JobControl::serve() {
  if (signals_.takeStop()) {
    stop();
  }
  if (signals_.takeResume()) {
    // Stopped from outside (SIGSTOP), which could not be caught: the
    // terminal is handed back now, for ncurses to resume from. A job
    // continued in the background is stopped again by the modes (SIGTTOU)
    // before it writes a byte, until the shell brings it back.
    terminal_.resumeModes();
    terminal_.handBack();
    terminal_.takeBack();
  }
}

void JobControl::stopOnSuspendKey(std::vector<KeyEvent>& events, std::size_t first) {
  if (!suspendKeyStops_) {
    return;
  }
  const auto from = events.begin() + static_cast<std::ptrdiff_t>(first);
  const auto suspend = std::find_if(from, events.end(), [](const KeyEvent& event) {
    return event.kind == KeyEvent::Kind::key && event.key == Key(1, suspendKey);
  });
  if (suspend == events.end()) {
    return;
  }
  events.erase(suspend);
  stop();
}

void JobControl::stop() {
  terminal_.handBack();
  signals_.stopProcess();
  signals_.takeResume();
  terminal_.takeBack();
}

}  // namespace sowpits
