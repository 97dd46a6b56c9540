// SPDX-License-Identifier: MIT
// How code page 437 codes look on a real terminal.
//
// Every code is one cell: a Unicode character in a UTF-8 locale, an ASCII
// look-alike in any other or where the terminal draws the code page's glyphs
// two cells wide (host/queries/glyph_width.h), so the layout never changes.
// Codes 1 to 31 and 127 show their graphic glyphs, never act as controls; 0
// and 255 are blanks.
#pragma once

#include <cstdint>
#include <optional>

namespace sowpits {

// The Unicode character that shows a code.
char32_t glyphOf(std::uint8_t code);

// The printable ASCII character that stands in for a code where the locale
// cannot show Unicode, or the terminal draws its glyph two cells wide.
char asciiGlyphOf(std::uint8_t code);

// The code a typed character enters, or nothing when code page 437 lacks it.
// The glyphs of codes 1 to 31 enter nothing: as codes they would act as the
// control keys (a typed ♪ would be Enter).
std::optional<std::uint8_t> typedCode(char32_t character);

}  // namespace sowpits
