// SPDX-License-Identifier: MIT
// The floor for the processor time of a wipe: the processor time of bare
// write calls, as many and as large in all as the game's, to a
// pseudo-terminal whose other end is read as fast as it comes.
//
// Usage: sowpits_write_floor CALLS BYTES [RUNS]
//        sowpits_write_floor --standard-output CALLS BYTES
// The first makes a pseudo-terminal of its own in the game's output modes,
// reads it with a thread of its own and prints the median over RUNS (3) of
// the writing thread's processor time, in seconds. The second writes once
// to standard output, a terminal that someone else sets up and reads, and
// prints the writing thread's processor time on standard error. The sizes
// are spread evenly: the game's own calls differ by a few bytes around
// their mean.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The writing thread's processor time for the calls.
double writeCalls(int terminal, long calls, long bytes) {
  const std::string glyphs(static_cast<std::size_t>(bytes / std::max(calls, 1L) + 1), 'x');
  const double start = threadSeconds();
  for (long call = 0; call < calls; ++call) {
    const long size = bytes / calls + (call < bytes % calls ? 1 : 0);
    if (write(terminal, glyphs.data(), static_cast<std::size_t>(size)) < 0) {
      std::perror("sowpits_write_floor: write");
      std::exit(1);
    }
  }
  return threadSeconds() - start;
}

double oneRun(long calls, long bytes) {
  const int controller = posix_openpt(O_RDWR | O_NOCTTY);
  if (controller < 0 || grantpt(controller) != 0 || unlockpt(controller) != 0) {
    std::perror("sowpits_write_floor: a pseudo-terminal");
    std::exit(1);
  }
  const int terminal = open(ptsname(controller), O_RDWR | O_NOCTTY);
  if (terminal < 0) {
    std::perror("sowpits_write_floor: the terminal's end");
    std::exit(1);
  }
  // As the game's terminal: raw input, output processed without line ends.
  termios modes{};
  tcgetattr(terminal, &modes);
  cfmakeraw(&modes);
  modes.c_oflag |= OPOST;
  modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  tcsetattr(terminal, TCSANOW, &modes);

  std::atomic<bool> done{false};
  std::thread reader([&] {
    std::vector<char> buffer(65536);
    while (true) {
      pollfd ready{controller, POLLIN, 0};
      if (poll(&ready, 1, 20) > 0) {
        if (read(controller, buffer.data(), buffer.size()) <= 0) {
          return;
        }
      } else if (done) {
        return;
      }
    }
  });

  const double spent = writeCalls(terminal, calls, bytes);
  done = true;
  reader.join();
  close(terminal);
  close(controller);
  return spent;
}

}  // namespace

int main(int argc, char** argv) {
  const bool toStandardOutput = argc > 1 && std::string_view(argv[1]) == "--standard-output";
  const int first = toStandardOutput ? 2 : 1;
  if (argc < first + 2) {
    std::fprintf(stderr,
                 "usage: sowpits_write_floor CALLS BYTES [RUNS]\n"
                 "       sowpits_write_floor --standard-output CALLS BYTES\n");
    return 2;
  }
  const long calls = std::strtol(argv[first], nullptr, 10);
  const long bytes = std::strtol(argv[first + 1], nullptr, 10);
  const int runs = argc > first + 2 ? std::max(1, std::atoi(argv[first + 2])) : 3;
  if (calls <= 0 || bytes < calls) {
    std::fprintf(stderr, "sowpits_write_floor: CALLS must be at least 1 and BYTES at least CALLS\n");
    return 2;
  }
  if (toStandardOutput) {
    std::fprintf(stderr, "%.6f\n", writeCalls(STDOUT_FILENO, calls, bytes));
    return 0;
  }
  std::vector<double> spent;
  for (int run = 0; run < runs; ++run) {
    spent.push_back(oneRun(calls, bytes));
  }
  std::sort(spent.begin(), spent.end());
  std::printf("%.6f\n", spent[spent.size() / 2]);
  return 0;
}
