// SPDX-License-Identifier: MIT
#include "bench/scripted_terminal.h"

#include <utility>

namespace sowpits::bench {

void typeFromScript(testing::FakeTerminal& terminal, std::function<std::optional<Delivery>()> nextDelivery) {
  terminal.onIdle = [&terminal, next = std::move(nextDelivery)] {
    std::optional<Delivery> delivery = next();
    if (!delivery) {
      throw ScriptDone{};
    }
    for (const KeyEvent& event : delivery->events) {
      terminal.send(event);
    }
    if (delivery->last) {
      // These keys still arrive in this look; the next one ends the run.
      terminal.onLook = [] { throw ScriptDone{}; };
    }
  };
}

}  // namespace sowpits::bench
