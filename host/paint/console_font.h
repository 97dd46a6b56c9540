// SPDX-License-Identifier: MIT
// Which glyphs the Linux console's loaded font can show.
//
// The console draws a character only if its font's Unicode map lists it;
// any other shows as the font's replacement glyph, often a blank or a
// question mark. Fonts made for Western text may lack the board's double
// line and arrows (║ ↑ ↓), so on the Linux console the host reads the map
// (host/tty/console_font_map.h) and draws the ASCII look-alike of every
// code whose glyph the font lacks. Where the map cannot be read (any other
// terminal), the glyphs stay.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace sowpits {

// For each code page 437 code, whether its glyph is drawn as the ASCII
// look-alike (host/paint/glyphs.h) rather than as its Unicode character.
using LookAlikes = std::array<bool, cellCodes>;

// Whether a terminal of this type is the Linux console: "linux" and its
// variants ("linux-16color", "linux-m1b", ...).
bool isLinuxConsole(std::string_view terminalType);

// The codes whose glyphs a font with this Unicode map (the characters it
// lists) lacks. ASCII is always drawn: the console falls back on the font's
// own glyphs there.
LookAlikes lookAlikesFor(const std::vector<char32_t>& fontMap);

}  // namespace sowpits
