// SPDX-License-Identifier: MIT
#include "console/keyboard.h"

#include <utility>

namespace sowpits {

bool KeyQueue::push(Key key) {
  if (keys_.size() >= capacity) {
    return false;
  }
  keys_.push_back(std::move(key));
  return true;
}

Key KeyQueue::pop() {
  if (keys_.empty()) {
    return {};
  }
  Key key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void EscapeTrap::arm(std::function<void()> handler) { handler_ = std::move(handler); }

void EscapeTrap::record() {
  // A press before the trap is armed, or after it has fired, means nothing.
  if (handler_ && !fired_) {
    recorded_ = true;
  }
}

void EscapeTrap::check() {
  if (!recorded_ || fired_) {
    return;
  }
  fired_ = true;
  recorded_ = false;
  handler_();
}

}  // namespace sowpits
