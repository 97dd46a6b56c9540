// SPDX-License-Identifier: MIT
// In-memory terminals for measuring the game: one that shows nothing and
// types nothing, and one that types what a script gives it each time the
// console waits for keys, moving the fake clock on at the shorter waits. Both
// cost no more than the console itself.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "console/terminal.h"
#include "tests/support/fake_clock.h"

namespace sowpits::bench {

class NullTerminal final : public Terminal {
 public:
  void present(const Screen&, TextCursor) override {}
  void collectKeys(std::vector<KeyEvent>&, std::chrono::milliseconds, std::size_t) override {}
  void beep() override {}
};

// Thrown when the script has nothing more to type.
struct ScriptDone {};

// The keys that arrive together when the console next waits; after a last
// one the console's next look for keys of any kind ends the run.
struct Delivery {
  std::vector<KeyEvent> events;
  bool last = false;
};

// The console waits for keys when it asks to wait for them untilInput:
// a line prompt, a key wait, or a key loop that keeps finding nothing. Only
// then does the script type; shorter waits move the clock on.
class ScriptedTerminal final : public Terminal {
 public:
  explicit ScriptedTerminal(testing::FakeClock& clock) : clock_(clock) {}

  // What arrives at a wait; nothing ends the run (ScriptDone).
  std::function<std::optional<Delivery>()> nextDelivery;
  std::function<void(const Screen&, TextCursor)> onPresent;

  void present(const Screen& screen, TextCursor cursor) override;
  void collectKeys(std::vector<KeyEvent>& events, std::chrono::milliseconds wait, std::size_t room) override;
  void beep() override {}

 private:
  testing::FakeClock& clock_;
  bool ended_ = false;
};

}  // namespace sowpits::bench
