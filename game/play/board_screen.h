// SPDX-License-Identifier: MIT
// The board screen's three drawing operations (the title block, the 14 seed
// counts and the selection arrow) and where each count stands. Layout
// constants are in game/play/layout.h.
#pragma once

#include <string_view>

#include "console/console.h"
#include "game/model/state.h"
#include "game/play/layout.h"

namespace sowpits {

// Where a hollow's count begins (its blank sign position): row and column
// from 1, for board indices 0 to 13.
Position hollowPosition(int index);

// Rows 1 to 3, with `title` as row 2; leaves the output position at row 4,
// column 1.
void drawTitle(Console& console, std::string_view title = layout::titleLine);

// All 14 counts, changed or not: pits 0 to 5, pits 7 to 12, store 6, store 13.
void drawNumbers(Console& console, const GameState& state);

// Draws the selection arrow (the game's cursor, not the terminal's): blanks
// the arrow area, then draws the arrow of the player to move in the column of
// the selected pit. From then on the hidden terminal cursor rests as
// restCursorOnSelectedPit says.
void drawCursor(Console& console, const GameState& state);

// Rests the hidden cursor on the first digit of the selected pit's count, so
// that a screen reader reading at the cursor names the seeds "5" would sow.
void restCursorOnSelectedPit(Console& console, const GameState& state);

}  // namespace sowpits
