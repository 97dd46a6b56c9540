// SPDX-License-Identifier: MIT
// What every signal does while the program holds the terminal, in one table,
// and the handlers that serve it.
//
// A signal whose default action ends the process hands the terminal back
// from its handler, with async-signal-safe calls only, and then ends the
// process by that same signal with its default action, so that the shell
// reports it as it would have (status 128 + n, a core where the default makes
// one). The hand-back cannot wait on a terminal that has stopped reading: it
// writes what the terminal takes within a short bound and sets the modes
// regardless. Stop, continue and resize are only noted here, for the host's
// next step. Signals left out of the table keep their action: those ignored
// by default stay ignored, SIGTTIN and SIGTTOU stop a background job as the
// shell expects, SIGKILL and SIGSTOP cannot be caught.
//
// The handlers serve one terminal at a time: what they need is global, the
// program's only global state, and it lives in signals.cpp alone. The rules
// for it: a handler makes async-signal-safe calls only (write, poll, fcntl,
// tcsetattr, sigaction, raise), touches only volatile sig_atomic_t flags and
// the slot of the hand-back and of the cursor in use, while the main line
// fills the other and then switches to it, and keeps errno as it found it;
// the main line reads a noted signal by taking its flag, never by acting
// inside the handler.
#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

namespace sowpits {

enum class SignalRole {
  end,     // hand back, then the default action
  crash,   // a fault: hand back, then whoever had it before (a sanitizer) or the default
  stop,    // noted: the host hands back and stops the process
  resume,  // noted: the host takes the terminal again
  resize,  // noted: the host reads the new size
};

struct SignalRule {
  int signal;
  SignalRole role;
};

// What the handlers set to hand the terminal back.
struct HandBack {
  // Bytes that put the terminal's attributes, colours, cursor and keyboard
  // protocol back; the cursor's place comes apart (placeCursor).
  std::string_view reset;
  // Modes for standard input and, when it is another terminal, for standard
  // output.
  termios inputModes;
  bool outputApart = false;
  termios outputModes;
};

// Ends the process by `signal` with its default action, as a handler does
// once the terminal is handed back: for an end the program finds itself,
// such as a hung-up terminal, which ends as SIGHUP.
[[noreturn]] void endBy(int signal);

// The process's handlers for the table; the previous actions come back at
// the end. Installed before ncurses starts, which then keeps out of the
// signals it would otherwise catch. One at a time: a second while one lives
// throws std::logic_error, as the handlers could serve only one of them.
class SignalGuard {
 public:
  SignalGuard();
  ~SignalGuard();
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

  // What a handler writes and sets from now on; the reset is cut off at a
  // bound that every reset the host makes fits in.
  void arm(const HandBack& handBack);
  // The bytes that put the cursor where the shell's prompt is to come, after
  // the reset; cheap enough for every present, and never leaving a handler
  // without a whole move (cut off at a bound every move fits in).
  void placeCursor(std::string_view bytes);
  // The terminal has been handed back already: a handler only ends.
  void disarm();
  // Around the host's writes to the terminal: a signal that comes in the
  // middle of one first cancels the escape sequence it may have cut short.
  void writing(bool inProgress);

  // Whether a stop, continue or resize waits to be taken.
  bool noted() const;
  // Those three signals, to hold off while looking at their notes.
  static sigset_t notedSignals();

  // Each is taken once: the signal has come since the last call.
  bool takeStop();
  bool takeResume();
  bool takeResize();

  // Stops the process group as the terminal's SIGTSTP does by default, once
  // the host has handed the terminal back; returns when it is continued (at
  // once where nothing can continue it: an orphaned group ignores the stop).
  void stopProcess();
};

}  // namespace sowpits
