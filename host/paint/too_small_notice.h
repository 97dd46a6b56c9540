// SPDX-License-Identifier: MIT
// What a terminal too small for the game shows instead of it: the size the
// game needs and the size it has, what to do, and how to leave from where
// the game stands. Plain text; the host draws it.
//
// Every line is true in the state and at the size it is made for: the word
// about terminals that open one row short only at 80 x 24, and the way out
// that works where the game stands (Ctrl+C while a line is typed, where Esc
// waits for the line's end; any key after a break). The paragraphs come
// most important first, folded at spaces to the window's width and never
// cut inside a word: where a paragraph's words do not fit, a shorter form
// stands in, or none. Blank lines part them where the window has the rows,
// and what the window cannot hold is left off at the bottom.
#pragma once

#include <string>
#include <vector>

#include "host/keys/keys_behind_notice.h"

namespace sowpits {

// The notice for a terminal of `columns` x `rows` cells, in a window that
// shows `width` x `height` of them, where the game leaves by `leaveBy`. At
// most `height` lines, none longer than `width`.
std::vector<std::string> tooSmallNotice(LeaveBy leaveBy, int columns, int rows, int width, int height);

}  // namespace sowpits
