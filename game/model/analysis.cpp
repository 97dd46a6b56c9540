// SPDX-License-Identifier: MIT
// The analysis takes what must be exact first (the position's value and its
// best pits, from the book or the solver), then closes in on every other
// pit's value in turns, each pit a slice of the time left at each turn, one
// solver and its table serving them all, so that what one pit's search
// learns helps the others.
#include "game/model/analysis.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "game/model/opening.h"
#include "game/model/rules.h"

namespace sowpits {

namespace {

using Clock = std::chrono::steady_clock;

// 2^21 entries of 16 bytes.
constexpr std::size_t tableEntries = std::size_t{1} << 21;

// The value of sowing `pit` as bounds for the mover, from what is known of
// the position it leads to.
struct PitSearch {
  int pit = 0;  // the board's index
  Board after{};
  Side next = 0;
  bool over = false;
};

ValueBounds forMover(ValueBounds child, bool again) { return again ? child : ValueBounds{-child.upper, -child.lower}; }

std::string signedValue(int value) { return value > 0 ? "+" + std::to_string(value) : std::to_string(value); }

std::string valueText(ValueBounds value, bool atLeast) {
  if (value.exact()) {
    return "value " + signedValue(value.lower);
  }
  return atLeast ? "value at least " + signedValue(value.lower) : "value at most " + signedValue(value.upper);
}

}  // namespace

Analysis analyse(const Board& board, Side side, Clock::duration time) {
  // A tenth of the time is left for starting and ending the program.
  const Clock::time_point deadline = Clock::now() + time * 9 / 10;
  Analysis analysis;
  if (rowSeeds(board, 1) == 0 || rowSeeds(board, 2) == 0) {
    analysis.roundOver = true;
    Board& swept = analysis.swept;
    swept = board;
    seeds(swept, storeOfPlayer1) = static_cast<std::int16_t>(seeds(board, storeOfPlayer1) + rowSeeds(board, 1));
    seeds(swept, storeOfPlayer2) = static_cast<std::int16_t>(seeds(board, storeOfPlayer2) + rowSeeds(board, 2));
    clearPits(swept);
    return analysis;
  }
  Solver solver(tableEntries);
  std::array<PitSearch, pitsPerRow> searches{};
  for (int order = 0; order < pitsPerRow; ++order) {
    PitSearch& search = searches[static_cast<std::size_t>(order)];
    PitAnalysis& line = analysis.pits[static_cast<std::size_t>(order)];
    search.pit = firstOwnPit(side) + order;
    line.seeds = seeds(board, search.pit);
    if (line.seeds == 0) {
      continue;
    }
    search.after = board;
    const MoveOutcome outcome = sowPit(search.after, side, search.pit);
    search.next = outcome.nextSide;
    search.over = outcome.roundOver;
    const int lead = storeLead(search.after, side);
    const int left = pitSeeds(search.after);
    line.value = {lead - left, lead + left};
  }
  const auto unknownPits = [&analysis] {
    int count = 0;
    for (const PitAnalysis& line : analysis.pits) {
      count += line.seeds > 0 && !line.value.exact() ? 1 : 0;
    }
    return count;
  };
  // One pit's turn: its bounds narrowed within `budget`.
  const auto narrowPit = [&](std::size_t order, SearchBudget budget) {
    const PitSearch& search = searches[order];
    PitAnalysis& line = analysis.pits[order];
    const bool again = search.next == side;
    const ValueBounds known = forMover(line.value, again);
    line.value = forMover(solver.narrow(search.after, search.next, known, budget), again);
  };

  // The position's own value first, where the book knows it or it must be
  // exact: every pit is worth at most that, and the book's pit that much.
  // Where the book has no value and it must be exact, the solver finds the
  // value and a pit of it before anything else, whatever the time.
  const bool exactly = pitSeeds(board) <= mostSeedsAnalysedExactly;
  std::optional<int> best = openingMove(board, side);
  ValueBounds position{-totalSeeds, totalSeeds};
  std::vector<int> bestPits;
  if (const auto value = openingValue(board, side)) {
    position = {*value, *value};
    bestPits.push_back(*best);
  } else if (exactly) {
    const auto choice = solver.bestPit(board, side);
    position = {choice->value, choice->value};
    bestPits = choice->bestPits;
    best = bestPits.front();
  }
  for (std::size_t order = 0; order < searches.size(); ++order) {
    ValueBounds& value = analysis.pits[order].value;
    const bool ofTheBest = std::find(bestPits.begin(), bestPits.end(), searches[order].pit) != bestPits.end();
    value.upper = std::min(value.upper, position.upper);
    if (ofTheBest) {
      value = position;
    }
  }
  // A pit that gives an extra turn into a position of the book is worth the
  // book's value.
  for (std::size_t order = 0; order < searches.size(); ++order) {
    const PitSearch& search = searches[order];
    if (analysis.pits[order].seeds > 0 && !search.over && search.next == side) {
      if (const auto value = openingValue(search.after, side)) {
        analysis.pits[order].value = {*value, *value};
      }
    }
  }
  while (unknownPits() > 0 && Clock::now() < deadline) {
    const auto slice = (deadline - Clock::now()) / unknownPits();
    for (std::size_t order = 0; order < searches.size(); ++order) {
      if (analysis.pits[order].seeds > 0 && !analysis.pits[order].value.exact()) {
        narrowPit(order, {UINT64_MAX, std::min(deadline, Clock::now() + slice)});
      }
    }
  }

  // The best value lies between the largest lower bound and the largest
  // upper bound of the pits.
  for (const PitAnalysis& line : analysis.pits) {
    if (line.seeds > 0) {
      position.lower = std::max(position.lower, line.value.lower);
    }
  }
  int largestUpper = -totalSeeds;
  for (const PitAnalysis& line : analysis.pits) {
    if (line.seeds > 0) {
      largestUpper = std::max(largestUpper, line.value.upper);
    }
  }
  position.upper = std::min(position.upper, largestUpper);

  if (best) {
    analysis.bestPit = *best - firstOwnPit(side);
    analysis.best = position;
    analysis.bestProven = true;
    return analysis;
  }
  // Else the pit known to be worth the most; best for certain where no other
  // pit can be worth more.
  int chosen = -1;
  for (int order = 0; order < pitsPerRow; ++order) {
    const PitAnalysis& line = analysis.pits[static_cast<std::size_t>(order)];
    if (line.seeds > 0 &&
        (chosen < 0 || line.value.lower > analysis.pits[static_cast<std::size_t>(chosen)].value.lower)) {
      chosen = order;
    }
  }
  analysis.bestPit = chosen;
  analysis.best = analysis.pits[static_cast<std::size_t>(chosen)].value;
  analysis.bestProven = analysis.best.lower >= position.upper;
  return analysis;
}

std::string analysisText(const Analysis& analysis) {
  if (analysis.roundOver) {
    return "round over: a row of pits is empty; swept, the stores hold " +
           std::to_string(seeds(analysis.swept, storeOfPlayer1)) + " for player 1 and " +
           std::to_string(seeds(analysis.swept, storeOfPlayer2)) + " for player 2\n";
  }
  std::string text;
  const int bestLower = analysis.best.lower;
  for (int order = 0; order < pitsPerRow; ++order) {
    const PitAnalysis& line = analysis.pits[static_cast<std::size_t>(order)];
    text += "pit " + std::to_string(order + 1) + ": ";
    if (line.seeds == 0) {
      text += "empty\n";
      continue;
    }
    // A pit known to be worse than the best shows how much worse at most;
    // any other, what it is worth at least.
    text += std::to_string(line.seeds) + (line.seeds == 1 ? " seed, " : " seeds, ") +
            valueText(line.value, line.value.upper >= bestLower) + "\n";
  }
  text += "best: pit " + std::to_string(analysis.bestPit + 1) + ", " + valueText(analysis.best, true) + "\n";
  return text;
}

}  // namespace sowpits
