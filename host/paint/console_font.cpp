// SPDX-License-Identifier: MIT
#include "host/paint/console_font.h"

#include <algorithm>

#include "host/paint/glyphs.h"

namespace sowpits {

namespace {

// Decides, for the Linux console, which cell codes must be drawn in ASCII, by looking up each
// code's glyph in the characters the font lists.
constexpr char32_t firstNonAscii = 0x80;

}  // namespace

bool isLinuxConsole(std::string_view terminalType) {
  return terminalType == "linux" || terminalType.starts_with("linux-");
}

LookAlikes lookAlikesFor(const std::vector<char32_t>& fontMap) {
  // A sorted copy, as binary_search needs order; an empty map marks every non-ASCII glyph as
  // lacking.
  std::vector<char32_t> listed = fontMap;
  std::sort(listed.begin(), listed.end());
  LookAlikes lookAlikes{};
  for (std::size_t code = 0; code < lookAlikes.size(); ++code) {
    const char32_t glyph = glyphOf(static_cast<std::uint8_t>(code));
    lookAlikes[code] = glyph >= firstNonAscii && !std::binary_search(listed.begin(), listed.end(), glyph);
  }
  return lookAlikes;
}

}  // namespace sowpits
