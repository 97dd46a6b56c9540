// SPDX-License-Identifier: MIT
// The coach's analyses on a thread of their own, so that the game's thread
// never waits for one.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "game/play/coach.h"

namespace sowpits {

class ThreadAnalysisRunner : public AnalysisRunner {
 public:
  ThreadAnalysisRunner();
  // Waits for the analysis under way, if any: the others are dropped.
  ~ThreadAnalysisRunner() override;
  void start(const Board& board, Side side) override;
  std::optional<Analysis> take() override;

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wanted_;
  std::deque<std::pair<Board, Side>> asked_;
  std::deque<Analysis> done_;
  bool stopping_ = false;
  std::thread worker_;  // started once the rest is made, with every signal blocked
};

}  // namespace sowpits
