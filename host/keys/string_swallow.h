// SPDX-License-Identifier: MIT
// The strings that are no key (OSC, DCS, APC, PM and SOS, 7-bit or 8-bit),
// swallowed byte by byte as they come, up to BEL or ST, without being kept:
// only the first bytes of a DCS, enough for the answers that are one.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "console/keyboard.h"
#include "host/keys/eight_bit_set.h"

namespace sowpits {

class StringSwallow {
 public:
  // How a byte left the string.
  enum class Fed {
    inside,      // swallowed, the string goes on
    ended,       // the string's last byte (BEL or an 8-bit ST)
    terminated,  // ESC \ ended it
    brokenOff,   // an ESC that is no terminator ended it: ESC and this byte begin what follows
  };

  // A string begins: `ending` is the key it ends as if it stops arriving.
  void open(bool deviceControl, std::optional<KeyEvent> ending);
  bool isOpen() const { return open_; }
  // In the input's 8-bit set, if any; without one the body may be UTF-8
  // text, whose continuation bytes include the 8-bit ST.
  Fed feed(unsigned char byte, const std::optional<EightBitSet>& eightBitSet);
  // It stopped arriving: closed, and the key it ends as, if any.
  std::optional<KeyEvent> breakOff();

  // The body's start, for a DCS that ended in ESC \; nothing for any other
  // string, or one too long to be the answer.
  std::optional<std::string_view> deviceControlStart() const;

 private:
  bool open_ = false;
  bool deviceControl_ = false;
  std::optional<KeyEvent> ending_;
  bool afterEscape_ = false;
  int continuationBytes_ = 0;  // of a UTF-8 character, which may be ST
  char32_t character_ = 0;
  std::array<char, 64> start_{};
  std::size_t kept_ = 0;  // up to one past start_'s size
};

}  // namespace sowpits
