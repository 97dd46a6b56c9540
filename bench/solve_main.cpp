// SPDX-License-Identifier: MIT
// The exact solver on fixed positions: the start and positions a few moves
// into a round, each solved by a fresh solver, with its value, the positions
// it visited and the time it took.
//
// Usage: sowpits_solve [--start] [--plies N,N,...] [--table LOG2] [--endgame SEEDS] [--fill]
//   --start     also the starting board
//   --plies     the positions after these numbers of random moves, two of
//               each (default 6,4,2)
//   --table     the solver's table: 2^LOG2 entries (default 22)
//   --endgame   the exact table of small positions: up to SEEDS seeds in pits
//               (default 12)
//   --fill      that table solved whole before the positions, once for all
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "game/model/rules.h"
#include "game/model/search/solver.h"

namespace {

using namespace sowpits;

struct Sample {
  std::string why;
  Board board;
  Side side;
};

// Positions after `plies` moves of random play from the start, player 1
// first, one per seed.
Sample played(int plies, std::uint32_t seed) {
  std::mt19937 random(seed);
  Board board{4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0};
  Side side = sideOf(1);
  for (int ply = 0; ply < plies; ++ply) {
    const std::vector<int> pits = legalPits(board, side);
    side = sowPit(board, side, pits[random() % pits.size()]).nextSide;
  }
  return {std::to_string(plies) + " plies, seed " + std::to_string(seed), board, side};
}

}  // namespace

int main(int argc, char** argv) {
  bool start = false;
  bool fill = false;
  int tableLog2 = 22;
  int endgameSeeds = 12;
  std::vector<int> plies{6, 4, 2};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--start") == 0) {
      start = true;
    } else if (std::strcmp(argv[i], "--fill") == 0) {
      fill = true;
    } else if (std::strcmp(argv[i], "--plies") == 0 && i + 1 < argc) {
      plies.clear();
      for (char* next = argv[++i]; *next != '\0';) {
        plies.push_back(static_cast<int>(std::strtol(next, &next, 10)));
        next += *next == ',' ? 1 : 0;
      }
    } else if (std::strcmp(argv[i], "--table") == 0 && i + 1 < argc) {
      tableLog2 = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--endgame") == 0 && i + 1 < argc) {
      endgameSeeds = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--start] [--plies N,N,...] [--table LOG2] [--endgame SEEDS] [--fill]\n",
                   argv[0]);
      return 2;
    }
  }
  std::vector<Sample> positions;
  if (start) {
    positions.push_back({"the start", {4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0}, sideOf(1)});
  }
  for (int moves : plies) {
    for (std::uint32_t seed : {1U, 2U}) {
      positions.push_back(played(moves, seed));
    }
  }
  // One table of small positions, solved once for all.
  Solver filled(2, endgameSeeds);
  if (fill) {
    const auto begin = std::chrono::steady_clock::now();
    filled.fillEndgame();
    std::printf("small positions' table filled: %llu positions visited, %.2f s\n",
                static_cast<unsigned long long>(filled.nodes()),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
  }
  double totalSeconds = 0;
  std::uint64_t totalNodes = 0;
  for (const Sample& p : positions) {
    Solver solver =
        fill ? Solver(filled, std::size_t{1} << tableLog2) : Solver(std::size_t{1} << tableLog2, endgameSeeds);
    const auto begin = std::chrono::steady_clock::now();
    const auto choice = solver.bestPits(p.board, p.side);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    totalSeconds += seconds;
    totalNodes += solver.nodes();
    std::string pits;
    for (int pit : choice->bestPits) {
      pits += " " + std::to_string(pit);
    }
    std::printf("%-20s %2d seeds in pits  value %+3d  best%-10s %12llu nodes %9.2f s\n", p.why.c_str(),
                pitSeeds(p.board), choice->value, pits.c_str(), static_cast<unsigned long long>(solver.nodes()),
                seconds);
    std::fflush(stdout);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("all: %llu nodes, %.2f s; peak resident size %.1f MiB\n", static_cast<unsigned long long>(totalNodes),
              totalSeconds, static_cast<double>(usage.ru_maxrss) / 1024.0);
  return 0;
}
