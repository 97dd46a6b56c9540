// SPDX-License-Identifier: MIT
// An in-memory terminal that tests script: keys arrive when the console next
// looks for them, and every wait that finds none moves the fake clock on.
//
// The console is idle when it waits for a key with nothing to do until one
// comes: two empty polls in a row, a line prompt, a key wait. That is the
// moment a script types as a person would; the console's short rests while
// the clock is read are not idle.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "console/terminal.h"
#include "tests/support/fake_clock.h"

namespace sowpits::testing {

// Thrown when the program waits for a key that the script never types, so a
// test fails instead of hanging.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the program waited for a key the script does not type") {}
};

class FakeTerminal final : public Terminal {
 public:
  explicit FakeTerminal(FakeClock& clock) : clock_(clock) {}

  // Each character becomes one key.
  void type(std::string_view characters);
  void press(const Key& key);
  void pressEscape();
  void send(const KeyEvent& event) { pending_.push_back(event); }

  // Runs after every present; a test may send keys from it to make them
  // arrive in the middle of the program's work.
  std::function<void(const Screen&)> onPresent;
  // Runs at every look for keys, idle or not, before onIdle.
  std::function<void()> onLook;
  // Runs whenever the console goes idle. Keys it sends arrive in that same
  // look, so a script can put an empty poll between two keys.
  std::function<void()> onIdle;

  void present(const Screen& screen, TextCursor cursor) override;
  // Hands over keys up to the room given; with no room, everything pending,
  // as a terminal reading a piece behind a full queue would.
  void collectKeys(std::vector<KeyEvent>& events, std::chrono::milliseconds wait, std::size_t room) override;
  void beep() override { ++beeps; }
  bool screenShown() const override { return shown; }
  void anyKeyEnds() override { anyKeyEndsSaid = true; }

  int presents = 0;
  int beeps = 0;
  int emptyWaits = 0;  // waits longer than a look that found no key
  int idleWaits = 0;   // those of emptyWaits that the console spent idle
  TextCursor cursor;
  // Whether the screen is on view: a test hides it as a notice would.
  bool shown = true;
  bool anyKeyEndsSaid = false;

  // Waits in a row with nothing to deliver before the script counts as spent.
  int patience = 100000;

 private:
  FakeClock& clock_;
  std::deque<KeyEvent> pending_;
  int fruitlessWaits_ = 0;
};

}  // namespace sowpits::testing
