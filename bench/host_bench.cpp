// SPDX-License-Identifier: MIT
// The terminal host's present path as the game drives it: the real
// TerminalHost, writing to a pseudo-terminal whose other end a
// thread drains and counts. For the run the pty's slave stands in for
// standard input and output (as an 80 x 25 xterm-256color in a UTF-8
// locale); both are put back afterwards.
//
// Each present is timed up to the bytes handed to the pty, so a slow reader
// would show here as it would on a real terminal.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "bench/benchmarks.h"
#include "console/random.h"
#include "console/screen.h"
#include "host/tty/terminal_host.h"

namespace sowpits::bench {

namespace {

// An environment variable set for a while, then put back.
class EnvironmentSetting {
 public:
  EnvironmentSetting(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      old_ = old;
    }
    setenv(name, value, 1);
  }
  ~EnvironmentSetting() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  EnvironmentSetting(const EnvironmentSetting&) = delete;
  EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Standard input and output on a pty's slave; the master drained by a thread.
class PtyStage {
 public:
  PtyStage() {
    std::cout.flush();
    std::fflush(stdout);
    winsize size{};
    size.ws_row = screenRows;
    size.ws_col = screenColumns;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
      return;
    }
    savedInput_ = dup(STDIN_FILENO);
    savedOutput_ = dup(STDOUT_FILENO);
    dup2(slave_, STDIN_FILENO);
    dup2(slave_, STDOUT_FILENO);
    reader_ = std::thread([this] { drainMaster(); });
    open_ = true;
  }

  ~PtyStage() {
    if (!open_) {
      return;
    }
    std::fflush(stdout);
    dup2(savedOutput_, STDOUT_FILENO);
    dup2(savedInput_, STDIN_FILENO);
    close(savedOutput_);
    close(savedInput_);
    // With the last slave descriptor closed the reader sees the end.
    close(slave_);
    reader_.join();
    close(master_);
  }

  PtyStage(const PtyStage&) = delete;
  PtyStage& operator=(const PtyStage&) = delete;

  bool open() const { return open_; }

  // Bytes the reader has taken once everything written so far is read.
  long long bytesRead() {
    int pending = 1;
    while (ioctl(master_, FIONREAD, &pending) == 0 && pending > 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return bytes_.load();
  }

 private:
  void drainMaster() {
    char buffer[1 << 16];
    for (;;) {
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) {
        return;
      }
      bytes_ += got;
    }
  }

  int master_ = -1;
  int slave_ = -1;
  int savedInput_ = -1;
  int savedOutput_ = -1;
  bool open_ = false;
  std::atomic<long long> bytes_{0};
  std::thread reader_;
};

// Runs `body` with a host on the pty; the host is handed back before the
// benchmark library writes again.
template <typename Body>
void onPtyHost(benchmark::State& state, Body body) {
  const EnvironmentSetting terminalType("TERM", "xterm-256color");
  const EnvironmentSetting locale("LC_ALL", "C.UTF-8");
  PtyStage stage;
  if (!stage.open()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  std::optional<std::string> failure;
  try {
    TerminalHost host;
    Screen screen;
    screen.setColor(7, 1);
    screen.clearScreen();
    host.present(screen, TextCursor{});
    screen.markPresented();
    const long long before = stage.bytesRead();
    body(state, host, screen);
    const long long written = stage.bytesRead() - before;
    state.counters["bytes"] = benchmark::Counter(static_cast<double>(written), benchmark::Counter::kAvgIterations);
    host.restore();
  } catch (const HostError& error) {
    failure = error.what();
  }
  if (failure) {
    state.SkipWithError(failure->c_str());
  }
}

// One wipe placement: a letter at a random cell, one changed row.
void presentPlacement(benchmark::State& state) {
  onPtyHost(state, [](benchmark::State& run, TerminalHost& host, Screen& screen) {
    RandomSequence random;
    int code = 'A';
    for (auto _ : run) {
      screen.setPosition(roundToInteger(random.randomUnit() * 24) + 1, roundToInteger(random.randomUnit() * 77 + 1));
      code = code == '}' ? 'A' : code + 1;
      screen.printCode(code, false);
      host.present(screen, TextCursor{});
      screen.markPresented();
    }
  });
}

// One of drawNumbers' writes: a pit's count that changes, on row 10.
void presentCount(benchmark::State& state) {
  onPtyHost(state, [](benchmark::State& run, TerminalHost& host, Screen& screen) {
    int count = 4;
    for (auto _ : run) {
      screen.setPosition(10, 45);
      count = count == 48 ? 0 : count + 1;
      screen.printNumber(count, false);
      host.present(screen, TextCursor{});
      screen.markPresented();
    }
  });
}

// Every row changed: two full screens of letters in turn. A screen never
// marked presented counts all its rows as changed.
void presentWholeScreen(benchmark::State& state) {
  onPtyHost(state, [](benchmark::State& run, TerminalHost& host, Screen&) {
    Screen screens[2];
    for (int which = 0; which < 2; ++which) {
      screens[which].setColor(7, 1);
      for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
          screens[which].setPosition(row, column);
          screens[which].printCode((which == 0 ? 'A' : 'a') + (row + column) % 26, false);
        }
      }
    }
    int which = 0;
    for (auto _ : run) {
      which = 1 - which;
      host.present(screens[which], TextCursor{});
    }
  });
}

}  // namespace

void registerHostBenchmarks() {
  benchmark::RegisterBenchmark("hostPresent/wipePlacement", presentPlacement);
  benchmark::RegisterBenchmark("hostPresent/pitCount", presentCount);
  benchmark::RegisterBenchmark("hostPresent/wholeScreen", presentWholeScreen)->Unit(benchmark::kMicrosecond);
}

}  // namespace sowpits::bench
