// SPDX-License-Identifier: MIT
#include "host/paint/glyphs.h"

#include "glyphs_table.h"  // made from glyphs.json at build time

namespace sowpits {

namespace {

constexpr std::uint8_t firstPrintable = 32;
constexpr std::uint8_t noBreakSpaceCode = 255;

}  // namespace

char32_t glyphOf(std::uint8_t code) { return glyphs_table::unicode[code]; }

char asciiGlyphOf(std::uint8_t code) { return glyphs_table::ascii[code]; }

std::optional<std::uint8_t> typedCode(char32_t character) {
  // The no-break space is code 255's own character; its glyph is a blank.
  if (character == U'\u00A0') {
    return noBreakSpaceCode;
  }
  for (int code = firstPrintable; code < noBreakSpaceCode; ++code) {
    if (glyphs_table::unicode[static_cast<std::size_t>(code)] == character) {
      return static_cast<std::uint8_t>(code);
    }
  }
  return std::nullopt;
}

}  // namespace sowpits
