// SPDX-License-Identifier: MIT
// The board as the mover sees it: a move on the turned board is the move on
// the board itself, turned, which the searches rely on; and a position's pits
// as its mover sees them give the board back.
#include "game/model/mover_view.h"

#include <gtest/gtest.h>

#include "game/model/rules.h"
#include "tests/support/board_text.h"
#include "tests/support/worked_moves.h"

namespace sowpits::testing {
namespace {

TEST(MoverView, TurnsEveryWorkedMoveWithItsBoard) {
  for (const WorkedMove& move : workedMoves()) {
    const Side side = sideOf(move.player);
    const int pit = selectedPit(side, move.cursor);
    Board board = move.before;
    const MoveOutcome played = sowPit(board, side, pit);
    Board turned = asMoverSees(move.before, side);
    const MoveOutcome seen = sowPit(turned, turnedMover, pit - firstOwnPit(side));

    EXPECT_EQ(describe(turned), describe(asMoverSees(board, side))) << move.name;
    EXPECT_EQ(seen.nextSide == turnedMover, played.nextSide == side) << move.name;
    EXPECT_EQ(seen.roundOver, played.roundOver) << move.name;
    EXPECT_EQ(pitOnBoard(pit - firstOwnPit(side), side), pit) << move.name;
  }
}

TEST(MoverView, PitsAsTheMoverSeesThemGiveTheBoardBack) {
  const Board board{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0};
  for (const Side side : {sideOf(1), sideOf(2)}) {
    const MoverPits pits = moverPits(board, side);
    EXPECT_EQ(pits[0], seeds(board, firstOwnPit(side))) << "the mover's own pits come first, side " << side;
    EXPECT_EQ(pits[pitsPerRow], seeds(board, firstOwnPit(-side))) << "side " << side;
    Board withoutStores = board;
    seeds(withoutStores, storeOfPlayer1) = 0;
    seeds(withoutStores, storeOfPlayer2) = 0;
    EXPECT_EQ(describe(boardOfMoverPits(pits, side)), describe(withoutStores)) << "side " << side;
  }
}

}  // namespace
}  // namespace sowpits::testing
