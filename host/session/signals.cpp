// SPDX-License-Identifier: MIT
#include "host/session/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

namespace sowpits {

namespace {

// SIGTRAP and SIGSYS end rather than crash: a breakpoint or a refused system
// call does not recur when the handler returns.
constexpr SignalRule fixedRules[] = {
    {SIGHUP, SignalRole::end},      {SIGINT, SignalRole::end},    {SIGQUIT, SignalRole::end},
    {SIGILL, SignalRole::crash},    {SIGTRAP, SignalRole::end},   {SIGABRT, SignalRole::crash},
    {SIGBUS, SignalRole::crash},    {SIGFPE, SignalRole::crash},  {SIGUSR1, SignalRole::end},
    {SIGSEGV, SignalRole::crash},   {SIGUSR2, SignalRole::end},   {SIGPIPE, SignalRole::end},
    {SIGALRM, SignalRole::end},     {SIGTERM, SignalRole::end},   {SIGSTKFLT, SignalRole::end},
    {SIGCONT, SignalRole::resume},  {SIGTSTP, SignalRole::stop},  {SIGXCPU, SignalRole::end},
    {SIGXFSZ, SignalRole::end},     {SIGVTALRM, SignalRole::end}, {SIGPROF, SignalRole::end},
    {SIGWINCH, SignalRole::resize}, {SIGIO, SignalRole::end},     {SIGPWR, SignalRole::end},
    {SIGSYS, SignalRole::end},
};

constexpr int signalSlots = 65;  // numbers 1 to 64

// All the handlers share.
struct Shared {
  std::array<struct sigaction, signalSlots> previous{};
  std::array<bool, signalSlots> installed{};
  // The hand-back in two slots as well, filled and switched as the cursor's
  // are: a signal that comes while it is armed again finds the whole of the
  // one before, never none.
  struct Modes {
    static constexpr std::size_t resetCapacity = 1024;
    char reset[resetCapacity]{};
    std::size_t resetLength = 0;
    termios inputModes{};
    termios outputModes{};
    bool outputApart = false;
  };
  Modes handBack[2]{};
  // Where the cursor goes after the reset, in two slots: the main line
  // fills the one not in use and then switches, so that a handler always
  // finds a whole one.
  static constexpr std::size_t cursorCapacity = 32;
  char cursor[2][cursorCapacity]{};
  std::size_t cursorLength[2]{};
};
Shared shared;
volatile std::sig_atomic_t armed = 0;
volatile std::sig_atomic_t cursorSlot = 0;
volatile std::sig_atomic_t handBackSlot = 0;
volatile std::sig_atomic_t writingNow = 0;
volatile std::sig_atomic_t stopNoted = 0;
volatile std::sig_atomic_t resumeNoted = 0;
volatile std::sig_atomic_t resizeNoted = 0;
// Whether a guard lives; the main line's alone, never a handler's.
bool guardLives = false;

// The hand-back waits this long at most for a terminal that reads slowly.
constexpr long handBackWaitNanoseconds = 250'000'000;
// Cancels a sequence cut short, so that the reset is read as it stands.
constexpr char cancel = '\x18';

long nanosecondsSince(const timespec& start) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1'000'000'000L + (now.tv_nsec - start.tv_nsec);
}

// Writes without blocking, waiting for room a short while at most; the
// file's flags are shared with the shell, so they go back as they were.
void writeBounded(const char* bytes, std::size_t length, const timespec& start) {
  const int flags = fcntl(STDOUT_FILENO, F_GETFL);
  if (flags != -1) {
    fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
  }
  while (length > 0) {
    const ssize_t written = write(STDOUT_FILENO, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno != EAGAIN && errno != EINTR) {
      break;
    }
    const long left = handBackWaitNanoseconds - nanosecondsSince(start);
    if (left <= 0) {
      break;
    }
    pollfd output{STDOUT_FILENO, POLLOUT, 0};
    poll(&output, 1, static_cast<int>(left / 1'000'000 + 1));
  }
  if (flags != -1) {
    fcntl(STDOUT_FILENO, F_SETFL, flags);
  }
}

// A background job leaves the modes to the shell that holds the terminal.
bool inForeground(int fd) {
  const pid_t foreground = tcgetpgrp(fd);
  return foreground == -1 || foreground == getpgrp();
}

// Async-signal-safe only. TCSANOW: waiting for output to drain could wait
// for ever.
void handBack() {
  if (armed == 0) {
    return;
  }
  armed = 0;
  const int savedErrno = errno;
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  if (writingNow != 0) {
    writeBounded(&cancel, 1, start);
  }
  const Shared::Modes& modes = shared.handBack[static_cast<std::size_t>(handBackSlot)];
  writeBounded(modes.reset, modes.resetLength, start);
  const auto slot = static_cast<std::size_t>(cursorSlot);
  writeBounded(shared.cursor[slot], shared.cursorLength[slot], start);
  if (inForeground(STDIN_FILENO)) {
    tcsetattr(STDIN_FILENO, TCSANOW, &modes.inputModes);
  }
  if (modes.outputApart && inForeground(STDOUT_FILENO)) {
    tcsetattr(STDOUT_FILENO, TCSANOW, &modes.outputModes);
  }
  errno = savedErrno;
}

void unblock(int signal) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// Async-signal-safe.
void raiseWithDefault(int signal) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  unblock(signal);
  raise(signal);
}

