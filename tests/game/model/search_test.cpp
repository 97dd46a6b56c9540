// SPDX-License-Identifier: MIT
// The searches against a plain exact search written for this test: every
// position of a table solved by trying every line of play (no bounds, no
// table of its own), the solver and level 5 choosing as it does, and the
// lookahead against a plain depth-limited search.
#include "game/model/search/solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <utility>

#include "game/model/computer.h"
#include "game/model/rules.h"
#include "game/model/search/endgame_data.h"
#include "game/model/search/endgame_table.h"
#include "game/model/search/lookahead.h"
#include "tests/support/board_text.h"
#include "tests/support/matches.h"

namespace sowpits::testing {
namespace {

// The value for the mover of every line of play to the end. What the rest of
// the round adds to the mover's lead depends on the pits alone, so that is
// remembered for each layout of the pits once solved.
class PlainSolver {
 public:
  int value(const Board& board, Side side) { return storeLead(board, side) + gain(board, side); }

  int valueOf(const Board& board, Side side, int pit) {
    Board after = board;
    const MoveOutcome outcome = sowPit(after, side, pit);
    if (outcome.roundOver) {
      return storeLead(after, side);
    }
    const int next = value(after, outcome.nextSide);
    return outcome.nextSide == side ? next : -next;
  }

  std::vector<int> bestPits(const Board& board, Side side) {
    const int best = value(board, side);
    std::vector<int> pits;
    for (int pit : legalPits(board, side)) {
      if (valueOf(board, side, pit) == best) {
        pits.push_back(pit);
      }
    }
    return pits;
  }

 private:
  int gain(const Board& board, Side side) {
    Board pits = board;
    seeds(pits, storeOfPlayer1) = 0;
    seeds(pits, storeOfPlayer2) = 0;
    const Key key{pits, side};
    if (const auto known = gains_.find(key); known != gains_.end()) {
      return known->second;
    }
    int best = -totalSeeds;
    for (int pit : legalPits(pits, side)) {
      best = std::max(best, valueOf(pits, side, pit));
    }
    gains_[key] = best;
    return best;
  }

