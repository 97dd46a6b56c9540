// SPDX-License-Identifier: MIT
// The board screen's drawing: every write goes through the console at the
// cells of game/play/layout.h.
#include "game/play/board_screen.h"

#include <array>

#include "game/play/layout.h"

namespace sowpits {

using namespace layout;

namespace {

constexpr std::array<int, hollowCount> drawOrder{0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, storeOfPlayer1, storeOfPlayer2};

}  // namespace

Position hollowPosition(int index) {
  if (index == storeOfPlayer1) {
    return {storeRow, player1StoreColumn};
  }
  if (index == storeOfPlayer2) {
    return {storeRow, player2StoreColumn};
  }
  if (index < storeOfPlayer1) {
    return {player1PitRow, rightmostPitColumn - pitSpacing * (index - firstPitOfPlayer1)};
  }
  return {player2PitRow, leftmostPitColumn + pitSpacing * (index - firstPitOfPlayer2)};
}

void drawTitle(Console& console, std::string_view title) {
  // A blank row, then the title on titleRow.
  console.setPosition(titleRow - 1, 1);
  console.printText(" ", true);
  console.printText(title, true);
  console.printText(underlineLine, true);
}

void drawNumbers(Console& console, const GameState& state) {
  for (int index : drawOrder) {
    const Position at = hollowPosition(index);
    console.setPosition(at.row, at.column);
    console.printNumber(seeds(state.board, index), false);
    // The extra blank wipes the second digit a count leaves when it drops below 10.
    console.printText(" ", true);
  }
}

void drawCursor(Console& console, const GameState& state) {
  restCursorOnSelectedPit(console, state);
  for (int row = arrowAreaTopRow; row <= arrowAreaBottomRow; ++row) {
    console.setPosition(row, arrowAreaColumn);
    console.printText(arrowAreaBlanks, true);
  }
  const int column = arrowRightmostColumn - pitSpacing * state.cursorPosition;
  // The arrow grows from the middle row towards the mover's pits: up for
  // player 1 (Side -1), down for player 2 (Side +1).
  const PlayerNumber player = state.playerNumber();
  const int towardsMover = sideOf(player);
  console.setPosition(arrowMiddleRow, column);
  console.printCode(shaftCode, true);
  console.setPosition(arrowMiddleRow + towardsMover, column);
  console.printCode(shaftCode, true);
  console.setPosition(arrowMiddleRow + 2 * towardsMover, column);
  console.printCode(arrowHeadBase + player, true);
}

void restCursorOnSelectedPit(Console& console, const GameState& state) {
  const Position count = hollowPosition(selectedPit(state.side, state.cursorPosition));
  // The number form's sign position comes first.
  console.restCursor(count.row, count.column + 1);
}

}  // namespace sowpits
