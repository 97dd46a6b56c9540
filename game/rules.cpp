// SPDX-License-Identifier: MIT
// makeMove step by step: choose, take, sow with the skip, capture, turn, the
// end test and its sweep, redraw.
#include "game/rules.h"

#include <cassert>

#include "game/board_screen.h"

namespace sowpits {

bool makeMove(Console& console, GameState& state) {
  Board& board = state.board;
  const int chosen = selectedPit(state.side, state.cursorPosition);
  const int inHand = seeds(board, chosen);
  if (inHand == 0) {
    return false;
  }
  // Emptied before sowing, so a lap of 13 seeds that ends back here finds the pit bare and can
  // capture.
  seeds(board, chosen) = 0;
  drawNumbers(console, state);

  const int skipped = skippedStore(state.side);
  int skipCount = 0;
  int landed = chosen;
  for (int i = 1; i <= inHand; ++i) {
    // A seed that falls on the skipped store is taken back and tried one hollow further; skipCount
    // keeps that shift for the seeds after it. Eight seeds from pit 5 reach 6 to 12, then 13 is
    // passed over and the last lands in 0.
    for (;;) {
      landed = (chosen + i + skipCount) % hollowCount;
      ++seeds(board, landed);
      if (landed != skipped) {
        break;
      }
      --seeds(board, landed);
      ++skipCount;
    }
    drawNumbers(console, state);
  }

  const int rowStart = firstOwnPit(state.side);
  const int store = ownStore(state.side);
  // A count of 1 means the hollow was empty before the last seed. Offsets 0 to 5 keep the capture
  // to the mover's own pits. It happens even when the facing pit is empty, banking just the
  // landing seed.
  if (seeds(board, landed) == 1 && -1 < landed - rowStart && landed - rowStart < pitsPerRow) {
    seeds(board, landed) = 0;
    const int facing = facingPit(landed);
    seeds(board, store) = static_cast<std::int16_t>(seeds(board, store) + seeds(board, facing) + 1);
    seeds(board, facing) = 0;
  }

  if (landed != store) {
    state.side = -state.side;
  }
  state.playerNumber = playerOf(state.side);

  // Counted after the capture, which can itself empty a row.
  const int player1Row = rowSeeds(board, 1);
  const int player2Row = rowSeeds(board, 2);
  if (player1Row == 0 || player2Row == 0) {
    // At least one sum is 0, so the seeds left go to their row's owner.
    seeds(board, storeOfPlayer1) = static_cast<std::int16_t>(seeds(board, storeOfPlayer1) + player1Row);
    seeds(board, storeOfPlayer2) = static_cast<std::int16_t>(seeds(board, storeOfPlayer2) + player2Row);
    clearPits(board);
  }

  drawCursor(console, state);
  drawNumbers(console, state);
  const bool roundOver = seeds(board, storeOfPlayer1) + seeds(board, storeOfPlayer2) == totalSeeds;
  assert(brokenInvariant(state, !roundOver).empty());
  return roundOver;
}

void clearPits(Board& board) {
  for (int index = 0; index < hollowCount; ++index) {
    if (index != storeOfPlayer1 && index != storeOfPlayer2) {
      seeds(board, index) = 0;
    }
  }
}

}  // namespace sowpits
