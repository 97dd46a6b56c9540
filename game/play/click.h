// SPDX-License-Identifier: MIT
// A click on the board screen (console/keyboard.h): on a pit of the player
// to move that holds seeds, it plays that pit as the keys would, the arrow
// stepping there one pit at a time and the pit then sown as "5" sows it. A pit's cells are
// those of its count and the blanks beside it: from the cell before its sign
// position to the second cell after its digits (rows and columns from 1).
#pragma once

#include <optional>

#include "console/console.h"
#include "game/model/state.h"

namespace sowpits {

// The pit (board index 0 to 5 or 7 to 12) whose cells hold `cell`; nothing
// for a store or any other cell.
std::optional<int> pitAtCell(Position cell);

// Steps the arrow onto the mover's pit under the clicked cell, if it holds
// seeds, and returns whether it did: the pit is then to be sown. A click
// anywhere else changes and draws nothing.
bool aimAtClickedPit(Console& console, GameState& state, Position cell);

}  // namespace sowpits
