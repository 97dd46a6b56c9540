// SPDX-License-Identifier: MIT
// Whether code page 437's glyphs stand in one cell each on this terminal.
//
// The board's double line and arrows (codes 186, 24 and 25), like most of the
// code page's graphics, are of ambiguous width in Unicode: a terminal set up
// for East Asian text draws them two cells wide, and every row after one
// would shift. So at start the host writes one such glyph at column 1 of the
// cleared screen, asks the terminal where the cursor went (CSI 6 n) and
// erases the glyph at once; where it took two cells, or the locale itself
// gives a glyph another width than 1, the ASCII look-alikes stand in.
#pragma once

#include <optional>
#include <string>

namespace sowpits {

// The bytes that ask: a carriage return, the glyph, the cursor position
// query `askPosition` (terminfo's u7), a carriage return that takes the
// cursor back where it was, and `eraseLine` (terminfo's el), which leaves
// the row empty, not written: a terminal that keeps what a clear removes
// (tmux) keeps no written row. Without one, a blank covers the glyph.
// Answered by CSI row ; column R.
std::string widthProbe(const std::string& askPosition, const std::string& eraseLine);

// Whether the current locale (LC_CTYPE) gives every glyph one cell.
bool localeGivesOneCell();

// Whether the terminal's answer to the probe says its glyph took one cell:
// the cursor went on to column 2. No answer counts as one cell.
bool answerGivesOneCell(std::optional<int> answeredColumn);

}  // namespace sowpits
