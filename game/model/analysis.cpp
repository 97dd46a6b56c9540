// SPDX-License-Identifier: MIT
// The analysis takes what the book knows first, then what must be exact (the
// position's value and a best pit, from the solver), then closes in on every
// other pit's value in turns.
#include "game/model/analysis.h"

#include <algorithm>
#include <optional>

#include "game/model/opening.h"
#include "game/model/rules.h"

namespace sowpits {

namespace {

using Clock = std::chrono::steady_clock;

// 2^21 entries of 16 bytes.
constexpr std::size_t tableEntries = std::size_t{1} << 21;
// Each pit's first turn at narrowing, doubled at every turn after, so that
// what is cheap to learn of any pit is known early.
constexpr Clock::duration firstSlice = std::chrono::milliseconds(20);
constexpr Clock::duration longestSlice = std::chrono::minutes(10);

ValueBounds forMover(ValueBounds child, bool again) { return again ? child : ValueBounds{-child.upper, -child.lower}; }

std::optional<int> forMover(std::optional<int> child, bool again) {
  return again || !child ? child : std::optional<int>(-*child);
}

std::string signedValue(int value) { return value > 0 ? "+" + std::to_string(value) : std::to_string(value); }

std::string valueText(ValueBounds value, bool atLeast) {
  if (value.exact()) {
    return "value " + signedValue(value.lower);
  }
  return atLeast ? "value at least " + signedValue(value.lower) : "value at most " + signedValue(value.upper);
}

}  // namespace

std::optional<int> bookValue(const Board& board, Side side, int plies) {
  const int own = rowSeeds(board, playerOf(side));
  const int other = rowSeeds(board, playerOf(-side));
  if (own == 0 || other == 0) {
    return storeLead(board, side) + own - other;
  }
  // No position of the book is this small, nor any that follows it.
  if (own + other <= openingSeedsAbove()) {
    return std::nullopt;
  }
  if (const auto value = openingValue(board, side)) {
    return value;
  }
  if (plies == 0) {
    return std::nullopt;
  }
  std::optional<int> best;
  for (const int pit : legalPits(board, side)) {
    Board after = board;
    const Side next = sowPit(after, side, pit).nextSide;
    const auto value = forMover(bookValue(after, next, plies - 1), next == side);
    if (!value) {
      return std::nullopt;
    }
    best = std::max(best.value_or(-totalSeeds), *value);
  }
  return best;
}

AnalysisInSteps::AnalysisInSteps(Solver& solver, const Board& board, Side side)
    : solver_(solver), board_(board), side_(side), slice_(firstSlice) {
  if (rowSeeds(board, 1) == 0 || rowSeeds(board, 2) == 0) {
    analysis_.roundOver = true;
    Board& swept = analysis_.swept;
    swept = board;
    seeds(swept, storeOfPlayer1) = static_cast<std::int16_t>(seeds(board, storeOfPlayer1) + rowSeeds(board, 1));
    seeds(swept, storeOfPlayer2) = static_cast<std::int16_t>(seeds(board, storeOfPlayer2) + rowSeeds(board, 2));
    clearPits(swept);
    return;
  }
  // What the sowing alone says, then what the book says of the positions
  // each pit leads to: against level 5 the player's every move leads into
  // the book, so that is often every pit's value at once.
  bool everyPitKnown = true;
  for (int order = 0; order < pitsPerRow; ++order) {
    PitSearch& search = searches_[static_cast<std::size_t>(order)];
    PitAnalysis& line = analysis_.pits[static_cast<std::size_t>(order)];
    search.pit = firstOwnPit(side) + order;
    line.seeds = seeds(board, search.pit);
    if (line.seeds == 0) {
      continue;
    }
    search.after = board;
    search.next = sowPit(search.after, side, search.pit).nextSide;
    if (const auto value = forMover(bookValue(search.after, search.next, 2), search.next == side)) {
      line.value = {*value, *value};
      continue;
    }
    everyPitKnown = false;
    const int lead = storeLead(search.after, side);
    const int left = pitSeeds(search.after);
    line.value = {lead - left, lead + left};
  }
  // The position's own value, where the book knows it: every pit is worth at
  // most that, and the book's pit that much.
  if (const auto value = openingValue(board, side)) {
    position_ = {*value, *value};
    best_ = openingMove(board, side);
    ValueBounds& booked = analysis_.pits[static_cast<std::size_t>(*best_ - firstOwnPit(side))].value;
    booked = position_;
    for (PitAnalysis& line : analysis_.pits) {
      line.value.upper = std::min(line.value.upper, position_.upper);
    }
  }
  mustBeExact_ = !everyPitKnown && pitSeeds(board) <= mostSeedsAnalysedExactly;
}

int AnalysisInSteps::unknownPits() const {
  int count = 0;
  for (const PitAnalysis& line : analysis_.pits) {
    count += line.seeds > 0 && !line.value.exact() ? 1 : 0;
  }
  return count;
}

bool AnalysisInSteps::finished() const { return analysis_.roundOver || unknownPits() == 0; }

bool AnalysisInSteps::findBest(Clock::time_point until) {
  // Where it must be exact, the solver finds the value and a pit of it
  // before anything else; an attempt cut short leaves what it learnt in the
  // table for the next.
  if (!mustBeExact_ || best_) {
    return true;
  }
  const auto choice = solver_.bestPit(board_, side_, {UINT64_MAX, until});
  if (!choice) {
    return false;
  }
  position_ = {choice->value, choice->value};
  best_ = choice->bestPits.front();
  analysis_.pits[static_cast<std::size_t>(*best_ - firstOwnPit(side_))].value = position_;
  for (PitAnalysis& line : analysis_.pits) {
    line.value.upper = std::min(line.value.upper, position_.upper);
  }
  return true;
}

bool AnalysisInSteps::step(Clock::time_point until) {
  if (finished()) {
    return false;
  }
  if (!findBest(until)) {
    return true;
  }
  // Then every other pit's value in turns, one solver and its table serving
  // them all, so that what one pit's search learns helps the others.
  while (unknownPits() > 0 && Clock::now() < until) {
    const Clock::duration share = (until - Clock::now()) / unknownPits();
    const Clock::duration slice = std::min(slice_, share);
    for (std::size_t order = 0; order < searches_.size(); ++order) {
      PitAnalysis& line = analysis_.pits[order];
      if (line.seeds == 0 || line.value.exact()) {
        continue;
      }
      const PitSearch& search = searches_[order];
      const bool again = search.next == side_;
      const SearchBudget budget{UINT64_MAX, std::min(until, Clock::now() + slice)};
      line.value = forMover(solver_.narrow(search.after, search.next, forMover(line.value, again), budget), again);
    }
    slice_ = std::min(slice_ * 2, longestSlice);
  }
  return !finished();
}

void AnalysisInSteps::settleBest() { findBest(Clock::time_point::max()); }

Analysis AnalysisInSteps::known() const {
  Analysis analysis = analysis_;
  if (analysis.roundOver) {
    return analysis;
  }
  // The best value lies between the largest lower bound and the largest
  // upper bound of the pits.
  ValueBounds position = position_;
  int largestUpper = -totalSeeds;
  for (const PitAnalysis& line : analysis.pits) {
    if (line.seeds > 0) {
      position.lower = std::max(position.lower, line.value.lower);
      largestUpper = std::max(largestUpper, line.value.upper);
    }
  }
  position.upper = std::min(position.upper, largestUpper);
  if (best_) {
    analysis.bestPit = *best_ - firstOwnPit(side_);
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

Analysis analyse(const Board& board, Side side, Clock::duration time) {
  // A tenth of the time is left for starting and ending the program.
  const Clock::time_point deadline = Clock::now() + time * 9 / 10;
  Solver solver(tableEntries);
  AnalysisInSteps steps(solver, board, side);
  steps.settleBest();
  steps.step(deadline);
  return steps.known();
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
