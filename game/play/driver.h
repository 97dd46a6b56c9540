// SPDX-License-Identifier: MIT
// The program's entry and the round cycle: names, then rounds without end.
//
// The driver owns the one PlayState of the run, the game record with the key
// loop's memory; the round operations take it, or the record alone, and the
// console they draw on.
#pragma once

#include "console/console.h"
#include "game/model/computer.h"
#include "game/model/state.h"
#include "game/play/coach.h"
#include "game/play/play_state.h"

namespace sowpits {

// Against the computer, it plays player 2, the bottom row.
inline constexpr PlayerNumber computerPlayer = 2;

// Runs the game on the console until Esc, then leaves it. It never returns:
// the program ends by the ProgramEnd that leaving the game (or a console
// failure) throws. With a `computer`, it plays player 2, named "Computer",
// only player 1's name is asked for, and the title and the goodbye screen
// say that the game is against the computer. With a `coach`, every move of
// a player at the keyboard is judged and H gives a hint.
[[noreturn]] void startGame(Console& console, Computer* computer = nullptr, Coach* coach = nullptr);

// Fills the board, draws the first player and the board screen, whose title
// says whether a `computer` plays.
void newRound(Console& console, GameState& state, const Computer* computer = nullptr);

// Moves the arrow on "4" and "6" and plays on "5", and plays a clicked pit
// (game/play/click.h), each only when the poll before read something else;
// returns once a move has ended the round. The key memory carries over from
// the round before. With a `computer`, player 2's moves are its turns, every
// sowing goes at a pace a player can follow, and the keys typed during the
// player's own sowing wait for the player's next turn; the round's last move
// drops them. With a `coach`, it judges the others' moves and "H" or "h" asks
// it for a hint.
void runKeyLoop(Console& console, PlayState& state, Computer* computer = nullptr, Coach* coach = nullptr);

// Shows the result, counts the round for its winner and waits for a key,
// which is used up.
void endRound(Console& console, GameState& state);

}  // namespace sowpits
