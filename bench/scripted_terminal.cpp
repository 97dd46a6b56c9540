// SPDX-License-Identifier: MIT
#include "bench/scripted_terminal.h"

#include "console/console.h"

namespace sowpits::bench {

using std::chrono::milliseconds;

void ScriptedTerminal::present(const Screen& screen, TextCursor cursor) {
  if (onPresent) {
    onPresent(screen, cursor);
  }
}

void ScriptedTerminal::collectKeys(std::vector<KeyEvent>& events, milliseconds wait, std::size_t) {
  if (ended_) {
    throw ScriptDone{};
  }
  if (wait != Terminal::untilInput) {
    clock_.advance(wait);
    return;
  }
  std::optional<Delivery> delivery = nextDelivery ? nextDelivery() : std::nullopt;
  if (!delivery) {
    throw ScriptDone{};
  }
  events.insert(events.end(), delivery->events.begin(), delivery->events.end());
  ended_ = delivery->last;
}

}  // namespace sowpits::bench
