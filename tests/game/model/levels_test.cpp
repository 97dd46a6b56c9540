// SPDX-License-Identifier: MIT
// The levels' strength, in rounds played in memory: a greedy player beats
// level 1, and each level beats the one below it in most rounds. Each round
// starts its players' random choices from its own number, so the rounds
// differ and the tally is the same on every run.
#include <gtest/gtest.h>

#include "game/model/computer.h"
#include "tests/support/matches.h"
#include "tests/support/sanitized.h"

namespace sowpits::testing {
namespace {

std::function<Player(int)> level(int number) {
  return [number](int round) { return computerPlayer(number, static_cast<std::uint32_t>(1000 * number + round)); };
}

std::string tallied(const Tally& tally) {
  return std::to_string(tally.wins) + " won, " + std::to_string(tally.losses) + " lost, " +
         std::to_string(tally.draws) + " drawn";
}

TEST(Levels, AGreedyPlayerBeatsLevel1) {
  const Tally tally =
      playMatch([](int round) { return greedyPlayer(static_cast<std::uint32_t>(round)); }, level(1), 40);
  EXPECT_GT(tally.wins, 40 / 2) << "greedy against level 1: " << tallied(tally);
}

TEST(Levels, EachLevelBeatsTheOneBelow) {
  for (int upper = 2; upper <= 4; ++upper) {
    const Tally tally = playMatch(level(upper), level(upper - 1), 20);
    EXPECT_GT(tally.wins, 20 / 2) << "level " << upper << " against level " << upper - 1 << ": " << tallied(tally);
  }
}

// Level 5's rounds are the slow ones: fewer of them, and none under the
// sanitizers, where each would take a minute; the solver's own tests run there.
TEST(Levels, Level5BeatsLevel4) {
  if (sanitized) {
    GTEST_SKIP() << "level 5's rounds take minutes under the sanitizers";
  }
  const int rounds = 6;
  const Tally tally = playMatch(level(5), level(4), rounds);
  EXPECT_GT(tally.wins, rounds / 2) << "level 5 against level 4: " << tallied(tally);
}

}  // namespace
}  // namespace sowpits::testing
