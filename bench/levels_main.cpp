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
//
//        sowpits_levels --every-position [GAMES]
// asks a computer made afresh for each position that level 5 meets in GAMES
// rounds (600 unless given) against a random player, the greedy one, levels 1
// to 4 and itself, with either side first, judges every move with up to 36
// seeds in the pits by the solver, and reports the moves not of the best
// value, the fallback moves and the times, by kind and by seeds in the pits.
//
//        sowpits_levels --analyses [POSITIONS]
// analyses positions of random play (100 unless given for each range) as
// --analyse does, with its one second: with 20 to 36 seeds in the pits, where
// the best line must be exact, the times; with more and outside the book, how
// often the best line is exact.
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/model/analysis.h"
#include "game/model/opening.h"
#include "game/model/rules.h"
#include "game/model/search/solver.h"
#include "tests/support/matches.h"

namespace {

using namespace sowpits;
using namespace sowpits::testing;

std::function<Player(int)> level(int number) {
  return
      [number](int round) { return computerPlayer(number, static_cast<std::uint32_t>(1000 * number + round), true); };
}

void report(const char* pairing, const Tally& tally, int level, std::vector<double>& seconds) {
  std::sort(seconds.begin(), seconds.end());
  const double median = seconds.empty() ? 0.0 : seconds[seconds.size() / 2];
  const double largest = seconds.empty() ? 0.0 : seconds.back();
  std::printf("%-22s %4d won %4d lost %4d drawn", pairing, tally.wins, tally.losses, tally.draws);
  if (level > 0) {
    std::printf("   level %d: %6zu moves, median %8.3f ms, largest %8.1f ms", level, seconds.size(), median * 1000.0,
                largest * 1000.0);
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
    const int chosen = *solver.valueOfPit(move.board, move.side, move.pit);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool ofTheBest = std::find(exact->bestPits.begin(), exact->bestPits.end(), move.pit) != exact->bestPits.end();
    best += ofTheBest ? 1 : 0;
    std::printf("fallback:");
    for (std::int16_t count : move.board) {
      std::printf(" %d", count);
    }
    std::printf(", player %d to move, %d seeds in the pits: sowed pit %d, worth %d; best %d by pit(s)",
                playerOf(move.side), pitSeeds(move.board), move.pit, chosen, exact->value);
    for (int pit : exact->bestPits) {
      std::printf(" %d", pit);
    }
    std::printf(" (solved in %.1f s)%s\n", seconds, ofTheBest ? "" : "  NOT OF THE BEST VALUE");
    std::fflush(stdout);
  }
  std::printf("level 5's fallback moves of the best value: %d of %zu; all its moves of the best value: %d of %d\n",
              best, fallbacks.size(), exactChoices + best, choices);
}

// The positions level 5 meets as the mover in `games` rounds, once each:
// level 5 kept for all of them, untimed, so that the set is the same on every
// run, against a random player, the greedy one, levels 1 to 4 and itself.
std::vector<std::pair<Board, Side>> positionsOf5(int games) {
  std::vector<std::pair<Board, Side>> positions;
  std::set<std::pair<Board, Side>> seen;
  auto five = std::make_shared<Computer>(strongestLevel, 5, false);
  for (int game = 0; game < games; ++game) {
    const int kind = game % 7;
    const auto seed = static_cast<std::uint32_t>(game);
    std::mt19937 random(seed);
    Player opponent = kind == 0   ? Player([&random](const Board& board, Side side) {
      const std::vector<int> pits = legalPits(board, side);
      return pits[random() % pits.size()];
    })
                      : kind == 1 ? greedyPlayer(seed)
                      : kind == 6 ? computerPlayer(strongestLevel, seed)
                                  : computerPlayer(kind - 1, seed);
    const Side computer = (game / 7) % 2 == 0 ? sideOf(1) : sideOf(2);
    Board board{4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0};
    Side side = (game / 14) % 2 == 0 ? sideOf(1) : sideOf(2);
    for (;;) {
      int pit = 0;
      if (side == computer) {
        if (seen.insert({board, side}).second) {
          positions.emplace_back(board, side);
        }
        pit = five->choosePit(board, side);
      } else {
        pit = opponent(board, side);
      }
      const MoveOutcome outcome = sowPit(board, side, pit);
      if (outcome.roundOver) {
        break;
      }
      side = outcome.nextSide;
    }
  }
  return positions;
}

int everyPosition(int games) {
  const auto gathered = std::chrono::steady_clock::now();
  const std::vector<std::pair<Board, Side>> positions = positionsOf5(games);
  std::printf("%zu positions level 5 meets as the mover in %d rounds (gathered in %.0f s)\n", positions.size(), games,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - gathered).count());
  std::fflush(stdout);
  // The judge: a solver of its own, its small positions solved here rather
  // than read from the shipped table.
  constexpr int judged = 36;
  Solver judge(std::size_t{1} << 22, 15, Solver::SmallPositions::solvedHere);
  judge.fillEndgame();
  std::array<std::vector<double>, 3> secondsByKind;
  std::map<int, std::vector<double>> solverSecondsBySeeds;
  int notBest = 0;
  int worstLoss = 0;
  int checked = 0;
  std::pair<double, std::pair<Board, Side>> slowest{0.0, {}};
  std::uint32_t seed = 1;
  for (const auto& [board, side] : positions) {
    // The last computer goes before the next is made, as between two runs.
    std::pair<int, double> asked;
    int kind = 0;
    {
      Computer computer(strongestLevel, seed++, true);
      const auto start = std::chrono::steady_clock::now();
      const int pit = computer.choosePit(board, side);
      asked = {pit, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
      kind = computer.bookChoices() == 1 ? 0 : computer.exactChoices() == 1 ? 1 : 2;
    }
    secondsByKind[static_cast<std::size_t>(kind)].push_back(asked.second);
    if (kind == 1) {
      solverSecondsBySeeds[pitSeeds(board)].push_back(asked.second);
      slowest = std::max(slowest, {asked.second, {board, side}});
    }
    if (pitSeeds(board) > judged) {
      continue;
    }
    ++checked;
    const auto exact = judge.bestPits(board, side);
    if (std::find(exact->bestPits.begin(), exact->bestPits.end(), asked.first) == exact->bestPits.end()) {
      const int chosen = *judge.valueOfPit(board, side, asked.first);
      ++notBest;
      worstLoss = std::max(worstLoss, exact->value - chosen);
      std::printf("not of the best value:");
      for (std::int16_t count : board) {
        std::printf(" %d", count);
      }
      std::printf(", player %d to move: pit %d worth %+d, best %+d\n", playerOf(side), asked.first, chosen,
                  exact->value);
    }
  }
  const std::array<const char*, 3> kinds{"book", "solver", "fallback"};
  for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
    std::vector<double>& times = secondsByKind[kind];
    std::sort(times.begin(), times.end());
    std::printf("%-8s %6zu moves", kinds[kind], times.size());
    if (!times.empty()) {
      std::printf(", median %.3f ms, 99th percentile %.1f ms, largest %.1f ms", times[times.size() / 2] * 1000.0,
                  times[times.size() * 99 / 100] * 1000.0, times.back() * 1000.0);
    }
    std::printf("\n");
  }
  std::printf("the solver's moves by seeds in the pits: seeds, moves, median ms, largest ms\n");
  for (auto& [seedsLeft, times] : solverSecondsBySeeds) {
    std::sort(times.begin(), times.end());
    std::printf("  %2d %6zu %8.3f %8.1f\n", seedsLeft, times.size(), times[times.size() / 2] * 1000.0,
                times.back() * 1000.0);
  }
  std::printf("the slowest solver move:");
  for (std::int16_t count : slowest.second.first) {
    std::printf(" %d", count);
  }
  std::printf(", player %d to move, %.1f ms\n", playerOf(slowest.second.second), slowest.first * 1000.0);
  std::printf(
      "judged by the solver (up to %d seeds in the pits): %d moves, %d not of the best value (worst %d seeds "
      "lost)\n",
      judged, checked, notBest, worstLoss);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident size: %.1f MiB (the judge's tables included)\n",
              static_cast<double>(usage.ru_maxrss) / 1024.0);
  return notBest == 0 && secondsByKind[2].empty() ? 0 : 1;
}

