// SPDX-License-Identifier: MIT
// The computer's levels measured in memory: a greedy player against level 1
// and each level against the one below, over many rounds, with the median and
// the largest time per move of every level and the peak resident size.
//
// Usage: sowpits_levels [ROUNDS]   (rounds per pairing, 100 unless given;
// level 5 against level 4 plays a fifth of them, at least 4)
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/matches.h"

namespace {

using namespace sowpits;
using namespace sowpits::testing;

std::function<Player(int)> level(int number) {
  return [number](int round) {
    return computerPlayer(number, static_cast<std::uint32_t>(1000 * number + round), true);
  };
}

void report(const char* pairing, const Tally& tally, int level, std::vector<double>& seconds) {
  std::sort(seconds.begin(), seconds.end());
  const double median = seconds.empty() ? 0.0 : seconds[seconds.size() / 2];
  const double largest = seconds.empty() ? 0.0 : seconds.back();
  std::printf("%-22s %4d won %4d lost %4d drawn", pairing, tally.wins, tally.losses, tally.draws);
  if (level > 0) {
    std::printf("   level %d: %6zu moves, median %8.3f ms, largest %8.1f ms", level, seconds.size(),
                median * 1000.0, largest * 1000.0);
  }
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  {
    std::vector<double> seconds;
    const Tally tally = playMatch([](int round) { return greedyPlayer(static_cast<std::uint32_t>(round)); },
                                  level(1), rounds);
    report("greedy vs level 1", tally, 0, seconds);
  }
  for (int upper = 2; upper <= 5; ++upper) {
    std::vector<double> seconds;
    const int played = upper == 5 ? std::max(4, rounds / 5) : rounds;
    // Each round's choices, how many of them were exact and how many of those
    // came from the book, as its computer last counted them.
    std::vector<std::array<int, 3>> counts(static_cast<std::size_t>(played));
    const auto counted = [upper, &counts](int round) {
      std::shared_ptr<Computer> computer;
      Player player = computerPlayer(upper, static_cast<std::uint32_t>(1000 * upper + round), true, &computer);
      return Player([player, computer, &counts, round](const Board& board, Side side) {
        const int pit = player(board, side);
        counts[static_cast<std::size_t>(round)] = {computer->choices(), computer->exactChoices(),
                                                    computer->bookChoices()};
        return pit;
      });
    };
    const Tally tally = playMatch(counted, level(upper - 1), played, &seconds);
    const std::string pairing = "level " + std::to_string(upper) + " vs level " + std::to_string(upper - 1);
    report(pairing.c_str(), tally, upper, seconds);
    if (upper == strongestLevel) {
      int choices = 0;
      int exact = 0;
      int booked = 0;
      for (const auto& [made, solved, fromBook] : counts) {
        choices += made;
        exact += solved;
        booked += fromBook;
      }
      std::printf("level 5 made %d of its %d choices exactly (%.0f%%): %d from the book, %d solved\n", exact,
                  choices, 100.0 * exact / std::max(1, choices), booked, exact - booked);
    }
  }
  // Level 1's own times, against the greedy player.
  {
    std::vector<double> seconds;
    const Tally tally = playMatch(level(1), [](int round) { return greedyPlayer(static_cast<std::uint32_t>(round)); },
                                  rounds, &seconds);
    report("level 1 vs greedy", tally, 1, seconds);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident size: %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  return 0;
}
