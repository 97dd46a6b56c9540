// SPDX-License-Identifier: MIT
// How code page 437 codes and PC text colours look on a real terminal.
//
// Every code is one cell: a Unicode character in a UTF-8 locale, an ASCII
// look-alike in any other, so the layout never changes. Codes 1 to 31 and
// 127 show their graphic glyphs, never act as controls; 0 and 255 are blanks.
#pragma once

#include <cstdint>
#include <optional>

namespace sowpits {

// The Unicode character that shows a code.
char32_t glyphOf(std::uint8_t code);

// The printable ASCII character that stands in for a code where the locale
// cannot show Unicode.
char asciiGlyphOf(std::uint8_t code);

// The code a typed character enters, or nothing when code page 437 lacks it.
// The glyphs of codes 1 to 31 enter nothing: as codes they would act as the
// control keys (a typed ♪ would be Enter).
std::optional<std::uint8_t> typedCode(char32_t character);

// A PC text colour (0 to 15) as a terminal colour: bits 0 and 2 swap, since
// the PC counts blue, green, red and ANSI red, green, blue.
struct TerminalColor {
  short foreground = 7;
  short background = 0;
  bool bold = false;
  friend bool operator==(const TerminalColor&, const TerminalColor&) = default;
};

// Bright colours (8 to 15) are +8 on a terminal of 16 colours or more; with
// fewer, a bright foreground becomes bold and a bright background the dark one.
TerminalColor terminalColorOf(int pcForeground, int pcBackground, int terminalColors);

}  // namespace sowpits
