// SPDX-License-Identifier: MIT
// The board's sums and the invariants of the game record.
#include "game/model/state.h"

namespace sowpits {

int rowSeeds(const Board& board, PlayerNumber player) {
  // The first pit is index 0 for player 1 and 7 for player 2, so the loop covers 0 to 5 or 7 to 12
  // and leaves both stores out.
  const int first = firstOwnPit(sideOf(player));
  int sum = 0;
  for (int index = first; index < first + pitsPerRow; ++index) {
    sum += seeds(board, index);
  }
  return sum;
}

int boardSeeds(const Board& board) {
  int sum = 0;
  for (std::int16_t count : board) {
    sum += count;
  }
  return sum;
}

// Positive when `side` is ahead: with 20 seeds in store 6 and 15 in store 13, side -1 gets 5 and
// side 1 gets -5.
int storeLead(const Board& board, Side side) { return seeds(board, ownStore(side)) - seeds(board, ownStore(-side)); }

std::string_view brokenInvariant(const GameState& state, bool roundRunning) {
  // The range is checked before the sum, since a negative count can hide an excess: 49 and -1
  // still add up to 48.
  for (std::int16_t count : state.board) {
    if (count < 0 || count > totalSeeds) {
      return "a count outside 0 to 48";
    }
  }
  if (boardSeeds(state.board) != totalSeeds) {
    return "the board does not hold 48 seeds";
  }
  if (state.side != -1 && state.side != 1) {
    return "Side is neither -1 nor +1";
  }
  if (state.cursorPosition < rightmostCursorPosition || state.cursorPosition > leftmostCursorPosition) {
    return "CursorPosition outside 0 to 5";
  }
  if (roundRunning && (rowSeeds(state.board, 1) == 0 || rowSeeds(state.board, 2) == 0)) {
    return "a row of pits is empty while the round runs";
  }
  return {};
}

}  // namespace sowpits
