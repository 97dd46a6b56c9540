// The ring's formulas against the table of the sowing rules: which pit the
// arrow selects, which store is the mover's and which is skipped, where the
// mover's row begins.
#include "game/state.h"

#include <gtest/gtest.h>

#include <array>

namespace sowpits {
namespace {

// Player 1 owns pits 0 to 5 and store 6 and skips store 13; player 2 owns
// pits 7 to 12 and store 13 and skips store 6. Cursor 0 is the rightmost
// column: pit 0 above, pit 12 below.
TEST(Ring, EachMoverHasItsRowAndStores) {
  struct Case {
    PlayerNumber player;
    int firstPit;
    int store;
    int skipped;
    std::array<int, pitsPerRow> selected;  // by CursorPosition 0 to 5
  };
  constexpr std::array<Case, 2> cases{{
      {1, 0, 6, 13, {0, 1, 2, 3, 4, 5}},
      {2, 7, 13, 6, {12, 11, 10, 9, 8, 7}},
  }};
  for (const Case& c : cases) {
    const Side side = sideOf(c.player);
    EXPECT_EQ(firstOwnPit(side), c.firstPit) << "player " << c.player;
    EXPECT_EQ(ownStore(side), c.store) << "player " << c.player;
    EXPECT_EQ(skippedStore(side), c.skipped) << "player " << c.player;
    for (CursorPosition cursor = 0; cursor < pitsPerRow; ++cursor) {
      EXPECT_EQ(selectedPit(side, cursor), c.selected[static_cast<std::size_t>(cursor)])
          << "player " << c.player << ", cursor " << cursor;
    }
  }
}

}  // namespace
}  // namespace sowpits
