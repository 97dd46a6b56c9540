// SPDX-License-Identifier: MIT
// Level 5's book of opening moves: well formed, its moves the solver's best on
// the book's deepest positions, which it solves soonest, and played by level 5
// for either player.
#include "game/model/opening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "game/model/computer.h"
#include "game/model/mover_view.h"
#include "game/model/search/solver.h"
#include "tests/support/sanitized.h"

namespace sowpits::testing {
namespace {

int seedsOf(const OpeningEntry& entry) { return std::accumulate(entry.pits.begin(), entry.pits.end(), 0); }

// The entry's position for `player` to move, the stores holding the seeds
// that have left the pits as evenly as they can.
Board boardOf(const OpeningEntry& entry, PlayerNumber player) {
  const Side side = sideOf(player);
  Board board = boardOfMoverPits(entry.pits, side);
  const int stored = totalSeeds - seedsOf(entry);
  seeds(board, ownStore(side)) = static_cast<std::int16_t>(stored / 2);
  seeds(board, ownStore(-side)) = static_cast<std::int16_t>(stored - stored / 2);
  return board;
}

std::string described(const OpeningEntry& entry) {
  std::string text;
  for (std::int8_t count : entry.pits) {
    text += std::to_string(count) + " ";
  }
  return text + "-> " + std::to_string(entry.pit);
}

TEST(OpeningBook, HoldsEachPositionOnceInOrderWithALegalMove) {
  const auto book = openingBook();
  ASSERT_FALSE(book.empty());
  const Board start{4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0};
  EXPECT_TRUE(openingMove(start, sideOf(1)).has_value()) << "the computer may move first";
  for (std::size_t i = 0; i < book.size(); ++i) {
    const OpeningEntry& entry = book[i];
    EXPECT_GT(seedsOf(entry), openingSeedsAbove()) << described(entry);
    EXPECT_LE(seedsOf(entry), totalSeeds) << described(entry);
    ASSERT_TRUE(entry.pit >= 0 && entry.pit < pitsPerRow) << described(entry);
    EXPECT_GT(entry.pits[static_cast<std::size_t>(entry.pit)], 0) << described(entry) << ": an empty pit";
    if (i > 0) {
      EXPECT_LT(book[i - 1].pits, entry.pits) << described(entry) << ": out of order or twice";
    }
  }
}

TEST(OpeningBook, LooksUpEitherPlayersPositionAndNothingElse) {
  const auto book = openingBook();
  const auto booked = [&book](OpeningEntry entry) {
    return std::binary_search(book.begin(), book.end(), entry,
                              [](const OpeningEntry& a, const OpeningEntry& b) { return a.pits < b.pits; });
  };
  for (const OpeningEntry& entry : {book.front(), book[book.size() / 2], book.back()}) {
    EXPECT_EQ(openingMove(boardOf(entry, 1), sideOf(1)), firstPitOfPlayer1 + entry.pit) << described(entry);
    EXPECT_EQ(openingMove(boardOf(entry, 2), sideOf(2)), firstPitOfPlayer2 + entry.pit) << described(entry);
    // The same board with the other player to move is the position with the
    // rows swapped.
    OpeningEntry swapped = entry;
    std::rotate(swapped.pits.begin(), swapped.pits.begin() + pitsPerRow, swapped.pits.end());
    EXPECT_EQ(openingMove(boardOf(entry, 1), sideOf(2)).has_value(), booked(swapped)) << described(entry);
  }
  Board late{};
  seeds(late, 3) = 1;
  seeds(late, 9) = 1;
  seeds(late, storeOfPlayer1) = 23;
  seeds(late, storeOfPlayer2) = 23;
  EXPECT_FALSE(openingMove(late, sideOf(1)).has_value());
}

// The book's deepest positions, those with the fewest seeds, are the ones the
// solver finishes soonest: a few of them, each within a bounded search.
TEST(OpeningBook, AgreesWithTheSolverOnItsDeepestPositions) {
  std::vector<OpeningEntry> deepest(openingBook().begin(), openingBook().end());
  std::sort(deepest.begin(), deepest.end(), [](const OpeningEntry& a, const OpeningEntry& b) {
    return seedsOf(a) != seedsOf(b) ? seedsOf(a) < seedsOf(b) : a.pits < b.pits;
  });
  const int wanted = sanitized ? 1 : 3;
  const std::uint64_t budget = sanitized ? 8'000'000 : 20'000'000;
  int checked = 0;
  Solver solver(std::size_t{1} << 20);
  for (std::size_t i = 0; i < deepest.size() && i < 12 && checked < wanted; ++i) {
    const OpeningEntry& entry = deepest[i];
    const Board board = boardOf(entry, 2);
    const auto choice = solver.bestPits(board, sideOf(2), SearchBudget{budget});
    if (!choice) {
      continue;
    }
    ++checked;
    const std::vector<int>& best = choice->bestPits;
    EXPECT_NE(std::find(best.begin(), best.end(), firstPitOfPlayer2 + entry.pit), best.end())
        << described(entry) << ": the solver's value is " << choice->value;
    Computer perfect(strongestLevel, 7);
    EXPECT_EQ(perfect.choosePit(board, sideOf(2)), firstPitOfPlayer2 + entry.pit) << described(entry);
    EXPECT_EQ(perfect.bookChoices(), 1);
  }
  EXPECT_EQ(checked, wanted) << "the solver finished too few of the book's positions within its budget";
}

}  // namespace
}  // namespace sowpits::testing
