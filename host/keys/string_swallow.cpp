// SPDX-License-Identifier: MIT
#include "host/keys/string_swallow.h"

#include <algorithm>
#include <utility>

#include "host/keys/utf8.h"

namespace sowpits {

namespace {

// Each string starts with open, which resets all state, and feed then takes its bytes until one
// closes it; breakOff closes it when input stops.
constexpr unsigned char escapeByte = 0x1B;
constexpr unsigned char bell = 0x07;
constexpr unsigned char firstHighByte = 0x80;
constexpr char32_t c1St = 0x9C;  // the string terminator, ESC \ in 7 bits

}  // namespace

void StringSwallow::open(bool deviceControl, std::optional<KeyEvent> ending) {
  *this = StringSwallow{};
  open_ = true;
  deviceControl_ = deviceControl;
  ending_ = std::move(ending);
}

StringSwallow::Fed StringSwallow::feed(unsigned char byte, const std::optional<EightBitSet>& eightBitSet) {
  // Checked before anything else, so even a BEL or second ESC here breaks the string off.
  if (afterEscape_) {
    afterEscape_ = false;
    open_ = false;
    return byte == '\\' ? Fed::terminated : Fed::brokenOff;
  }
  if (byte == bell) {
    open_ = false;
    return Fed::ended;
  }
  if (byte == escapeByte) {
    afterEscape_ = true;
    return Fed::inside;
  }
  if (kept_ < start_.size()) {
    start_[kept_] = static_cast<char>(byte);
  }
  // Stops at 65, one past the buffer, which marks the body as too long.
  kept_ = std::min(kept_ + 1, start_.size() + 1);
  if (eightBitSet) {
    open_ = byte < firstHighByte || (*eightBitSet)[byte - firstHighByte] != c1St;
  } else if (continuationBytes_ > 0 && (byte & 0xC0U) == 0x80U) {
    // C2 9C builds 0x9C and ends the string, while E2 80 9C builds 0x201C and does not.
    character_ = (character_ << 6) | (byte & 0x3FU);
    open_ = --continuationBytes_ > 0 || character_ != c1St;
  } else {
    continuationBytes_ = continuationsAfter(byte);
    character_ = byte & 0x1FU;
    open_ = byte != c1St;
  }
  return open_ ? Fed::inside : Fed::ended;
}

std::optional<KeyEvent> StringSwallow::breakOff() {
  open_ = false;
  return std::exchange(ending_, std::nullopt);
}

std::optional<std::string_view> StringSwallow::deviceControlStart() const {
  if (!deviceControl_ || kept_ > start_.size()) {
    return std::nullopt;
  }
  // The view points into this object, so the next open or feed may change it.
  return std::string_view(start_.data(), kept_);
}

}  // namespace sowpits
