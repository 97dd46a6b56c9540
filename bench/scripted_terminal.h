// SPDX-License-Identifier: MIT
// In-memory terminals for measuring the game: one that shows nothing and
// types nothing, and the tests' fake terminal made to type what a script gives
// it each time the console goes idle. Both cost no more than the console
// itself.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "console/terminal.h"
#include "tests/support/fake_terminal.h"

namespace sowpits::bench {

class NullTerminal final : public Terminal {
 public:
  void present(const Screen&, TextCursor) override {}
  void collectKeys(std::vector<KeyEvent>&, std::chrono::milliseconds, std::size_t) override {}
  void beep() override {}
};

// Thrown when the script has nothing more to type.
struct ScriptDone {};

// The keys that arrive together when the console next goes idle; after a last
// one the console's next look for keys of any kind ends the run.
struct Delivery {
  std::vector<KeyEvent> events;
  bool last = false;
};

// Makes the terminal type what nextDelivery gives at each idle wait (a line
// prompt, a key wait, or a key loop that keeps finding nothing); nothing ends
// the run (ScriptDone). Shorter waits move the fake clock on, as ever.
void typeFromScript(testing::FakeTerminal& terminal, std::function<std::optional<Delivery>()> nextDelivery);

}  // namespace sowpits::bench
