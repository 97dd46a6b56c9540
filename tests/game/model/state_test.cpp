// SPDX-License-Identifier: MIT
// The ring's formulas against the table of the sowing rules (which pit the
// arrow selects, which store is the mover's and which is skipped, where the
// mover's row begins), and the invariants of the game record, each broken on
// its own.
#include "game/model/state.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string_view>
#include <vector>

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

// Each case plants one broken rule in a sound state and expects that rule to
// be the one named. Boards keep 48 seeds unless the sum is the rule broken.
TEST(Invariants, NameTheBrokenRule) {
  struct Case {
    const char* name;
    std::function<void(GameState&)> plant;
    bool roundRunning;
    std::string_view named;
  };
  const std::vector<Case> cases{
      {"the starting board", [](GameState&) {}, true, ""},
      {"player 2 to move", [](GameState& s) { s.side = 1; }, true, ""},
      {"all seeds in the stores once the round is over",
       [](GameState& s) { s.board = {0, 0, 0, 0, 0, 0, 27, 0, 0, 0, 0, 0, 0, 21}; }, false, ""},
      {"a negative count", [](GameState& s) { s.board = {-1, 9, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0}; }, true,
       "a count outside 0 to 48"},
      {"a count above 48", [](GameState& s) { s.board = {49, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1}; }, false,
       "a count outside 0 to 48"},
      {"a seed missing", [](GameState& s) { s.board[0] = 3; }, true, "the board does not hold 48 seeds"},
      {"a seed too many", [](GameState& s) { s.board[6] = 1; }, true, "the board does not hold 48 seeds"},
      {"Side 0", [](GameState& s) { s.side = 0; }, true, "Side is neither -1 nor +1"},
      {"Side 3", [](GameState& s) { s.side = 3; }, true, "Side is neither -1 nor +1"},
      {"CursorPosition 6", [](GameState& s) { s.cursorPosition = 6; }, true, "CursorPosition outside 0 to 5"},
      {"CursorPosition -1", [](GameState& s) { s.cursorPosition = -1; }, true, "CursorPosition outside 0 to 5"},
      {"player 1's row empty while the round runs",
       [](GameState& s) { s.board = {0, 0, 0, 0, 0, 0, 24, 4, 4, 4, 4, 4, 4, 0}; }, true,
       "a row of pits is empty while the round runs"},
      {"player 2's row empty while the round runs",
       [](GameState& s) { s.board = {4, 4, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 24}; }, true,
       "a row of pits is empty while the round runs"},
      {"player 1's row empty once the round is over",
       [](GameState& s) { s.board = {0, 0, 0, 0, 0, 0, 24, 4, 4, 4, 4, 4, 4, 0}; }, false, ""},
  };
  for (const Case& c : cases) {
    GameState state;
    state.board = {4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0};
    state.side = -1;
    state.cursorPosition = 2;
    c.plant(state);
    EXPECT_EQ(brokenInvariant(state, c.roundRunning), c.named) << c.name;
  }
}

}  // namespace
}  // namespace sowpits
