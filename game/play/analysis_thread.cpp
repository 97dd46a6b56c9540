// SPDX-License-Identifier: MIT
#include "game/play/analysis_thread.h"

#include <pthread.h>

#include <algorithm>
#include <csignal>

namespace sowpits {

namespace {

// Short enough that a dropped job, or the program's end, waits hardly at all.
constexpr std::chrono::milliseconds turnTime{50};

}  // namespace

// The worker takes no signal: they stay the game's thread's, whose waits they
// end and whose handlers hand the terminal back.
ThreadAnalysisRunner::ThreadAnalysisRunner() {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  worker_ = std::thread([this] {
    AnalysisJobs jobs;
    serve(jobs);
  });
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

ThreadAnalysisRunner::~ThreadAnalysisRunner() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wanted_.notify_one();
  worker_.join();
}

int ThreadAnalysisRunner::start(const Board& board, Side side) {
  int job = 0;
  {
    const std::lock_guard lock(mutex_);
    job = next_++;
    asked_.emplace_back(job, board, side);
  }
  wanted_.notify_one();
  return job;
}

std::optional<AnalysisProgress> ThreadAnalysisRunner::progress(int job) {
  const std::lock_guard lock(mutex_);
  const auto found = known_.find(job);
  return found == known_.end() ? std::nullopt : std::optional<AnalysisProgress>(found->second);
}

void ThreadAnalysisRunner::drop(int job) {
  {
    const std::lock_guard lock(mutex_);
    known_.erase(job);
    dropped_.push_back(job);
  }
  wanted_.notify_one();
}

void ThreadAnalysisRunner::serve(AnalysisJobs& jobs) {
  std::unique_lock lock(mutex_);
  for (;;) {
    wanted_.wait(lock, [&] { return stopping_ || !asked_.empty() || !dropped_.empty() || jobs.busy(); });
    if (stopping_) {
      return;
    }
    // What is asked and dropped is taken in the order it came: a job dropped
    // before its start is not started.
    std::vector<int> started;
    while (!asked_.empty()) {
      const auto [job, board, side] = asked_.front();
      asked_.pop_front();
      if (std::find(dropped_.begin(), dropped_.end(), job) == dropped_.end()) {
        jobs.add(job, board, side);
        started.push_back(job);
      }
    }
    for (const int job : dropped_) {
      jobs.drop(job);
    }
    dropped_.clear();
    for (const int job : started) {
      known_[job] = *jobs.progress(job);
    }
    lock.unlock();
    const std::optional<int> stepped = jobs.step(std::chrono::steady_clock::now() + turnTime);
    lock.lock();
    // Published unless dropped meanwhile.
    if (stepped && std::find(dropped_.begin(), dropped_.end(), *stepped) == dropped_.end()) {
      known_[*stepped] = *jobs.progress(*stepped);
    }
  }
}

}  // namespace sowpits
