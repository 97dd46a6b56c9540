// SPDX-License-Identifier: MIT
// The floor for the processor time of a wipe: the processor time of bare
// write calls, as many and as large in all as the game's, to a
// pseudo-terminal in the game's output modes whose other end is read as
// fast as it comes.
//
// Usage: sowpits_write_floor CALLS BYTES [RUNS]
// Prints the median over RUNS (3) of the writing thread's processor time,
// in seconds. The sizes are spread evenly: the game's own calls differ by a
// few bytes around their mean.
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
#include <thread>
#include <vector>

namespace {

double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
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

  const std::string glyphs(static_cast<std::size_t>(bytes / std::max(calls, 1L) + 1), 'x');
  const double start = threadSeconds();
  for (long call = 0; call < calls; ++call) {
    const long size = bytes / calls + (call < bytes % calls ? 1 : 0);
    if (write(terminal, glyphs.data(), static_cast<std::size_t>(size)) < 0) {
      std::perror("sowpits_write_floor: write");
      std::exit(1);
    }
  }
  const double spent = threadSeconds() - start;
  done = true;
  reader.join();
  close(terminal);
  close(controller);
  return spent;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: sowpits_write_floor CALLS BYTES [RUNS]\n");
    return 2;
  }
  const long calls = std::strtol(argv[1], nullptr, 10);
  const long bytes = std::strtol(argv[2], nullptr, 10);
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  if (calls <= 0 || bytes < calls) {
    std::fprintf(stderr, "sowpits_write_floor: CALLS must be at least 1 and BYTES at least CALLS\n");
    return 2;
  }
  std::vector<double> spent;
  for (int run = 0; run < runs; ++run) {
    spent.push_back(oneRun(calls, bytes));
  }
  std::sort(spent.begin(), spent.end());
  std::printf("%.6f\n", spent[spent.size() / 2]);
  return 0;
}