void endBySignal(int signal, siginfo_t*, void*) {
  handBack();
  raiseWithDefault(signal);
}

// A signal sent by someone is raised again at once; a real fault recurs when
// the handler returns, now with the previous action.
void endAfterCrash(int signal, siginfo_t* info, void*) {
  handBack();
  sigaction(signal, &shared.previous[static_cast<std::size_t>(signal)], nullptr);
  if (info == nullptr || info->si_code <= 0) {
    unblock(signal);
    raise(signal);
  }
}

// Whether the flag was set, clearing it.
bool takeNote(volatile std::sig_atomic_t& flag) {
  const bool noted = flag != 0;
  flag = 0;
  return noted;
}

void noteStop(int) { stopNoted = 1; }
// A job continued in the background would finish the update it was stopped
// in over the shell's prompt: the whole job stops again at once, as the
// kernel stops it at its next change of the modes, until the shell brings it
// to the foreground. An orphaned job's stop is discarded, so it cannot hang.
void noteResume(int) {
  resumeNoted = 1;
  if (!inForeground(STDOUT_FILENO)) {
    kill(0, SIGTTOU);
  }
}
void noteResize(int) { resizeNoted = 1; }

void install(int signal, SignalRole role) {
  struct sigaction previous {};
  if (signal <= 0 || signal >= signalSlots || sigaction(signal, nullptr, &previous) != 0) {
    return;
  }
  const bool ignored = (previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN;
  // nohup's ignored SIGHUP, or a stop ignored where nothing could continue
  // the process, stays ignored.
  if (ignored && role != SignalRole::crash && role != SignalRole::resize && role != SignalRole::resume) {
    return;
  }
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  switch (role) {
    case SignalRole::end:
    case SignalRole::crash:
      action.sa_sigaction = role == SignalRole::end ? endBySignal : endAfterCrash;
      action.sa_flags = SA_SIGINFO;
      // One hand-back at a time; a background job's write must not stop it.
      sigfillset(&action.sa_mask);
      break;
    case SignalRole::stop:
      action.sa_handler = noteStop;
      break;
    case SignalRole::resume:
      action.sa_handler = noteResume;
      break;
    case SignalRole::resize:
      action.sa_handler = noteResize;
      break;
  }
  // No SA_RESTART: a signal cuts a wait for keys short.
  sigaction(signal, &action, nullptr);
  shared.previous[static_cast<std::size_t>(signal)] = previous;
  shared.installed[static_cast<std::size_t>(signal)] = true;
}

}  // namespace

void endBy(int signal) {
  raiseWithDefault(signal);
  _exit(128 + signal);
}

SignalGuard::SignalGuard() {
  if (guardLives) {
    throw std::logic_error("a second SignalGuard while one lives");
  }
  guardLives = true;
  armed = 0;
  shared.cursorLength[0] = shared.cursorLength[1] = 0;
  stopNoted = 0;
  resumeNoted = 0;
  resizeNoted = 0;
  for (const SignalRule& rule : fixedRules) {
    install(rule.signal, rule.role);
  }
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    install(signal, SignalRole::end);
  }
}

SignalGuard::~SignalGuard() {
  armed = 0;
  for (int signal = signalSlots - 1; signal > 0; --signal) {
    const auto slot = static_cast<std::size_t>(signal);
    if (shared.installed[slot]) {
      sigaction(signal, &shared.previous[slot], nullptr);
      shared.installed[slot] = false;
    }
  }
  guardLives = false;
}

void SignalGuard::arm(const HandBack& handBack) {
  const auto next = static_cast<std::size_t>(1 - handBackSlot);
  Shared::Modes& modes = shared.handBack[next];
  modes.resetLength = std::min(handBack.reset.size(), Shared::Modes::resetCapacity);
  std::memcpy(modes.reset, handBack.reset.data(), modes.resetLength);
  modes.inputModes = handBack.inputModes;
  modes.outputApart = handBack.outputApart;
  modes.outputModes = handBack.outputModes;
  handBackSlot = static_cast<std::sig_atomic_t>(next);
  armed = 1;
}

void SignalGuard::placeCursor(std::string_view bytes) {
  const auto next = static_cast<std::size_t>(1 - cursorSlot);
  shared.cursorLength[next] = std::min(bytes.size(), Shared::cursorCapacity);
  std::memcpy(shared.cursor[next], bytes.data(), shared.cursorLength[next]);
  cursorSlot = static_cast<std::sig_atomic_t>(next);
}

void SignalGuard::disarm() { armed = 0; }

void SignalGuard::writing(bool inProgress) { writingNow = inProgress ? 1 : 0; }

bool SignalGuard::noted() const { return stopNoted != 0 || resumeNoted != 0 || resizeNoted != 0; }

sigset_t SignalGuard::notedSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  sigaddset(&set, SIGWINCH);
  return set;
}

bool SignalGuard::takeStop() { return takeNote(stopNoted); }

bool SignalGuard::takeResume() { return takeNote(resumeNoted); }

bool SignalGuard::takeResize() { return takeNote(resizeNoted); }

void SignalGuard::stopProcess() {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &fallback, &ours);
  unblock(SIGTSTP);
  // The whole process group, as the terminal would: a shell waits for the
  // job, not for this process.
  kill(0, SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
  stopNoted = 0;
}

}  // namespace sowpits