  struct Key {
    Board pits;
    Side side;
    bool operator==(const Key&) const = default;
  };
  struct Hash {
    std::size_t operator()(const Key& key) const {
      std::size_t hash = key.side == sideOf(1) ? 1 : 2;
      for (std::int16_t count : key.pits) {
        hash = hash * 1000003U ^ static_cast<std::size_t>(count);
      }
      return hash;
    }
  };
  std::unordered_map<Key, int, Hash> gains_;
};

struct Position {
  const char* why;
  Board board;
  PlayerNumber player;
};

// Positions from random play, each with `seedsLeft` seeds or fewer in the pits.
std::vector<Position> playedPositions(int count, int seedsLeft, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<Position> positions;
  while (static_cast<int>(positions.size()) < count) {
    Side side = 0;
    const Board board = randomlyPlayed(seedsLeft, random, side);
    positions.push_back({"from random play", board, playerOf(side)});
  }
  return positions;
}

std::vector<Position> solvedPositions() {
  std::vector<Position> positions{
      // The worked boards of the round's end: one the mover wins by moving
      // into the store, one by a capture that empties the other row.
      {"a store landing that ends the round", {0, 0, 0, 0, 0, 1, 20, 3, 2, 1, 0, 0, 1, 20}, 1},
      {"a capture that ends the round", {2, 0, 0, 0, 1, 0, 20, 3, 0, 0, 0, 0, 0, 22}, 1},
      {"the same boards for player 2 to move", {0, 0, 0, 0, 0, 1, 20, 3, 2, 1, 0, 0, 1, 20}, 2},
      {"the capture's board for player 2", {2, 0, 0, 0, 1, 0, 20, 3, 0, 0, 0, 0, 0, 22}, 2},
      {"thirteen seeds that go all the way round", {13, 0, 0, 0, 0, 0, 10, 1, 1, 1, 1, 1, 1, 19}, 1},
      {"the capture of an empty facing pit or an extra turn", {0, 0, 0, 2, 0, 1, 20, 0, 1, 0, 0, 0, 2, 22}, 1},
  };
  for (const Position& played : playedPositions(12, 14, 11)) {
    positions.push_back(played);
  }
  return positions;
}

TEST(Solver, FindsTheExactValueAndEveryBestPit) {
  PlainSolver plain;
  Solver solver(std::size_t{1} << 16);
  Computer perfect(strongestLevel, 5);
  for (const Position& p : solvedPositions()) {
    const Side side = sideOf(p.player);
    const std::string where = std::string(p.why) + ": " + describe(p.board) + ", player " + std::to_string(p.player);
    ASSERT_EQ(boardSeeds(p.board), totalSeeds) << where;
    const int exact = plain.value(p.board, side);
    const std::vector<int> best = plain.bestPits(p.board, side);
    EXPECT_EQ(solver.value(p.board, side), exact) << where;
    const auto choice = solver.bestPits(p.board, side);
    ASSERT_TRUE(choice.has_value()) << where;
    EXPECT_EQ(choice->value, exact) << where;
    EXPECT_EQ(choice->bestPits, best) << where;
    for (int tries = 0; tries < 3; ++tries) {
      const int pit = perfect.choosePit(p.board, side);
      EXPECT_NE(std::find(best.begin(), best.end(), pit), best.end()) << where << ": level 5 sowed pit " << pit;
    }
  }
}

// The small positions' table filled a slice at a time, each slice going on
// where the last stopped, and then searched through.
TEST(Solver, FillsItsTableOfSmallPositionsInSlices) {
  PlainSolver plain;
  Solver solver(std::size_t{1} << 16, 9, Solver::SmallPositions::solvedHere);
  int slices = 1;
  while (!solver.fillEndgame(SearchBudget{5'000})) {
    ++slices;
    ASSERT_LT(slices, 1'000) << "the fill does not go on where it stopped";
  }
  EXPECT_GT(slices, 10);
  // Every layout of up to 9 seeds in the twelve pits, each solved once.
  EXPECT_GT(solver.nodes(), 293'000U);
  EXPECT_LT(solver.nodes(), 300'000U + 5'000U * static_cast<std::uint64_t>(slices));
  EXPECT_TRUE(solver.fillEndgame(SearchBudget{1}));
  for (const Position& p : solvedPositions()) {
    const Side side = sideOf(p.player);
    const auto choice = solver.bestPits(p.board, side);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->value, plain.value(p.board, side)) << describe(p.board) << ", player " << p.player;
    EXPECT_EQ(choice->bestPits, plain.bestPits(p.board, side)) << describe(p.board) << ", player " << p.player;
  }
}

// The sizes the program ships, on layouts of every size drawn at random, both
// rows holding seeds as in a round.
TEST(EndgameTable, ShipsTheValuesOfEveryLineOfPlay) {
  EndgameTable shipped(0);
  ASSERT_FALSE(shippedEndgame().empty()) << "the build holds no solved table";
  ASSERT_GE(shipped.exactSeeds(), 14);
  PlainSolver plain;
  std::mt19937 random(24);
  for (int seedsLeft = 2; seedsLeft <= 14; ++seedsLeft) {
    for (int drawn = 0; drawn < 25;) {
      Board board{};
      for (int seed = 0; seed < seedsLeft; ++seed) {
        const int pit = static_cast<int>(random() % 12);
        ++seeds(board, pit < pitsPerRow ? pit : pit + 1);
      }
      if (rowSeeds(board, 1) == 0 || rowSeeds(board, 2) == 0) {
        continue;
      }
      ++drawn;
      EXPECT_EQ(shipped.value(board, seedsLeft), plain.value(board, turnedMover)) << describe(board);
    }
  }
}

// The worked round ends, by hand: player 1's last seed into the store empties
// the row, and player 2's 7 seeds are swept, 27 to 21.
TEST(Solver, ValuesTheWorkedRoundEnds) {
  Solver solver;
  EXPECT_EQ(solver.value({0, 0, 0, 0, 0, 1, 20, 3, 2, 1, 0, 0, 1, 20}, sideOf(1)), 21 - 27);
  EXPECT_EQ(solver.value({2, 0, 0, 0, 1, 0, 20, 3, 0, 0, 0, 0, 0, 22}, sideOf(1)), 26 - 22);
}

TEST(Solver, GivesUpAtItsNodeLimit) {
  Solver solver(std::size_t{1} << 16);
  const Board start{4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0};
  EXPECT_FALSE(solver.value(start, sideOf(1), SearchBudget{10'000}).has_value());
  EXPECT_FALSE(solver.bestPits(start, sideOf(2), SearchBudget{10'000}).has_value());
}

TEST(Solver, LetsTheCheckInAbandonTheSearch) {
  struct Abandoned {};
  Solver solver(std::size_t{1} << 16);
  int checkIns = 0;
  const Board start{4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0};
  EXPECT_THROW(solver.value(start, sideOf(1), SearchBudget{},
                            [&] {
                              if (++checkIns == 5) {
                                throw Abandoned{};
                              }
                            }),
               Abandoned);
  EXPECT_EQ(checkIns, 5);
}

// A plain depth-limited search: every line of `depth` moves, judged by the
// stores' difference for the mover.
int plainLookahead(const Board& board, Side side, int depth) {
  if (depth == 0) {
    return storeLead(board, side);
  }
  int best = -totalSeeds;
  for (int pit : legalPits(board, side)) {
    Board after = board;
    const MoveOutcome outcome = sowPit(after, side, pit);
    int value = 0;
    if (outcome.roundOver) {
      value = storeLead(after, side);
    } else {
      const int next = plainLookahead(after, outcome.nextSide, depth - 1);
      value = outcome.nextSide == side ? next : -next;
    }
    best = std::max(best, value);
  }
  return best;
}

TEST(Lookahead, AgreesWithEveryLineOfItsDepth) {
  std::vector<Position> positions = playedPositions(10, 40, 21);
  positions.push_back({"the start", {4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0}, 1});
  positions.push_back({"the start, player 2", {4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0}, 2});
  for (const Position& p : positions) {
    const Side side = sideOf(p.player);
    for (int depth : {1, 2, 4}) {
      const Lookahead found = lookahead(p.board, side, depth);
      const std::string where =
          describe(p.board) + ", player " + std::to_string(p.player) + ", depth " + std::to_string(depth);
      EXPECT_EQ(found.value, plainLookahead(p.board, side, depth)) << where;
      std::vector<int> best;
      for (int pit : legalPits(p.board, side)) {
        Board after = p.board;
        const MoveOutcome outcome = sowPit(after, side, pit);
        const int rest =
            outcome.roundOver ? storeLead(after, side) : plainLookahead(after, outcome.nextSide, depth - 1);
        const int value = outcome.roundOver || outcome.nextSide == side ? rest : -rest;
        if (value == found.value) {
          best.push_back(pit);
        }
      }
      EXPECT_EQ(found.bestPits, best) << where;
    }
  }
}

// From the start only pit 2 (player 2's pit 9) ends in the store: one move
// ahead every pit that reaches the store or beyond gains a seed.
TEST(Lookahead, SeesTheExtraTurnOfTheStart) {
  const Board start{4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0};
  EXPECT_EQ(lookahead(start, sideOf(1), 1).bestPits, (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(lookahead(start, sideOf(2), 1).bestPits, (std::vector<int>{9, 10, 11, 12}));
  const Lookahead two = lookahead(start, sideOf(1), 2);
  EXPECT_EQ(two.bestPits, (std::vector<int>{2})) << "the extra turn gains a second seed";
  EXPECT_EQ(two.value, 2);
}

}  // namespace
}  // namespace sowpits::testing
