// SPDX-License-Identifier: MIT
// Keys from the input terminal: what it holds, read in bounded pieces and
// decoded, and the sleep until more comes.
//
// The game writes every few microseconds while it works, and a key taken a
// millisecond late is not felt: the terminal is asked at most once a
// millisecond, unless the caller has just slept for input.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "console/keyboard.h"
#include "host/keys/key_decoder.h"
#include "host/session/signals.h"
#include "host/tty/tty_input.h"

namespace sowpits {

class KeyPump {
 public:
  using Milliseconds = KeyDecoder::Milliseconds;

  static constexpr Milliseconds checkInterval{1};
  // Bytes decoded in one look for keys at most, so that a flood cannot hold
  // the program up.
  static constexpr std::size_t piece = TtyInput::capacity;

  KeyPump(int fd, KeyDecoder& decoder) : fd_(fd), input_(fd), decoder_(decoder) {}

  // Bytes already read come first, then what the tty holds: decoded into
  // events, up to `room` of them other than lone Esc presses (a bounded
  // piece when there is no room). `now` asks the tty even if it was asked
  // less than checkInterval before `at`. A hang-up or a failure is for the
  // caller to act on (failed leaves the reason in errno).
  enum class Input { open, hungUp, failed };
  Input take(std::vector<KeyEvent>& events, std::size_t room, bool now, Milliseconds at);

  // Sleeps until input comes, a signal `signals` notes arrives, or `limit`
  // has passed (no limit: only those). True when there may be something to
  // read. The noted signals are held off from the look at their notes until
  // the sleep begins, so that one arriving in between still cuts it short.
  bool wait(std::optional<Milliseconds> limit, const SignalGuard& signals);

 private:
  int fd_;
  TtyInput input_;
  KeyDecoder& decoder_;
  Milliseconds nextCheck_{0};
};

// Whether the event is a key rather than a lone Esc press, which counts
// against no room.
bool isKeyEvent(const KeyEvent& event);

}  // namespace sowpits
