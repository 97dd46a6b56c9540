// SPDX-License-Identifier: MIT
#include "host/tty/key_pump.h"

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <ctime>

namespace sowpits {

// Brings terminal input through the decoder into events, and sleeps when there is none. Both take
// and wait look first at the bytes already read: take decodes them before it reads more, and wait
// does not sleep while they remain.
bool isKeyEvent(const KeyEvent& event) { return event.kind != KeyEvent::Kind::escape; }

// What one read brings is decoded in one call, up to the room left.
KeyPump::Input KeyPump::take(std::vector<KeyEvent>& events, std::size_t room, bool now, Milliseconds at) {
  bool asked = false;
  std::size_t keys = 0;
  std::size_t decoded = 0;
  while (decoded < piece && (room == 0 || keys < room)) {
    if (input_.pending().empty()) {
      // At most one read in a call, even with `now`.
      if (asked || (!now && at < nextCheck_)) {
        return Input::open;
      }
      asked = true;
      nextCheck_ = at + checkInterval;
      switch (input_.fill()) {
        case TtyInput::Read::nothing:
          return Input::open;
        case TtyInput::Read::bytes:
          break;
        case TtyInput::Read::hungUp:
          return Input::hungUp;
        case TtyInput::Read::failed:
          return Input::failed;
      }
    }
    // `events` may hold earlier ones; only those this feed adds count against the room.
    const std::size_t before = events.size();
    // The loop's condition keeps room - keys above 0, so a full room is never passed as the 0 that
    // stands for no room given.
    const std::size_t used =
        decoder_.feed(input_.pending().substr(0, piece - decoded), at, events, room == 0 ? 0 : room - keys);
    input_.take(used);
    decoded += used;
    keys += static_cast<std::size_t>(
        std::count_if(events.begin() + static_cast<std::ptrdiff_t>(before), events.end(), isKeyEvent));
  }
  return Input::open;
}

bool KeyPump::wait(std::optional<Milliseconds> limit, const SignalGuard& signals) {
  if (!input_.pending().empty()) {
    return true;
  }
  const sigset_t held = SignalGuard::notedSignals();
  sigset_t previous;
  // Blocked before the notes are looked at; ppoll restores the previous mask as it starts to wait,
  // so a signal held meanwhile interrupts it.
  sigprocmask(SIG_BLOCK, &held, &previous);
  bool ready = signals.noted();
  if (!ready) {
    pollfd input{fd_, POLLIN, 0};
    timespec timeout{};
    if (limit) {
      timeout.tv_sec = static_cast<time_t>(limit->count() / 1000);
      // 1500 ms becomes 1 s and 500000000 ns.
      timeout.tv_nsec = static_cast<long>(limit->count() % 1000 * 1000000);
    }
    ready = ppoll(&input, 1, limit ? &timeout : nullptr, &previous) > 0;
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return ready;
}

}  // namespace sowpits
