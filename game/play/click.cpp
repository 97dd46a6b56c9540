// SPDX-License-Identifier: MIT
#include "game/play/click.h"

#include "game/play/board_screen.h"

namespace sowpits {

namespace {

// A pit's cells around its sign position: a count takes two digits at most,
// and two cells each side of them still point at it, which leaves four cells
// between one pit's cells and the next (layout::pitSpacing apart).
constexpr int cellsBeforeSign = 1;
constexpr int cellsAfterSign = 4;
static_assert(cellsBeforeSign + cellsAfterSign < layout::pitSpacing);

constexpr int lastPit = storeOfPlayer2 - 1;

}  // namespace

std::optional<int> pitAtCell(Position cell) {
  for (int pit = firstPitOfPlayer1; pit <= lastPit; ++pit) {
    if (pit == storeOfPlayer1) {
      continue;
    }
    const Position count = hollowPosition(pit);
    if (cell.row == count.row && cell.column >= count.column - cellsBeforeSign &&
        cell.column <= count.column + cellsAfterSign) {
      return pit;
    }
  }
  return std::nullopt;
}

bool aimAtClickedPit(Console& console, GameState& state, Position cell) {
  const std::optional<int> pit = pitAtCell(cell);
  if (!pit || *pit < firstOwnPit(state.side) || *pit >= ownStore(state.side) || seeds(state.board, *pit) == 0) {
    return false;
  }
  const CursorPosition target = cursorOfPit(state.side, *pit);
  while (state.cursorPosition != target) {
    state.cursorPosition += state.cursorPosition < target ? 1 : -1;
    drawCursor(console, state);
  }
  return true;
}

}  // namespace sowpits
