// SPDX-License-Identifier: MIT
#include "host/keys/utf8.h"

namespace sowpits {

// Decodes one multi-byte UTF-8 character: the lead byte gives its size, then each following byte
// is range-checked and adds six bits. Bytes are judged in order, so a wrong one makes the result
// invalid even when later ones have not arrived.
int continuationsAfter(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) {
    return 1;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    return 2;
  }
  return lead >= 0xF0 && lead <= 0xF4 ? 3 : 0;
}

Utf8 readUtf8(std::string_view bytes) {
  // `bytes` must hold at least one byte: its size is not checked until the loop.
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const int continuations = continuationsAfter(lead);
  // ASCII ends here too: 'A' comes back invalid with length 1, like a stray continuation byte.
  if (continuations == 0) {
    return {};
  }
  const auto length = static_cast<std::size_t>(continuations) + 1;
  // The range of the second byte, narrowed against overlong forms,
  // surrogates and values past U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  char32_t character = 0;
  switch (continuations) {
    case 1:
      character = lead & 0x1Fu;
      break;
    case 2:
      character = lead & 0x0Fu;
      low = lead == 0xE0 ? 0xA0 : low;
      high = lead == 0xED ? 0x9F : high;
      break;
    default:
      character = lead & 0x07u;
      low = lead == 0xF0 ? 0x90 : low;
      high = lead == 0xF4 ? 0x8F : high;
      break;
  }
  for (std::size_t index = 1; index < length; ++index) {
    if (index >= bytes.size()) {
      // E2 82 alone gives length 2, the bytes present, not the 3 needed.
      return {Utf8::Status::incomplete, 0, index};
    }
    const auto next = static_cast<unsigned char>(bytes[index]);
    const unsigned char min = index == 1 ? low : 0x80;
    const unsigned char max = index == 1 ? high : 0xBF;
    if (next < min || next > max) {
      return {};
    }
    character = (character << 6) | (next & 0x3Fu);
  }
  return {Utf8::Status::complete, character, length};
}

}  // namespace sowpits
