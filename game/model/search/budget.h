// SPDX-License-Identifier: MIT
// How far a search may go, and the count that holds it there: every search
// visits its positions through a Checker, which gives the caller a look in
// every few thousand positions and stops the search by throwing BudgetSpent
// once the positions or the time are spent.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>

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

struct BudgetSpent {};

class Checker {
 public:
  Checker(std::uint64_t& nodes, SearchBudget budget, const SearchCheckIn& checkIn)
      : nodes_(nodes),
        limit_(nodes + std::min(budget.nodes, UINT64_MAX - nodes)),
        deadline_(budget.deadline),
        checkIn_(checkIn) {}
  void visit() {
    if (++nodes_ % checkInEvery != 0) {
      return;
    }
    if (checkIn_) {
      checkIn_();
    }
    if (nodes_ >= limit_ || std::chrono::steady_clock::now() >= deadline_) {
      throw BudgetSpent{};
    }
  }

 private:
  static constexpr std::uint64_t checkInEvery = 4096;

  std::uint64_t& nodes_;
  std::uint64_t limit_;
  std::chrono::steady_clock::time_point deadline_;
  const SearchCheckIn& checkIn_;
};

}  // namespace sowpits
