// SPDX-License-Identifier: MIT
// Searching the sowing rules for the computer opponent: an exact solver of a
// position's value and a lookahead of a few moves, both on
// game/model/rules.h's own moves.
//
// A position is a board and the player to move. Its value is the difference
// of the stores at the end of the round under best play by both sides, the
// rows swept as the rules say, counted for the player to move. A choice is
// the mover's pit index (0 to 5 for player 1, 7 to 12 for player 2).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "game/model/state.h"

namespace sowpits {

// Called now and then while a search runs, every few thousand positions, so
// that the caller can look at the keyboard; it may throw to abandon the search.
using SearchCheckIn = std::function<void()>;

// How far a search may go: a number of positions, and a moment of the
// steady clock, the second only a guard for a busy machine.
struct SearchBudget {
  std::uint64_t nodes = UINT64_MAX;
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

// The mover's pits that hold seeds, in index order.
std::vector<int> legalPits(const Board& board, Side side);

// The difference of the stores for the mover.
int storeLead(const Board& board, Side side);

// What one move is worth to the mover and where it leads.
struct MoveResult {
  Board board;
  Side nextSide;
  bool roundOver;
};
MoveResult playPit(const Board& board, Side side, int pit);

// Best play found by looking `depth` moves ahead (an extra turn counts as a
// move), judging the positions there by the stores' difference.
struct Lookahead {
  int value = 0;               // for the mover, stores included
  std::vector<int> bestPits;   // every pit that reaches that value
};
Lookahead lookahead(const Board& board, Side side, int depth, const SearchCheckIn& checkIn = {});

// The deepest lookahead, one move deeper each time up to `maxDepth`, that
// ends within the budget (its positions counted over all depths); depth 1
// always ends.
Lookahead deepestLookahead(const Board& board, Side side, int maxDepth, SearchBudget budget,
                           const SearchCheckIn& checkIn = {});

// The exact solver. It keeps what it has learnt in a table of bounded size
// (about 16 bytes a position) from one call to the next, so a game's later
// positions come cheaper.
class Solver {
 public:
  // `tableEntries` is rounded down to a power of two. Positions with up to
  // `endgameSeeds` seeds in the pits (at most 20) have a table of exact
  // values, one byte for every way of laying that many seeds out: about
  // 2.7 MB for 12, 17 MB for 15, 86 MB for 18. Those with up to 12 are solved
  // outright as they are met, each once; larger ones only once fillEndgame
  // has solved every position of their size.
  explicit Solver(std::size_t tableEntries = std::size_t{1} << 21, int endgameSeeds = 12);
  // A solver with a table of its own that shares `filled`'s table of small
  // positions, which fillEndgame has completed: such a table is only read,
  // so solvers sharing it may work in threads of their own.
  Solver(const Solver& filled, std::size_t tableEntries);
  ~Solver();

  // Solves the positions of the small positions' table, each size whole, the
  // smaller first; false when the budget runs out first. A later call goes
  // on where it stopped.
  bool fillEndgame(SearchBudget budget = {}, const SearchCheckIn& checkIn = {});
  Solver(const Solver&) = delete;
  Solver& operator=(const Solver&) = delete;

  // The exact value for the mover, stores included, or nothing when the
  // budget runs out first.
  std::optional<int> value(const Board& board, Side side, SearchBudget budget = {},
                           const SearchCheckIn& checkIn = {});

  // Every pit whose exact value is the position's, with that value; nothing
  // when the budget runs out first.
  struct Choice {
    int value = 0;
    std::vector<int> bestPits;
  };
  std::optional<Choice> bestPits(const Board& board, Side side, SearchBudget budget = {},
                                 const SearchCheckIn& checkIn = {});

  // Positions visited since the solver was made.
  std::uint64_t nodes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sowpits
