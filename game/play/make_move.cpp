// SPDX-License-Identifier: MIT
// makeMove: the pure move of game/model/rules.h on the game record, drawn as
// it is sown.
#include "game/play/make_move.h"

#include <cassert>

#include "game/model/rules.h"
#include "game/play/board_screen.h"

namespace sowpits {

bool makeMove(Console& console, GameState& state) {
  const MoveOutcome outcome = sowPit(state.board, state.side, selectedPit(state.side, state.cursorPosition),
                                     [&] { drawNumbers(console, state); });
  if (!outcome.moved) {
    return false;
  }
  // The PlayerNumber follows, as it is derived from the Side.
  state.side = outcome.nextSide;
  drawCursor(console, state);
  drawNumbers(console, state);
  const bool roundOver = seeds(state.board, storeOfPlayer1) + seeds(state.board, storeOfPlayer2) == totalSeeds;
  assert(roundOver == outcome.roundOver);
  assert(brokenInvariant(state, !roundOver).empty());
  return roundOver;
}

}  // namespace sowpits
