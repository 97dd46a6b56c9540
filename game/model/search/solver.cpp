// SPDX-License-Identifier: MIT
// The exact solver: MTD(f) over a fail-soft alpha-beta on turned boards
// (game/model/mover_view.h), with a table of positions and the exact table of
// small positions. Values inside the solver are what the rest of the round
// adds to the mover's lead; the stores as they stand are added back at the
// top.
#include "game/model/search/solver.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "game/model/mover_view.h"
#include "game/model/rules.h"
#include "game/model/search/endgame_table.h"
#include "game/model/search/lookahead.h"
#include "game/model/search/move_order.h"
#include "game/model/search/transposition_table.h"

namespace sowpits {

// An extra turn is worth more than the seed it puts in the store: the mover
// sows again.
constexpr int againBonus = 5;
// Looking every child up in the table before searching any pays only where
// the subtrees are large: lower down its cache misses cost more time than the
// positions it saves.
constexpr int etcSeeds = 32;

struct Solver::Impl {
  std::shared_ptr<EndgameTable> shared;
  EndgameTable& endgame;
  TranspositionTable table;
  std::uint64_t nodes = 0;

  Impl(std::size_t entries, std::shared_ptr<EndgameTable> small)
      : shared(std::move(small)), endgame(*shared), table(entries) {}

  // Fail-soft alpha-beta on what the rest of the round adds to the lead.
  int search(const Board& board, int alpha, int beta, Checker& checker) {
    const int seedsLeft = pitSeeds(board);
    if (seedsLeft <= endgame.exactSeeds()) {
      return endgameValue(board, seedsLeft, endgame, checker);
    }
    checker.visit();
    if (alpha >= seedsLeft) {
      return seedsLeft;
    }
    if (beta <= -seedsLeft) {
      return -seedsLeft;
    }
    const std::uint64_t key = keyOf(board);
    int ttMove = -1;
    if (const TranspositionTable::Entry* entry = table.find(key)) {
      if (entry->lower >= beta) {
        return entry->lower;
      }
      if (entry->upper <= alpha) {
        return entry->upper;
      }
      alpha = std::max<int>(alpha, entry->lower);
      beta = std::min<int>(beta, entry->upper);
      ttMove = entry->bestMove;
    }
    std::array<Child, pitsPerRow> moves;
    const int count = children(board, moves);
    // A child already known good enough cuts off without a search; what is
    // known of the others orders them.
    std::array<int, pitsPerRow> scores{};
    for (int m = 0; m < count; ++m) {
      const Child& child = moves[static_cast<std::size_t>(m)];
      int floor = std::numeric_limits<int>::min();
      int score = child.gain + (child.again() ? againBonus : 0);
      if (child.over()) {
        floor = child.gain;
        score = floor;
      } else if (const int left = pitSeeds(child.board); left <= endgame.exactSeeds()) {
        if (const std::int8_t exact = endgame.value(child.board, left); exact != EndgameTable::unknown) {
          floor = child.again() ? child.gain + exact : child.gain - exact;
          score = floor;
        }
      } else if (const TranspositionTable::Entry* known =
                     seedsLeft >= etcSeeds ? table.find(keyOf(child.board)) : nullptr) {
        floor = child.again() ? child.gain + known->lower : child.gain - known->upper;
        const int ceiling = child.again() ? child.gain + known->upper : child.gain - known->lower;
        score = (floor + ceiling) / 2;
      }
      if (floor >= beta) {
        table.store(key, seedsLeft, floor, seedsLeft, child.pit);
        return floor;
      }
      scores[static_cast<std::size_t>(m)] = child.pit == ttMove ? 1000 : score;
    }
    // A handful of children: insertion sort, stable, best first.
    for (int i = 1; i < count; ++i) {
      for (int j = i; j > 0 && scores[static_cast<std::size_t>(j)] > scores[static_cast<std::size_t>(j - 1)]; --j) {
        std::swap(scores[static_cast<std::size_t>(j)], scores[static_cast<std::size_t>(j - 1)]);
        std::swap(moves[static_cast<std::size_t>(j)], moves[static_cast<std::size_t>(j - 1)]);
      }
    }
    int best = std::numeric_limits<int>::min();
    int bestMove = -1;
    const int alphaAtStart = alpha;
    for (int m = 0; m < count; ++m) {
      const Child& child = moves[static_cast<std::size_t>(m)];
      int value = 0;
      if (child.over()) {
        value = child.gain;
      } else if (child.again()) {
        value = child.gain + search(child.board, alpha - child.gain, beta - child.gain, checker);
      } else {
        value = child.gain - search(child.board, child.gain - beta, child.gain - alpha, checker);
      }
      if (value > best) {
        best = value;
        bestMove = child.pit;
      }
      if (best >= beta) {
        break;
      }
      alpha = std::max(alpha, best);
    }
    if (best <= alphaAtStart) {
      table.store(key, seedsLeft, -seedsLeft, best, bestMove);
    } else if (best >= beta) {
      table.store(key, seedsLeft, best, seedsLeft, bestMove);
    } else {
      table.store(key, seedsLeft, best, best, bestMove);
    }
    return best;
  }

  // MTD(f): null-window searches closing in on the exact value from the
  // bounds known, which hold what it has proved when the budget runs out.
  int solve(const Board& board, int guess, int& lower, int& upper, Checker& checker) {
    int value = std::clamp(guess, lower, upper);
    while (lower < upper) {
      const int beta = value == lower ? value + 1 : value;
      value = search(board, beta - 1, beta, checker);
      if (value < beta) {
        upper = value;
      } else {
        lower = value;
      }
    }
    return value;
  }

