// SPDX-License-Identifier: MIT
// The exact solver of a position's value for the computer opponent's level 5,
// on the rules' own moves.
//
// A position is a board and the player to move. Its value is the difference
// of the stores at the end of the round under best play by both sides, the
// rows swept as the rules say, counted for the player to move. A choice is
// the mover's pit index (0 to 5 for player 1, 7 to 12 for player 2).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "game/model/search/budget.h"
#include "game/model/state.h"

namespace sowpits {

// What is known of a value: it lies from `lower` to `upper`, both included.
struct ValueBounds {
  int lower = -totalSeeds;
  int upper = totalSeeds;
  bool exact() const { return lower == upper; }
};

// The exact solver. It keeps what it has learnt in a table of bounded size
// (about 16 bytes a position) from one call to the next, so a game's later
// positions come cheaper.
class Solver {
 public:
  // Whether the exact table of small positions starts from the sizes the
  // program ships (game/model/search/endgame_data.h) or from nothing.
  enum class SmallPositions { shipped, solvedHere };

  // `tableEntries` is rounded down to a power of two. Positions with up to
  // `endgameSeeds` seeds in the pits (at most 20) have a table of exact
  // values, one byte for every way of laying that many seeds out: about
  // 2.7 MB for 12, 17 MB for 15, 86 MB for 18, less the shipped sizes, which
  // cost only the pages read. Those with up to 12 are solved outright as
  // they are met, each once; larger ones only once fillEndgame has solved
  // every position of their size.
  explicit Solver(std::size_t tableEntries = std::size_t{1} << 21, int endgameSeeds = 12,
                  SmallPositions small = SmallPositions::shipped);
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
  std::optional<int> value(const Board& board, Side side, SearchBudget budget = {}, const SearchCheckIn& checkIn = {});

  // Closes in on the exact value for the mover from what is `known` of it
  // (nothing by default), as far as the budget goes.
  ValueBounds narrow(const Board& board, Side side, ValueBounds known = {}, SearchBudget budget = {},
                     const SearchCheckIn& checkIn = {});

  // The exact value for the mover of sowing `pit`, a pit that holds seeds;
  // nothing when the budget runs out first.
  std::optional<int> valueOfPit(const Board& board, Side side, int pit, SearchBudget budget = {},
                                const SearchCheckIn& checkIn = {});

  // Every pit whose exact value is the position's, with that value; nothing
  // when the budget runs out first.
  struct Choice {
    int value = 0;
    std::vector<int> bestPits;
  };
  std::optional<Choice> bestPits(const Board& board, Side side, SearchBudget budget = {},
                                 const SearchCheckIn& checkIn = {});
  // The same with one pit of that value only, which the searches for the
  // others can be spared.
  std::optional<Choice> bestPit(const Board& board, Side side, SearchBudget budget = {},
                                const SearchCheckIn& checkIn = {});

  // Positions visited since the solver was made.
  std::uint64_t nodes() const;

 private:
  std::optional<Choice> choose(const Board& board, Side side, SearchBudget budget, const SearchCheckIn& checkIn,
                               bool everyPit);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sowpits
