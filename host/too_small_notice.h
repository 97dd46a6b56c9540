// SPDX-License-Identifier: MIT
// What a terminal too small for the game shows instead of it: the size the
// game needs and the size it has, and how to leave from where the game
// stands. Plain text; the host draws it.
#pragma once

#include <string>
#include <vector>

namespace sowpits {

// The notice's lines for a terminal of `columns` x `rows` cells, each
// paragraph folded at spaces to `width` (a word longer than that is cut);
// `lineInput` when a line is being typed, which Ctrl+C leaves rather than
// Esc. All its lines, however few rows the window has.
std::vector<std::string> tooSmallNotice(bool lineInput, int columns, int rows, int width);

}  // namespace sowpits