  int solve(const Board& board, int guess, Checker& checker) {
    const int seedsLeft = pitSeeds(board);
    int lower = -seedsLeft;
    int upper = seedsLeft;
    return solve(board, guess, lower, upper, checker);
  }

  int guessFor(const Board& board) {
    std::uint64_t ignored = 0;
    const SearchCheckIn none;
    Checker free(ignored, SearchBudget{}, none);
    const int lead = seeds(board, moverStore) - seeds(board, opponentStore);
    return lookaheadValue(board, 6, -1000, 1000, free) - lead;
  }
};

Solver::Solver(std::size_t tableEntries, int endgameSeeds, SmallPositions small)
    : impl_(std::make_unique<Impl>(
          tableEntries, small == SmallPositions::shipped
                            ? std::make_shared<EndgameTable>(endgameSeeds)
                            : std::make_shared<EndgameTable>(endgameSeeds, std::span<const std::uint8_t>{}))) {}

Solver::Solver(const Solver& filled, std::size_t tableEntries)
    : impl_(std::make_unique<Impl>(tableEntries, filled.impl_->shared)) {}

bool Solver::fillEndgame(SearchBudget budget, const SearchCheckIn& checkIn) {
  EndgameTable& endgame = impl_->endgame;
  Checker checker(impl_->nodes, budget, checkIn);
  try {
    endgame.fill(checker);
  } catch (const BudgetSpent&) {
    return false;
  }
  return true;
}
Solver::~Solver() = default;

std::uint64_t Solver::nodes() const { return impl_->nodes; }

std::optional<int> Solver::value(const Board& board, Side side, SearchBudget budget, const SearchCheckIn& checkIn) {
  const Board turned = asMoverSees(board, side);
  Checker checker(impl_->nodes, budget, checkIn);
  try {
    return storeLead(board, side) + impl_->solve(turned, impl_->guessFor(turned), checker);
  } catch (const BudgetSpent&) {
    return std::nullopt;
  }
}

std::optional<int> Solver::valueOfPit(const Board& board, Side side, int pit, SearchBudget budget,
                                      const SearchCheckIn& checkIn) {
  Board after = board;
  const MoveOutcome outcome = sowPit(after, side, pit);
  if (outcome.roundOver) {
    return storeLead(after, side);
  }
  const std::optional<int> next = value(after, outcome.nextSide, budget, checkIn);
  if (!next) {
    return std::nullopt;
  }
  return outcome.nextSide == side ? *next : -*next;
}

ValueBounds Solver::narrow(const Board& board, Side side, ValueBounds known, SearchBudget budget,
                           const SearchCheckIn& checkIn) {
  const Board turned = asMoverSees(board, side);
  const int lead = storeLead(board, side);
  const int seedsLeft = pitSeeds(board);
  int lower = std::max(known.lower - lead, -seedsLeft);
  int upper = std::min(known.upper - lead, seedsLeft);
  Checker checker(impl_->nodes, budget, checkIn);
  try {
    const int guess = impl_->guessFor(turned);
    // Within a budget, bounds some way off the guess come first: they are
    // proved far sooner than the value itself, and hold if it is not found.
    if (budget.nodes != UINT64_MAX || budget.deadline != std::chrono::steady_clock::time_point::max()) {
      for (int margin : {8, 4}) {
        for (int probe : {guess - margin, guess + margin + 1}) {
          if (lower < probe && probe <= upper) {
            const int value = impl_->search(turned, probe - 1, probe, checker);
            (value < probe ? upper : lower) = value;
          }
        }
      }
    }
    impl_->solve(turned, guess, lower, upper, checker);
  } catch (const BudgetSpent&) {
  }
  return {lead + lower, lead + upper};
}

std::optional<Solver::Choice> Solver::bestPits(const Board& board, Side side, SearchBudget budget,
                                               const SearchCheckIn& checkIn) {
  return choose(board, side, budget, checkIn, true);
}

std::optional<Solver::Choice> Solver::bestPit(const Board& board, Side side, SearchBudget budget,
                                              const SearchCheckIn& checkIn) {
  return choose(board, side, budget, checkIn, false);
}

std::optional<Solver::Choice> Solver::choose(const Board& board, Side side, SearchBudget budget,
                                             const SearchCheckIn& checkIn, bool everyPit) {
  const Board turned = asMoverSees(board, side);
  Checker checker(impl_->nodes, budget, checkIn);
  try {
    const int rest = impl_->solve(turned, impl_->guessFor(turned), checker);
    Choice choice{storeLead(board, side) + rest, {}};
    std::array<Child, pitsPerRow> moves;
    const int count = children(turned, moves);
    // The table's best move first: the last search most often proved it.
    if (const TranspositionTable::Entry* entry = impl_->table.find(keyOf(turned))) {
      std::stable_partition(moves.begin(), moves.begin() + count,
                            [entry](const Child& child) { return child.pit == entry->bestMove; });
    }
    for (int m = 0; m < count && (everyPit || choice.bestPits.empty()); ++m) {
      const Child& child = moves[static_cast<std::size_t>(m)];
      bool best = false;
      if (child.over()) {
        best = child.gain >= rest;
      } else if (child.again()) {
        best = child.gain + impl_->search(child.board, rest - child.gain - 1, rest - child.gain, checker) >= rest;
      } else {
        best = child.gain - impl_->search(child.board, child.gain - rest, child.gain - rest + 1, checker) >= rest;
      }
      if (best) {
        choice.bestPits.push_back(pitOnBoard(child.pit, side));
      }
    }
    std::sort(choice.bestPits.begin(), choice.bestPits.end());
    return choice;
  } catch (const BudgetSpent&) {
    return std::nullopt;
  }
}

}  // namespace sowpits
