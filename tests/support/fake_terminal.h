// SPDX-License-Identifier: MIT
// An in-memory terminal that tests script: keys arrive when the console next
// looks for them, and every wait that finds none moves the fake clock on.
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

  void present(const Screen& screen, TextCursor cursor) override;
  // Hands over keys up to the room given; with no room, everything pending,
  // as a terminal reading a piece behind a full queue would.
  void collectKeys(std::vector<KeyEvent>& events, std::chrono::milliseconds wait, std::size_t room) override;
  void beep() override { ++beeps; }

  int presents = 0;
  int beeps = 0;
  int idleWaits = 0;
  int untimedWaits = 0;  // those of idleWaits with no limit of their own
  TextCursor cursor;

  // Waits in a row with nothing to deliver before the script counts as spent.
  int patience = 100000;

 private:
  FakeClock& clock_;
  std::deque<KeyEvent> pending_;
  int fruitlessWaits_ = 0;
};

}  // namespace sowpits::testing
