// SPDX-License-Identifier: MIT
// The coach's analyses on a thread of their own, so that the game's thread
// never waits for one: the worker takes the jobs in turns of a twentieth of a
// second at most and publishes what each turn has learnt.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

#include "game/play/coach_analyses.h"

namespace sowpits {

class ThreadAnalysisRunner : public AnalysisRunner {
 public:
  ThreadAnalysisRunner();
  // Ends the turn under way, if any, and the worker with it.
  ~ThreadAnalysisRunner() override;
  int start(const Board& board, Side side) override;
  std::optional<AnalysisProgress> progress(int job) override;
  void drop(int job) override;

 private:
  void serve(AnalysisJobs& jobs);

  std::mutex mutex_;
  std::condition_variable wanted_;
  std::deque<std::tuple<int, Board, Side>> asked_;
  std::vector<int> dropped_;
  std::map<int, AnalysisProgress> known_;
  int next_ = 0;
  bool stopping_ = false;
  std::thread worker_;  // started once the rest is made, with every signal blocked
};

}  // namespace sowpits
