// SPDX-License-Identifier: MIT
// The computer's levels measured in memory: a greedy player against level 1
// and each level against the one below, over many rounds, with the median and
// the largest time per move of every level and the peak resident size.
// Level 5 is one computer for all its rounds, reseeded at each, as a game
// keeps it, so its table of small positions grows as in a game; each of its
// fallback moves is solved afterwards, without bounds, to see whether it was
// of the best value all the same.
//
// Usage: sowpits_levels [--fresh] [ROUNDS]   (rounds per pairing, 100 unless
// given; level 5 against level 4 plays a fifth of them, at least 4).
// --fresh makes level 5 afresh every round, each round then a game's first.
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/model/rules.h"
#include "game/model/search/solver.h"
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

// A move level 5 made by its lookahead, the solver having run out of budget.
struct Fallback {
  Board board;
  Side side;
  int pit;
};

// The exact value of sowing `pit`, for the mover.
int valueOfPit(Solver& solver, const Board& board, Side side, int pit) {
  Board after = board;
  const MoveOutcome outcome = sowPit(after, side, pit);
  if (outcome.roundOver) {
    return storeLead(after, side);
  }
  const int next = *solver.value(after, outcome.nextSide);
  return outcome.nextSide == side ? next : -next;
}

// Solves each fallback's position without bounds, after the timed rounds.
void checkFallbacks(const std::vector<Fallback>& fallbacks, int exactChoices, int choices) {
  int best = 0;
  Solver solver(std::size_t{1} << 22, 15);
  if (!fallbacks.empty()) {
    solver.fillEndgame();
  }
  for (const Fallback& move : fallbacks) {
    const auto start = std::chrono::steady_clock::now();
    const auto exact = solver.bestPits(move.board, move.side);
    const int chosen = valueOfPit(solver, move.board, move.side, move.pit);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool ofTheBest =
        std::find(exact->bestPits.begin(), exact->bestPits.end(), move.pit) != exact->bestPits.end();
    best += ofTheBest ? 1 : 0;
    std::printf("fallback:");
    for (std::int16_t count : move.board) {
      std::printf(" %d", count);
    }
    std::printf(", player %d to move, %d seeds in the pits: sowed pit %d, worth %d; best %d by pit(s)",
                playerOf(move.side), pitSeeds(move.board), move.pit, chosen,
                exact->value);
    for (int pit : exact->bestPits) {
      std::printf(" %d", pit);
    }
    std::printf(" (solved in %.1f s)%s\n", seconds, ofTheBest ? "" : "  NOT OF THE BEST VALUE");
    std::fflush(stdout);
  }
  std::printf("level 5's fallback moves of the best value: %d of %zu; all its moves of the best value: %d of %d\n",
              best, fallbacks.size(), exactChoices + best, choices);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 100;
  bool fresh = false;
  for (int arg = 1; arg < argc; ++arg) {
    if (std::string(argv[arg]) == "--fresh") {
      fresh = true;
    } else {
      rounds = std::max(1, std::atoi(argv[arg]));
    }
  }
  {
    std::vector<double> seconds;
    const Tally tally = playMatch([](int round) { return greedyPlayer(static_cast<std::uint32_t>(round)); },
                                  level(1), rounds);
    report("greedy vs level 1", tally, 0, seconds);
  }
  for (int upper = 2; upper < strongestLevel; ++upper) {
    std::vector<double> seconds;
    const Tally tally = playMatch(level(upper), level(upper - 1), rounds, &seconds);
    const std::string pairing = "level " + std::to_string(upper) + " vs level " + std::to_string(upper - 1);
    report(pairing.c_str(), tally, upper, seconds);
  }
  std::vector<Fallback> fallbacks;
  // Level 5's choices: all, the exact ones (the book's or the solver's) and
  // the book's.
  std::array<int, 3> of5{};
  // The time of each of level 5's moves by kind: the book's, the solver's, the
  // fallback's.
  std::array<std::vector<double>, 3> secondsOf5;
  {
    std::vector<double> seconds;
    const int played = std::max(4, rounds / 5);
    constexpr std::uint32_t seedOf5 = 1000 * strongestLevel;
    auto computer = std::make_shared<Computer>(strongestLevel, seedOf5, true);
    const auto counted = [&computer, fresh, &fallbacks, &of5, &secondsOf5](int round) {
      const std::uint32_t seed = seedOf5 + static_cast<std::uint32_t>(round);
      if (fresh) {
        computer.reset();  // the last round's goes first, as it would between runs
        computer = std::make_shared<Computer>(strongestLevel, seed, true);
      } else {
        computer->seed(seed);
      }
      return Player([kept = computer, &fallbacks, &of5, &secondsOf5](const Board& board, Side side) {
        const int exactBefore = kept->exactChoices();
        const int bookBefore = kept->bookChoices();
        const auto start = std::chrono::steady_clock::now();
        const int pit = kept->choosePit(board, side);
        const double taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const bool booked = kept->bookChoices() != bookBefore;
        const bool solved = !booked && kept->exactChoices() != exactBefore;
        secondsOf5[booked ? 0 : solved ? 1 : 2].push_back(taken);
        ++of5[0];
        of5[1] += kept->exactChoices() - exactBefore;
        of5[2] += kept->bookChoices() - bookBefore;
        if (kept->exactChoices() == exactBefore) {
          fallbacks.push_back({board, side, pit});
        }
        return pit;
      });
    };
    const Tally tally = playMatch(counted, level(strongestLevel - 1), played, &seconds);
    report("level 5 vs level 4", tally, strongestLevel, seconds);
    const auto [choices, exact, booked] = of5;
    std::printf("level 5 (%s) made %d of its %d choices exactly (%.1f%%): %d from the book, %d solved, %d by its "
                "fallback\n",
                fresh ? "made afresh every round" : "one for all its rounds", exact, choices,
                100.0 * exact / std::max(1, choices), booked, exact - booked, choices - exact);
    const std::array<const char*, 3> kinds{"book", "solver", "fallback"};
    for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
      std::vector<double>& times = secondsOf5[kind];
      std::sort(times.begin(), times.end());
      if (!times.empty()) {
        std::printf("level 5's %s moves: median %.3f ms, largest %.1f ms\n", kinds[kind],
                    times[times.size() / 2] * 1000.0, times.back() * 1000.0);
      }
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
  std::fflush(stdout);
  checkFallbacks(fallbacks, of5[1], of5[0]);
  return 0;
}
