// SPDX-License-Identifier: MIT
// The computer's turn: the arrow already shows that it is the computer's
// move while it thinks; the search looks at the keyboard between slices of a
// few thousand positions, so Esc, Ctrl+Z, resizes and signals are served
// while it thinks.
#include "game/play/computer_turn.h"

#include <utility>

#include "console/clock.h"
#include "game/play/board_screen.h"
#include "game/play/make_move.h"

namespace sowpits {

namespace {

// Holds what is on the screen for one arrow step, dropping the keys typed
// meanwhile.
void holdArrowStep(Console& console) {
  const float start = console.timerSeconds();
  do {
    console.discardKeys();
  } while (secondsSince(start, console.timerSeconds()) < arrowStepSeconds);
}

}  // namespace

bool takeComputerTurn(Console& console, PlayState& state, Computer& computer) {
  const int pit = computer.choosePit(state.board, state.side, [&console] { console.discardKeys(); });
  const CursorPosition target = cursorOfPit(state.side, pit);
  holdArrowStep(console);
  while (state.cursorPosition != target) {
    state.cursorPosition += state.cursorPosition < target ? 1 : -1;
    drawCursor(console, state);
    holdArrowStep(console);
  }
  const bool roundOver = makeMove(console, state);
  // Keys typed while its seeds were sown are dropped as well.
  console.discardKeys();
  state.previousKey = std::move(state.currentKey);
  state.currentKey.clear();
  return roundOver;
}

}  // namespace sowpits
