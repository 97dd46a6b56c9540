// SPDX-License-Identifier: MIT
#include "game/play/coach_analyses.h"

#include <algorithm>

namespace sowpits {

using Clock = std::chrono::steady_clock;

AnalysisJobs::AnalysisJobs() : solver_(std::make_unique<Solver>(solverTableEntries)) {}

void AnalysisJobs::add(int job, const Board& board, Side side) {
  jobs_.push_back({job, AnalysisInSteps(*solver_, board, side), {}});
}

// Erases the job with its partial results, so progress() then returns nothing for it; a number not
// in the list changes nothing.
void AnalysisJobs::drop(int job) {
  jobs_.remove_if([job](const Job& j) { return j.number == job; });
}

bool AnalysisJobs::busy() const {
  return std::any_of(jobs_.begin(), jobs_.end(), [](const Job& j) { return j.busy(); });
}

std::optional<int> AnalysisJobs::step(Clock::time_point until) {
  const auto next = std::find_if(jobs_.begin(), jobs_.end(), [](const Job& j) { return j.busy(); });
  if (next == jobs_.end()) {
    return std::nullopt;
  }
  const Clock::time_point begun = Clock::now();
  next->steps.step(until);
  // Adds the time really taken, even past `until`; once the sum reaches 30 s the job counts as not
  // busy and gets no more turns.
  next->worked += Clock::now() - begun;
  const int number = next->number;
  // Relinks the node at the back without copying the job, so turns go round: with 0 finished, the
  // order 0, 1, 2 becomes 0, 2, 1 and job 2 is next.
  jobs_.splice(jobs_.end(), jobs_, next);
  return number;
}

std::optional<AnalysisProgress> AnalysisJobs::progress(int job) const {
  const auto found = std::find_if(jobs_.begin(), jobs_.end(), [job](const Job& j) { return j.number == job; });
  if (found == jobs_.end()) {
    return std::nullopt;
  }
  // A job that used up its 30 s stays readable here with `finished` still false.
  return AnalysisProgress{found->steps.known(), found->steps.finished()};
}

SteppedAnalysisRunner::SteppedAnalysisRunner(std::chrono::milliseconds turn, std::chrono::milliseconds startEach)
    : turn_(turn), startEach_(startEach) {}

int SteppedAnalysisRunner::start(const Board& board, Side side) {
  const int job = next_++;
  jobs_.add(job, board, side);
  const Clock::time_point until = Clock::now() + startEach_;
  // Older busy jobs stand before the new one and share this time; with startEach_ at 0 the loop
  // does no work.
  while (Clock::now() < until && jobs_.busy()) {
    jobs_.step(until);
  }
  return job;
}

std::optional<AnalysisProgress> SteppedAnalysisRunner::progress(int job) { return jobs_.progress(job); }

void SteppedAnalysisRunner::drop(int job) { jobs_.drop(job); }

void SteppedAnalysisRunner::work() { jobs_.step(Clock::now() + turn_); }

}  // namespace sowpits
