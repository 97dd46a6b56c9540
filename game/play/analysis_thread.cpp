// SPDX-License-Identifier: MIT
#include "game/play/analysis_thread.h"

namespace sowpits {

ThreadAnalysisRunner::ThreadAnalysisRunner() : worker_([this] { work(); }) {}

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
