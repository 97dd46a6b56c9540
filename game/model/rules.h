// SPDX-License-Identifier: MIT
// The sowing rules: one move on a board, in a pure form that tells each seed
// as it lands and the capture; makeMove (game/play/make_move.h) plays it for
// the player to move and draws it seed by seed.
//
// Seeds travel through the board indices in rising order, 13 wrapping to 0,
// past the opponent's store, which is skipped.
#pragma once

#include <vector>

#include "game/model/state.h"

namespace sowpits {

// What a move did to the turn and the round.
struct MoveOutcome {
  bool moved = false;      // false: the pit was empty and nothing changed
  int lastHollow = 0;      // where the last seed landed
  Side nextSide = 0;       // the player to move next, as a Side
  bool roundOver = false;  // a row ran empty and the rows were swept
};

// Empties the twelve pits; the stores keep their seeds.
void clearPits(Board& board);

// The mover's pits that hold seeds, in index order.
std::vector<int> legalPits(const Board& board, Side side);

// The steps of a move that sowPit tells of, in the order they come.
enum class SowingStep {
  emptied,  // the seeds of the pit are in hand
  seed,     // one seed placed
  capture,  // the capturing seed and the facing pit's seeds in the store
};

// Sows `pit` for the mover `side`, applies the capture, the turn and the
// sweep of an empty row. `told(step)` runs once the pit is emptied, again
// after every seed placed, and once more after a capture, with `board` as it
// then stands; it sees nothing of the skipped store nor of the sweep.
template <typename Told>
MoveOutcome sowPit(Board& board, Side side, int pit, Told&& told) {
  const int inHand = seeds(board, pit);
  if (inHand == 0) {
    return MoveOutcome{false, pit, side, false};
  }
  seeds(board, pit) = 0;
  told(SowingStep::emptied);

  const int skipped = skippedStore(side);
  int skipCount = 0;
  int landed = pit;
  for (int i = 1; i <= inHand; ++i) {
    landed = (pit + i + skipCount) % hollowCount;
    if (landed == skipped) {
      ++skipCount;
      landed = (pit + i + skipCount) % hollowCount;
    }
    ++seeds(board, landed);
    told(SowingStep::seed);
  }

  const int rowStart = firstOwnPit(side);
  const int store = ownStore(side);
  // The capture takes the facing pit also when it is empty: the store then
  // gains the capturing seed alone.
  if (seeds(board, landed) == 1 && -1 < landed - rowStart && landed - rowStart < pitsPerRow) {
    seeds(board, landed) = 0;
    const int facing = facingPit(landed);
    seeds(board, store) = static_cast<std::int16_t>(seeds(board, store) + seeds(board, facing) + 1);
    seeds(board, facing) = 0;
    told(SowingStep::capture);
  }
  const Side next = landed == store ? side : -side;

  const int player1Row = rowSeeds(board, 1);
  const int player2Row = rowSeeds(board, 2);
  const bool swept = player1Row == 0 || player2Row == 0;
  if (swept) {
    seeds(board, storeOfPlayer1) = static_cast<std::int16_t>(seeds(board, storeOfPlayer1) + player1Row);
    seeds(board, storeOfPlayer2) = static_cast<std::int16_t>(seeds(board, storeOfPlayer2) + player2Row);
    clearPits(board);
  }
  return MoveOutcome{true, landed, next, swept};
}

// The same move without anything told on the way.
inline MoveOutcome sowPit(Board& board, Side side, int pit) {
  return sowPit(board, side, pit, [](SowingStep) {});
}

}  // namespace sowpits