// A position of random play from the start with `least` to `most` seeds in
// the pits, outside the book.
std::pair<Board, Side> randomPosition(std::mt19937& random, int least, int most) {
  for (;;) {
    Board board{4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0};
    Side side = random() % 2 == 0 ? sideOf(1) : sideOf(2);
    const int wanted = least + static_cast<int>(random() % static_cast<unsigned>(most - least + 1));
    for (;;) {
      if (pitSeeds(board) <= wanted) {
        if (pitSeeds(board) >= least && !openingMove(board, side)) {
          return {board, side};
        }
        break;
      }
      const std::vector<int> pits = legalPits(board, side);
      const MoveOutcome outcome = sowPit(board, side, pits[random() % pits.size()]);
      if (outcome.roundOver) {
        break;
      }
      side = outcome.nextSide;
    }
  }
}

int analyses(int count) {
  std::mt19937 random(36);
  for (const auto& [least, most] : {std::pair{20, 36}, std::pair{37, 48}}) {
    std::vector<double> seconds;
    int exact = 0;
    int proven = 0;
    std::pair<double, std::pair<Board, Side>> slowest{0.0, {}};
    for (int i = 0; i < count; ++i) {
      const auto [board, side] = randomPosition(random, least, most);
      const auto start = std::chrono::steady_clock::now();
      const Analysis analysis = analyse(board, side, std::chrono::seconds(1));
      seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      slowest = std::max(slowest, {seconds.back(), {board, side}});
      exact += analysis.best.exact() ? 1 : 0;
      proven += analysis.bestProven ? 1 : 0;
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf(
        "%d to %d seeds in the pits, outside the book: %d positions, the best line exact in %d, its pit "
        "proven best in %d; time median %.3f s, largest %.3f s\n",
        least, most, count, exact, proven, seconds[seconds.size() / 2], seconds.back());
    std::printf("  the slowest:");
    for (std::int16_t seedCount : slowest.second.first) {
      std::printf(" %d", seedCount);
    }
    std::printf(", player %d to move\n", playerOf(slowest.second.second));
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 100;
  bool fresh = false;
  if (argc > 1 && std::string(argv[1]) == "--analyses") {
    return analyses(argc > 2 ? std::max(1, std::atoi(argv[2])) : 100);
  }
  if (argc > 1 && std::string(argv[1]) == "--every-position") {
    return everyPosition(argc > 2 ? std::max(1, std::atoi(argv[2])) : 600);
  }
  for (int arg = 1; arg < argc; ++arg) {
    if (std::string(argv[arg]) == "--fresh") {
      fresh = true;
    } else {
      rounds = std::max(1, std::atoi(argv[arg]));
    }
  }
  {
    std::vector<double> seconds;
    const Tally tally =
        playMatch([](int round) { return greedyPlayer(static_cast<std::uint32_t>(round)); }, level(1), rounds);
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
    std::printf(
        "level 5 (%s) made %d of its %d choices exactly (%.1f%%): %d from the book, %d solved, %d by its "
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
    const Tally tally = playMatch(
        level(1), [](int round) { return greedyPlayer(static_cast<std::uint32_t>(round)); }, rounds, &seconds);
    report("level 1 vs greedy", tally, 1, seconds);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident size: %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  std::fflush(stdout);
  checkFallbacks(fallbacks, of5[1], of5[0]);
  return 0;
}
