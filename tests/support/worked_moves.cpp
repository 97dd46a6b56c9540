// SPDX-License-Identifier: MIT
#include "tests/support/worked_moves.h"

#include <array>

namespace sowpits::testing {

namespace {

// Lists fixed moves with the exact result each must give, and turns an entry into a game state to
// play from. The number after the first board is the arrow's column, not a pit: for player 1 they
// are equal, for player 2 column c is pit 12 - c, so column 2 sows pit 10. Each board holds 48
// seeds, before and after, a quick check for a new entry. In "Capture" 2 seeds leave pit 3, the
// last reaches empty pit 5, and store 6 gets 6 + 1 + 6 = 13. Where the round ends, seeds left in a
// row go to its owner's store.
constexpr std::array<WorkedMove, 15> moves{{
    {"StartPit2StoreLanding", "player 1 from the start, pit 2, ends in the store and moves again",
     {4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0}, 2, 1,
     {4, 4, 0, 5, 5, 5, 1, 4, 4, 4, 4, 4, 4, 0}, 1, false, 6},
    {"StartPit5PassesTheTurn", "player 1 from the start, pit 5, passes the turn",
     {4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0}, 5, 1,
     {4, 4, 4, 4, 4, 0, 1, 5, 5, 5, 4, 4, 4, 0}, 2, false, 6},
    {"StartPit0PassesTheTurn", "player 1 from the start, pit 0, passes the turn",
     {4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0}, 0, 1,
     {0, 5, 5, 5, 5, 4, 0, 4, 4, 4, 4, 4, 4, 0}, 2, false, 6},
    {"Player2StartPit10", "player 2 from the start selects pit 10 and passes the turn",
     {4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0}, 2, 2,
     {5, 4, 4, 4, 4, 4, 0, 4, 4, 4, 0, 5, 5, 1}, 1, false, 6},
    {"Player2StartPit9StoreLanding", "player 2 from the start, pit 9, ends in store 13 and moves again",
     {4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0}, 3, 2,
     {4, 4, 4, 4, 4, 4, 0, 4, 4, 0, 5, 5, 5, 1}, 2, false, 6},
    {"Capture", "capture of the facing pit into store 6",
     {4, 4, 4, 2, 4, 0, 6, 6, 4, 4, 4, 2, 4, 0}, 3, 1,
     {4, 4, 4, 0, 5, 0, 13, 0, 4, 4, 4, 2, 4, 0}, 2, false, 4},
    {"CaptureFromEmptyFacingPit", "capture from an empty facing pit gains the capturing seed",
     {4, 4, 4, 2, 4, 0, 6, 0, 4, 4, 4, 8, 4, 0}, 3, 1,
     {4, 4, 4, 0, 5, 0, 7, 0, 4, 4, 4, 8, 4, 0}, 2, false, 4},
    {"NoCaptureInOpponentsRow", "an empty pit of the opponent's row captures nothing",
     {4, 4, 4, 4, 4, 4, 0, 0, 4, 4, 4, 4, 4, 4}, 3, 1,
     {4, 4, 4, 0, 5, 5, 1, 1, 4, 4, 4, 4, 4, 4}, 2, false, 6},
    {"Player1SkipsStore13", "player 1 skips store 13",
     {4, 1, 4, 4, 10, 4, 5, 4, 4, 4, 4, 0, 0, 0}, 4, 1,
     {5, 2, 4, 4, 0, 5, 6, 5, 5, 5, 5, 1, 1, 0}, 2, false, 12},
    {"Player2SkipsStore6", "player 2 skips store 6",
     {0, 4, 4, 4, 4, 4, 0, 4, 12, 0, 4, 4, 4, 0}, 4, 2,
     {1, 5, 5, 5, 5, 5, 0, 5, 0, 1, 5, 5, 5, 1}, 1, false, 14},
    {"ThirteenSeeds", "thirteen seeds land in the emptied pit and capture",
     {13, 3, 2, 2, 2, 2, 4, 4, 4, 4, 4, 2, 2, 0}, 0, 1,
     {0, 4, 3, 3, 3, 3, 9, 5, 5, 5, 5, 3, 0, 0}, 2, false, 15},
    // 30 seeds: twice round the 13 hollows player 1 sows into, then pits 1 to
    // 4 once more; pit 4 already held seeds, so nothing is captured.
    {"ThirtySeedsTwiceRound", "thirty seeds go twice round, past their own emptied pit",
     {30, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 7}, 0, 1,
     {2, 4, 4, 4, 4, 3, 2, 3, 3, 3, 3, 3, 3, 7}, 2, false, 32},
    {"RoundEndAfterStoreLanding", "a store landing that empties the row ends the round",
     {0, 0, 0, 0, 0, 1, 20, 3, 2, 1, 0, 0, 1, 20}, 5, 1,
     {0, 0, 0, 0, 0, 0, 21, 0, 0, 0, 0, 0, 0, 27}, 1, true, 3},
    {"RoundEndByCapture", "a capture that empties the opponent's row ends the round",
     {2, 0, 0, 0, 1, 0, 20, 3, 0, 0, 0, 0, 0, 22}, 4, 1,
     {0, 0, 0, 0, 0, 0, 26, 0, 0, 0, 0, 0, 0, 22}, 2, true, 3},
    {"Player2CaptureEndsTheRound", "player 2's capture ends the round",
     {0, 0, 2, 0, 0, 0, 20, 0, 0, 1, 0, 0, 0, 25}, 3, 2,
     {0, 0, 0, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 28}, 1, true, 3},
}};

}  // namespace

// The span views the constant table itself, which lives as long as the program, so callers may
// keep it or references to its entries.
std::span<const WorkedMove> workedMoves() { return moves; }

// Sets only the board, the arrow and the mover; other fields stay as GameState's own
// initialisation leaves them. The result is a separate copy, so playing the move on it cannot
// change the table.
GameState startOf(const WorkedMove& move) {
  GameState state;
  state.board = move.before;
  // Stays a column here, so whoever plays the move must turn it into a pit together with the side
  // set below: column 3 means pit 3 for player 1 but pit 9 for player 2.
  state.cursorPosition = move.cursor;
  state.side = sideOf(move.player);
  return state;
}

}  // namespace sowpits::testing
