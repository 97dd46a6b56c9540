// SPDX-License-Identifier: MIT
#include "tests/support/fake_terminal.h"

namespace sowpits::testing {

using std::chrono::milliseconds;

namespace {

// Only a wait with no limit of its own is the console having nothing to do:
// every shorter one has an end the console is waiting for.
bool isIdle(milliseconds wait) { return wait == Terminal::untilInput; }

}  // namespace

void FakeTerminal::type(std::string_view characters) {
  for (char c : characters) {
    press(Key(1, c));
  }
}

void FakeTerminal::press(const Key& key) { pending_.push_back(KeyEvent{KeyEvent::Kind::key, key}); }

void FakeTerminal::pressEscape() { pending_.push_back(KeyEvent{KeyEvent::Kind::escape, {}}); }

void FakeTerminal::present(const Screen& screen, TextCursor presented) {
  ++presents;
  cursor = presented;
  if (onPresent) {
    onPresent(screen);
  }
}

void FakeTerminal::collectKeys(std::vector<KeyEvent>& events, milliseconds wait, std::size_t room) {
  const bool idle = isIdle(wait);
  if (onLook) {
    onLook();
  }
  if (idle && onIdle) {
    onIdle();
  }
  if (pending_.empty()) {
    if (wait.count() > 0) {
      ++emptyWaits;
      // An idle wait ends with nothing only where a resize or a signal would
      // end it: the clock has nowhere to go.
      if (idle) {
        ++idleWaits;
      } else {
        clock_.advance(wait);
      }
      if (++fruitlessWaits_ > patience) {
        throw ScriptExhausted{};
      }
    }
    return;
  }
  fruitlessWaits_ = 0;
  std::size_t keys = 0;
  while (!pending_.empty() && (room == 0 || keys < room || pending_.front().kind == KeyEvent::Kind::escape)) {
    keys += pending_.front().kind == KeyEvent::Kind::escape ? 0U : 1U;
    events.push_back(std::move(pending_.front()));
    pending_.pop_front();
  }
}

}  // namespace sowpits::testing
