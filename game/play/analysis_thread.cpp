// SPDX-License-Identifier: MIT
#include "game/play/analysis_thread.h"

#include <pthread.h>

#include <csignal>

namespace sowpits {

// The worker takes no signal: they stay the game's thread's, whose waits they
// end and whose handlers hand the terminal back.
ThreadAnalysisRunner::ThreadAnalysisRunner() {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  worker_ = std::thread([this] { work(); });
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

ThreadAnalysisRunner::~ThreadAnalysisRunner() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    asked_.clear();
  }
  wanted_.notify_one();
  worker_.join();
}

void ThreadAnalysisRunner::start(const Board& board, Side side) {
  {
    const std::lock_guard lock(mutex_);
    asked_.emplace_back(board, side);
  }
  wanted_.notify_one();
}

std::optional<Analysis> ThreadAnalysisRunner::take() {
  const std::lock_guard lock(mutex_);
  if (done_.empty()) {
    return std::nullopt;
  }
  Analysis analysis = done_.front();
  done_.pop_front();
  return analysis;
}

void ThreadAnalysisRunner::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wanted_.wait(lock, [this] { return stopping_ || !asked_.empty(); });
    if (stopping_) {
      return;
    }
    const auto [board, side] = asked_.front();
    lock.unlock();
    Analysis analysis = analyse(board, side, coachAnalysisTime);
    lock.lock();
    if (stopping_) {
      return;  // asked_ was cleared meanwhile
    }
    asked_.pop_front();
    done_.push_back(std::move(analysis));
  }
}

}  // namespace sowpits
