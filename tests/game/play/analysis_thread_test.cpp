// SPDX-License-Identifier: MIT
// The coach's worker thread: what it learns of each position is read while it
// works (the start's values are the book's; the position of 34 seeds takes a
// while, its values the solver's), a job dropped is let go, and the runner
// ends at once while a position is under way.
#include "game/play/analysis_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/sanitized.h"

namespace sowpits::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr Board start = {4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0};
constexpr Board contested = {0, 3, 7, 0, 0, 2, 11, 1, 3, 8, 1, 1, 8, 3};

// Polls until the job is finished or the time has passed.
std::optional<AnalysisProgress> finished(AnalysisRunner& runner, int job, Clock::duration within) {
  const Clock::time_point deadline = Clock::now() + within;
  std::optional<AnalysisProgress> known;
  while (Clock::now() < deadline) {
    known = runner.progress(job);
    if (known && known->finished) {
      break;
    }
    std::this_thread::sleep_for(1ms);
  }
  return known;
}

TEST(AnalysisThread, WorksThroughEachPositionAskedFor) {
  ThreadAnalysisRunner runner;
  const int opening = runner.start(start, sideOf(1));
  const int later = runner.start(contested, sideOf(2));
  EXPECT_NE(opening, later);
  const auto first = finished(runner, opening, 5s);
  ASSERT_TRUE(first && first->finished);
  EXPECT_EQ(first->analysis.bestPit, 2);
  EXPECT_EQ(first->analysis.best.lower, 10);
  const auto second = finished(runner, later, sanitized ? 300s : 60s);
  ASSERT_TRUE(second && second->finished);
  EXPECT_EQ(second->analysis.bestPit, 4) << "pit 5 of player 2, +6";
  EXPECT_EQ(second->analysis.pits[5].value.lower, -12);
  runner.drop(later);
  EXPECT_FALSE(runner.progress(later)) << "a dropped job still shows";
}

TEST(AnalysisThread, EndsAtOnceWhileAPositionIsUnderWay) {
  // 48 seeds out of the book: more than any turn of work.
  constexpr Board open = {5, 0, 6, 5, 5, 5, 0, 4, 4, 4, 4, 0, 6, 0};
  const Clock::time_point begun = Clock::now();
  {
    ThreadAnalysisRunner runner;
    const int job = runner.start(open, sideOf(1));
    runner.drop(runner.start(contested, sideOf(2)));
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(runner.progress(job)) << "nothing known after 200 ms";
  }
  EXPECT_LT(Clock::now() - begun, sanitized ? 5s : 1s);
}

}  // namespace
}  // namespace sowpits::testing
