// SPDX-License-Identifier: MIT
// How often the coach's words are exact, and how soon. Rounds from the start:
// a player of random moves against level 5 (the first round of a fresh
// program), and two random players at one keyboard, every move coached. Each
// move is judged as the coach judges it: its analysis begun when the turn
// begins and the move sown at once (no thinking time, the hardest case),
// then worked on in the coach's turns of 50 ms until its words are settled
// or the judging time has passed. Each round has a solver of its own, as
// the first round of a fresh program has.
//
//   sowpits_coach [ROUNDS [HOT_SEAT_ROUNDS]]   (4 against level 5 and 2 at one keyboard unless given)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "game/model/computer.h"
#include "game/model/rules.h"
#include "game/play/coach.h"
#include "game/play/coach_analyses.h"

namespace sowpits {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds turnTime{50};

struct Tally {
  int moves = 0;
  int atOnce = 0;         // settled when the seeds were sown
  int withinSecond = 0;   // settled within a second of it
  int withinJudging = 0;  // settled within the judging time
  int hintsProven = 0;    // the hint's pit proven best at once
  std::vector<double> seconds;
};

void judgeMove(AnalysisJobs& jobs, int job, const Board& board, Side side, int pit, Tally& tally) {
  jobs.add(job, board, side);
  const Clock::time_point sown = Clock::now();
  ++tally.moves;
  tally.hintsProven += jobs.progress(job)->analysis.bestProven ? 1 : 0;
  const auto settled = [&] {
    const AnalysisProgress known = *jobs.progress(job);
    return judgement(known.analysis, side, pit, known.finished, 0).has_value();
  };
  bool done = settled();
  tally.atOnce += done ? 1 : 0;
  while (!done && Clock::now() - sown < coachJudgingTime && jobs.busy()) {
    jobs.step(std::min(Clock::now() + turnTime, sown + coachJudgingTime));
    done = settled();
  }
  const double took = std::chrono::duration<double>(Clock::now() - sown).count();
  if (done) {
    tally.withinSecond += took <= 1.0 ? 1 : 0;
    ++tally.withinJudging;
  }
  tally.seconds.push_back(took);
  jobs.drop(job);
}

void print(const char* what, int rounds, Tally& tally) {
  std::sort(tally.seconds.begin(), tally.seconds.end());
  std::printf(
      "%s, %d rounds: %d moves judged; settled at once %d, within 1 s %d, within %d s %d; the hint proven best at "
      "once %d; time to settle median %.3f s, largest %.3f s\n",
      what, rounds, tally.moves, tally.atOnce, tally.withinSecond, static_cast<int>(coachJudgingTime.count()),
      tally.withinJudging, tally.hintsProven, tally.seconds[tally.seconds.size() / 2], tally.seconds.back());
  std::fflush(stdout);
}

int run(int computerRounds, int hotSeatRounds) {
  std::mt19937 random(24);
  for (const bool againstComputer : {true, false}) {
    const int rounds = againstComputer ? computerRounds : hotSeatRounds;
    Tally tally;
    int job = 0;
    for (int round = 0; round < rounds; ++round) {
      AnalysisJobs jobs;
      Computer computer(strongestLevel, static_cast<std::uint32_t>(round + 1), false);
      Board board{4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0};
      Side side = random() % 2 == 0 ? -1 : 1;
      for (;;) {
        int pit = 0;
        if (againstComputer && side == 1) {
          pit = computer.choosePit(board, side);
        } else {
          const std::vector<int> pits = legalPits(board, side);
          pit = pits[random() % pits.size()];
          judgeMove(jobs, job++, board, side, pit, tally);
        }
        const MoveOutcome outcome = sowPit(board, side, pit);
        if (outcome.roundOver) {
          break;
        }
        side = outcome.nextSide;
      }
    }
    print(againstComputer ? "a random player against level 5" : "two random players at one keyboard", rounds, tally);
  }
  return 0;
}

}  // namespace
}  // namespace sowpits

int main(int argc, char** argv) {
  return sowpits::run(argc > 1 ? std::max(1, std::atoi(argv[1])) : 4, argc > 2 ? std::max(1, std::atoi(argv[2])) : 2);
}
