// SPDX-License-Identifier: MIT
// The computer's turn: the arrow already shows that it is the computer's
// move while it thinks; the search looks at the keyboard between slices of a
// few thousand positions, so Esc, Ctrl+Z, resizes and signals are served
// while it thinks.
#include "game/computer_turn.h"

#include "console/clock.h"
#include "game/board_screen.h"
#include "game/rules.h"

namespace sowpits {

namespace {

// Holds what is on the screen for one arrow step, dropping the keys typed
// meanwhile. The clock falls back to 0 at midnight.
void holdArrowStep(Console& console) {
  const float start = console.timerSeconds();
  for (;;) {
    console.discardKeys();
    double elapsed = static_cast<double>(console.timerSeconds()) - static_cast<double>(start);
    if (elapsed < 0) {
      elapsed += static_cast<double>(secondsPerDay);
    }
    if (elapsed >= arrowStepSeconds) {
      return;
    }
  }
}

// The arrow's column for the mover's pit: the pit itself for player 1, its
// facing pit for player 2 (the inverse of selectedPit).
CursorPosition cursorOf(Side side, int pit) { return side == sideOf(1) ? pit : facingPit(pit); }

}  // namespace

bool takeComputerTurn(Console& console, GameState& state, Computer& computer) {
  const int pit = computer.choosePit(state.board, state.side, [&console] { console.discardKeys(); });
  const CursorPosition target = cursorOf(state.side, pit);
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
