// SPDX-License-Identifier: MIT
// The computer opponent: which pit it sows at each of its five levels, from a
// beginner's careless play (1) to perfect play (5).
//
// Level 1 plays a pit at random as often as it looks one move ahead; levels 2
// to 4 look 2, 4 and 7 moves ahead (an extra turn counts as a move); level 5
// plays a move of the best exact value where it can: the book's move in the
// opening (game/model/opening.h), else the solver's, solved within a bounded
// number of positions and time. Where neither gives one (outside the book with
// more than 38 seeds in the pits, where the solver does not try, or where it
// does not finish) it plays the best of the deepest lookahead that fits. Among
// equally good pits each level picks one at random, from a generator of its
// own, so the game's random sequence is left as it is; the book keeps one move
// a position.
#pragma once

#include <cstdint>
#include <memory>
#include <random>

#include "game/model/search/budget.h"
#include "game/model/search/solver.h"
#include "game/model/state.h"

namespace sowpits {

inline constexpr int weakestLevel = 1;
inline constexpr int strongestLevel = 5;
inline constexpr int defaultLevel = 3;

inline constexpr std::string_view computerName = "Computer";

class Computer {
 public:
  // Level 5 counts the positions it searches; `timeLimited`, it also stops
  // thinking when the clock says a move has taken long enough, as on a busy
  // machine. Without, its choices depend on nothing but the position and the
  // seed.
  explicit Computer(int level, std::uint32_t seed = 1, bool timeLimited = true);

  int level() const { return level_; }
  // Starts the computer's own random choices afresh.
  void seed(std::uint32_t seed) { random_.seed(seed); }

  // The pit to sow for the mover `side`, one that holds seeds. `checkIn` runs
  // every few thousand positions searched.
  int choosePit(const Board& board, Side side, const SearchCheckIn& checkIn = {});

  // Of the choices made so far, how many were exact (the book's or the
  // solver's), and how many of those came from the book: what the
  // measurements of the levels (bench/) report.
  int choices() const { return choices_; }
  int exactChoices() const { return exactChoices_; }
  int bookChoices() const { return bookChoices_; }

 private:
  int anyOf(const std::vector<int>& pits);

  int level_;
  bool timeLimited_;
  std::mt19937 random_;
  std::unique_ptr<Solver> solver_;  // level 5 only
  int choices_ = 0;
  int exactChoices_ = 0;
  int bookChoices_ = 0;
};

}  // namespace sowpits
