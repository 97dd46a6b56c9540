// SPDX-License-Identifier: MIT
// The lookahead: best play found by looking a few moves ahead (an extra turn
// counts as a move), judging the positions there by the stores' difference.
// Levels 1 to 4 play by it, level 5 where its solver does not finish.
#pragma once

#include <cstdint>
#include <vector>

#include "game/model/search/budget.h"
#include "game/model/state.h"

namespace sowpits {

struct Lookahead {
  int value = 0;              // for the mover, stores included
  std::vector<int> bestPits;  // every pit that reaches that value
};
Lookahead lookahead(const Board& board, Side side, int depth, const SearchCheckIn& checkIn = {});

// The deepest lookahead, one move deeper each time up to `maxDepth`, that
// ends within the budget (its positions counted over all depths); depth 1
// always ends.
Lookahead deepestLookahead(const Board& board, Side side, int maxDepth, SearchBudget budget,
                           const SearchCheckIn& checkIn = {});

// The lookahead's value of a turned board (game/model/mover_view.h) for its
// mover, within alpha and beta: the solver's first guess.
int lookaheadValue(const Board& board, int depth, int alpha, int beta, Checker& checker);

}  // namespace sowpits
