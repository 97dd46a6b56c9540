// SPDX-License-Identifier: MIT
// A position's analysis: what each of the mover's pits is worth, as exactly
// as the time allows, and the best of them. A value is the mover's store
// less the other's at the end of the round under best play by both, the rows
// swept as the rules say.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>

#include "game/model/search/solver.h"
#include "game/model/state.h"

namespace sowpits {

// With this many seeds in the pits or fewer the best pit and its value are
// always found exactly, however long that takes.
inline constexpr int mostSeedsAnalysedExactly = 36;

struct PitAnalysis {
  int seeds = 0;  // none: an empty pit, which cannot be sown
  ValueBounds value;
};

struct Analysis {
  bool roundOver = false;                      // a row is empty: nothing is left to sow
  Board swept{};                               // the board with the rows swept, when the round is over
  std::array<PitAnalysis, pitsPerRow> pits{};  // in the mover's sowing order
  int bestPit = 0;                             // of those, 0 to 5
  ValueBounds best;                            // what is known of the best pit's value
  bool bestProven = false;                     // whether the best pit is known to be of the best value
};

// The exact value for the mover where the book gives it, for the position
// itself or for every position within `plies` moves of it (an extra turn
// counting as a move), the round's end included: lookups only, no search.
std::optional<int> bookValue(const Board& board, Side side, int plies = 3);

// An analysis done in steps, so that what is known can be read between them
// and the work spread over a player's thinking time. What it learns is kept
// in `solver`'s table, which it shares with whatever else uses the solver on
// the same thread.
class AnalysisInSteps {
 public:
  AnalysisInSteps(Solver& solver, const Board& board, Side side);

  // Works on until `until`, the position's best first where it must be
  // exact; returns whether anything is left to learn.
  bool step(std::chrono::steady_clock::time_point until);
  // Finds the best pit and its value where that must be exact, however long
  // it takes.
  void settleBest();
  bool finished() const;
  // What is known so far.
  Analysis known() const;

 private:
  struct PitSearch {
    int pit = 0;  // the board's index
    Board after{};
    Side next = 0;
  };
  int unknownPits() const;
  // Whether the best pit is known where it must be, trying until `until`.
  bool findBest(std::chrono::steady_clock::time_point until);

  Solver& solver_;
  Board board_;
  Side side_;
  Analysis analysis_;
  std::array<PitSearch, pitsPerRow> searches_{};
  ValueBounds position_;
  std::optional<int> best_;  // a pit of the best value, known for certain
  bool mustBeExact_ = false;
  std::chrono::steady_clock::duration slice_;
};

// Works until `time` has passed from the call, beyond it only where the best
// pit and its value must be exact.
Analysis analyse(const Board& board, Side side, std::chrono::steady_clock::duration time);

// One line a pit, "pit 3: 4 seeds, value +10", then "best: pit 3, value +10",
// each ending in a line feed; or the round's end.
std::string analysisText(const Analysis& analysis);

}  // namespace sowpits
