// SPDX-License-Identifier: MIT
#include "console/keyboard.h"

#include <cassert>
#include <utility>

namespace sowpits {

namespace {

// Packs clicks into keys and unpacks them, bounds the type-ahead queue, and holds a recorded Esc
// until a check runs its handler.
constexpr std::size_t clickKeyLength = 4;

}  // namespace

Key clickKey(Position cell) {
  assert(cell.row >= 1 && cell.row <= screenRows && cell.column >= 1 && cell.column <= screenColumns);
  return Key{'\0', static_cast<char>(scanCode::click), static_cast<char>(cell.row), static_cast<char>(cell.column)};
}

// Ordinary scan keys are two bytes long and fail the length test, so key[1] to key[3] are read
// only when present. The unsigned cast matters because 241 is negative in a signed char.
std::optional<Position> clickedCell(const Key& key) {
  if (key.size() != clickKeyLength || key[0] != '\0' || static_cast<std::uint8_t>(key[1]) != scanCode::click) {
    return std::nullopt;
  }
  return Position{static_cast<unsigned char>(key[2]), static_cast<unsigned char>(key[3])};
}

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
  // Both flags change before the call, so a handler that throws or comes back to check() is not
  // run a second time.
  fired_ = true;
  recorded_ = false;
  handler_();
}

}  // namespace sowpits
