// SPDX-License-Identifier: MIT
// The coach's analyses: positions asked for by number, each worked on in
// turns until all is known of it or it is no longer wanted, and read as they
// go. A runner does the work off the game's path: on a thread of its own
// (game/play/analysis_thread.h), or in short turns that the coach gives it
// between polls where there is no thread.
#pragma once

#include <chrono>
#include <list>
#include <memory>
#include <optional>

#include "game/model/analysis.h"
#include "game/model/search/solver.h"
#include "game/model/state.h"

namespace sowpits {

// What is known of one position so far.
struct AnalysisProgress {
  Analysis analysis;
  bool finished = false;  // every pit's value exact, or the round over
};

class AnalysisRunner {
 public:
  AnalysisRunner() = default;
  AnalysisRunner(const AnalysisRunner&) = delete;
  AnalysisRunner& operator=(const AnalysisRunner&) = delete;
  virtual ~AnalysisRunner() = default;
  // Asks for the position's analysis; returns its number.
  virtual int start(const Board& board, Side side) = 0;
  // What is known of it; nothing while it has not begun.
  virtual std::optional<AnalysisProgress> progress(int job) = 0;
  // No longer wanted: its work stops.
  virtual void drop(int job) = 0;
  // A turn of work, for a runner with no thread of its own.
  virtual void work() {}
};

// The positions asked for, each an AnalysisInSteps, all on one solver whose
// table carries over from one to the next. Not for more than one thread.
class AnalysisJobs {
 public:
  // 2^20 entries of 16 bytes: a second table as large as level 5's.
  static constexpr std::size_t solverTableEntries = std::size_t{1} << 20;
  // A position that takes longer is left as it is: a turn thought over for
  // minutes does not keep a processor busy all that time.
  static constexpr std::chrono::seconds mostWorkOnOne{30};

  AnalysisJobs();
  void add(int job, const Board& board, Side side);
  void drop(int job);
  // A turn of work, until `until`, for the job that has waited longest of
  // those with something left to learn; returns its number, or nothing when
  // none has.
  std::optional<int> step(std::chrono::steady_clock::time_point until);
  std::optional<AnalysisProgress> progress(int job) const;
  bool busy() const;

 private:
  struct Job {
    int number;
    AnalysisInSteps steps;
    std::chrono::steady_clock::duration worked{};
    bool busy() const { return !steps.finished() && worked < mostWorkOnOne; }
  };
  std::unique_ptr<Solver> solver_;
  std::list<Job> jobs_;  // in the order of their next turn
};

// Works on the game's thread, a turn of `turn` at each call of work(); with
// `startEach` it also works through each job as it is asked for, until it
// is finished or that time has passed: for tests, where what the coach says
// must not depend on the machine's speed.
class SteppedAnalysisRunner : public AnalysisRunner {
 public:
  explicit SteppedAnalysisRunner(std::chrono::milliseconds turn,
                                 std::chrono::milliseconds startEach = std::chrono::milliseconds(0));
  int start(const Board& board, Side side) override;
  std::optional<AnalysisProgress> progress(int job) override;
  void drop(int job) override;
  void work() override;

 private:
  AnalysisJobs jobs_;
  std::chrono::milliseconds turn_;
  std::chrono::milliseconds startEach_;
  int next_ = 0;
};

}  // namespace sowpits
