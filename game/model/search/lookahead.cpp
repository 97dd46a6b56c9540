// SPDX-License-Identifier: MIT
// Alpha-beta on turned boards, the stores' difference at the horizon.
#include "game/model/search/lookahead.h"

#include <algorithm>
#include <array>
#include <limits>

#include "game/model/mover_view.h"
#include "game/model/search/move_order.h"

namespace sowpits {

namespace {

// A child's lookahead value for the parent's mover, within alpha and beta.
int lookaheadThrough(const Child& child, int depth, int alpha, int beta, Checker& checker) {
  // childOf does not mirror the board of a finished round, so its stores are still seen from the
  // parent's mover and need no negation.
  if (child.over()) {
    return seeds(child.board, moverStore) - seeds(child.board, opponentStore);
  }
  if (child.again()) {
    return lookaheadValue(child.board, depth, alpha, beta, checker);
  }
  // The other side's window is this one negated and swapped: 2 to 5 becomes -5 to -2, and a reply
  // worth -3 comes back as 3.
  return -lookaheadValue(child.board, depth, -beta, -alpha, checker);
}

}  // namespace

// `best` starts below alpha, so the result may lie outside the window: at or under the given alpha
// it is only an upper bound, at or over beta only a lower one. `depth` must not be negative, since
// only 0 stops at the horizon.
int lookaheadValue(const Board& board, int depth, int alpha, int beta, Checker& checker) {
  checker.visit();
  if (depth == 0) {
    return seeds(board, moverStore) - seeds(board, opponentStore);
  }
  std::array<Child, pitsPerRow> moves;
  const int count = children(board, moves);
  int best = std::numeric_limits<int>::min();
  for (int m = 0; m < count; ++m) {
    const int value = lookaheadThrough(moves[static_cast<std::size_t>(m)], depth - 1, alpha, beta, checker);
    best = std::max(best, value);
    alpha = std::max(alpha, best);
    if (alpha >= beta) {
      break;
    }
  }
  return best;
}

namespace {

Lookahead lookaheadWithin(const Board& board, Side side, int depth, Checker& checker) {
  const Board turned = asMoverSees(board, side);
  std::array<Child, pitsPerRow> moves;
  const int count = children(turned, moves);
  Lookahead result{std::numeric_limits<int>::min(), {}};
  constexpr int infinity = 1000;
  for (int m = 0; m < count; ++m) {
    const Child& child = moves[static_cast<std::size_t>(m)];
    // One below the best value, so that ties come back exact: with a best of 4 the floor is 3, and
    // a worse move returns at most 3. A floor of 4 could return 4 as a mere bound and list a worse
    // pit as equal. Before the first move result.value is the smallest int, from which 1 cannot be
    // taken.
    const int floor = result.bestPits.empty() ? -infinity : result.value - 1;
    const int value = lookaheadThrough(child, depth - 1, floor, infinity, checker);
    const int pit = pitOnBoard(child.pit, side);
    if (result.bestPits.empty() || value > result.value) {
      result.value = value;
      result.bestPits.assign(1, pit);
    } else if (value == result.value) {
      result.bestPits.push_back(pit);
    }
  }
  std::sort(result.bestPits.begin(), result.bestPits.end());
  return result;
}

}  // namespace

Lookahead lookahead(const Board& board, Side side, int depth, const SearchCheckIn& checkIn) {
  std::uint64_t nodes = 0;
  Checker checker(nodes, SearchBudget{}, checkIn);
  return lookaheadWithin(board, side, depth, checker);
}

Lookahead deepestLookahead(const Board& board, Side side, int maxDepth, SearchBudget budget,
                           const SearchCheckIn& checkIn) {
  std::uint64_t nodes = 0;
  Checker free(nodes, SearchBudget{}, checkIn);
  // Both checkers count into `nodes`, so this depth's positions also weigh on the budget of the
  // deeper ones.
  Lookahead best = lookaheadWithin(board, side, 1, free);
  Checker checker(nodes, budget, checkIn);
  try {
    for (int depth = 2; depth <= maxDepth; ++depth) {
      // `best` changes only when a depth has ended; if BudgetSpent interrupts one, the previous
      // depth's result stands.
      best = lookaheadWithin(board, side, depth, checker);
    }
  } catch (const BudgetSpent&) {
  }
  return best;
}

}  // namespace sowpits
