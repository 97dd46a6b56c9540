// SPDX-License-Identifier: MIT
// The computer's turn: the arrow already shows that it is the computer's
// move while it thinks; the search looks at the keyboard between slices of a
// few thousand positions, so Esc, Ctrl+Z, resizes and signals are served
// while it thinks. Its steps and its sowing wait while the terminal hides the
// screen: each step is held on view (Console::holdScreen).
#include "game/play/computer_turn.h"

#include <utility>

#include "game/play/board_screen.h"
#include "game/play/make_move.h"

namespace sowpits {

bool takeComputerTurn(Console& console, PlayState& state, Computer& computer, const std::function<void()>& meanwhile) {
  const Side mover = state.side;
  const int pit = computer.choosePit(state.board, state.side, [&console] { console.discardKeys(); });
  const auto step = [&] {
    if (meanwhile) {
      meanwhile();
    }
    console.holdScreen(arrowStepSeconds);
  };
  const CursorPosition target = cursorOfPit(state.side, pit);
  step();
  while (state.cursorPosition != target) {
    state.cursorPosition += state.cursorPosition < target ? 1 : -1;
    drawCursor(console, state);
    step();
  }
  const bool roundOver = makeMove(console, state, SowingPace{followedStepSeconds, Console::KeysMeanwhile::dropped});
  // Keys typed while its last seed was drawn are dropped as well.
  console.discardKeys();
  if (roundOver) {
    // No turn is left to keep them for: they would end the wait on the
    // result unseen.
    while (!state.keysAside.empty()) {
      state.keysAside.pop();
    }
  }
  if (state.keysAside.empty()) {
    state.previousKey = std::move(state.currentKey);
    state.currentKey.clear();
  } else if (state.side != mover) {
    console.restoreKeys(state.keysAside);
  }
  return roundOver;
}

}  // namespace sowpits
