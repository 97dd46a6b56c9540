// SPDX-License-Identifier: MIT
// makeMove: the pure move of game/model/rules.h on the game record, drawn as
// it is sown.
#include "game/play/make_move.h"

#include <cassert>

#include "game/model/rules.h"
#include "game/play/board_screen.h"

namespace sowpits {

bool makeMove(Console& console, GameState& state, const SowingPace& pace) {
  const bool followed = pace.stepSeconds > 0.0;
  const auto holdStep = [&] {
    if (followed) {
      console.holdScreen(pace.stepSeconds, pace.keys);
    }
  };
  const MoveOutcome outcome =
      sowPit(state.board, state.side, selectedPit(state.side, state.cursorPosition), [&](SowingStep step) {
        // The two players' game draws no step of its own for a capture.
        if (step == SowingStep::capture && !followed) {
          return;
        }
        if (step != SowingStep::emptied) {
          holdStep();
        }
        drawNumbers(console, state);
      });
  if (!outcome.moved) {
    return false;
  }
  // The last seed or the capture stays on view before the sweep or the turn
  // changes the screen.
  holdStep();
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
