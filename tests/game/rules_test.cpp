// The sowing rules against the worked boards: each move from a known board to
// the board, player and round state it must leave, and the redraws on the way.
#include "game/rules.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "tests/game/game_harness.h"

namespace sowpits::testing {
namespace {

// Plays single moves through makeMove on a fresh table and game state, then compares the state
// left behind with the expected one. Every MoveCase in workedMoves becomes a MoveTest run named by
// testName. A hook on the terminal's present reads boards back from the screen while makeMove
// runs, so what is drawn is checked apart from what is stored; it has to be set before the move.
// The plain tests after the table cover the order of redraws, a move from an empty pit and the
// clearing of the pits.
struct MoveCase {
  std::string name;
  Board before;
  // A place along the row, not a board index: player 1's pit has the same number, player 2's is 12
  // minus it, so cursor 3 means pit 9 for player 2.
  CursorPosition cursor;
  PlayerNumber player;
  Board after;
  // Counts also when the round is over: a last seed in the mover's own store keeps the player, any
  // other ending passes the turn.
  PlayerNumber playerAfter;
  bool roundOver;
  // Seeds in the chosen pit plus 2: one redraw for the emptied pit, one per seed and a last one,
  // with or without a capture. Four seeds give 6, thirty give 32.
  int drawNumbersCalls;
};

// GoogleTest prints a failing parameter through this operator, so the report shows the case's name
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const MoveCase& c) { return out << c.name; }

// "a store landing" -> "AStoreLanding"
std::string testName(const std::string& words) {
  // GoogleTest accepts only letters, digits and underscores here and needs the names to be unique,
  // so two cases must differ in more than case, spacing or punctuation.
  std::string name;
  bool wordStart = true;
  for (char c : words) {
    // The cast matters because std::isalnum is undefined for negative char values.
    const bool letterOrDigit = std::isalnum(static_cast<unsigned char>(c)) != 0;
    if (letterOrDigit) {
      name.push_back(wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c);
    }
    // Any dropped character starts a new word, an apostrophe too: "player 2's capture" becomes
    // "Player2SCapture".
    wordStart = !letterOrDigit;
  }
  return name;
}

// Boards in index order: player 1's pits 0 to 5, store 6, player 2's pits 7
// to 12, store 13.
const std::vector<MoveCase> workedMoves{
    {"player 1 from the start, pit 2, ends in the store and moves again",
     {4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0}, 2, 1,
     {4, 4, 0, 5, 5, 5, 1, 4, 4, 4, 4, 4, 4, 0}, 1, false, 6},
    {"player 1 from the start, pit 5, passes the turn",
     {4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0}, 5, 1,
     {4, 4, 4, 4, 4, 0, 1, 5, 5, 5, 4, 4, 4, 0}, 2, false, 6},
    {"player 1 from the start, pit 0, passes the turn",
     {4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0}, 0, 1,
     {0, 5, 5, 5, 5, 4, 0, 4, 4, 4, 4, 4, 4, 0}, 2, false, 6},
    {"player 2 from the start selects pit 10 and passes the turn",
     {4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0}, 2, 2,
     {5, 4, 4, 4, 4, 4, 0, 4, 4, 4, 0, 5, 5, 1}, 1, false, 6},
    {"player 2 from the start, pit 9, ends in store 13 and moves again",
     {4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0}, 3, 2,
     {4, 4, 4, 4, 4, 4, 0, 4, 4, 0, 5, 5, 5, 1}, 2, false, 6},
    {"capture of the facing pit into store 6",
     {4, 4, 4, 2, 4, 0, 6, 6, 4, 4, 4, 2, 4, 0}, 3, 1,
     {4, 4, 4, 0, 5, 0, 13, 0, 4, 4, 4, 2, 4, 0}, 2, false, 4},
    {"capture from an empty facing pit gains the capturing seed",
     {4, 4, 4, 2, 4, 0, 6, 0, 4, 4, 4, 8, 4, 0}, 3, 1,
     {4, 4, 4, 0, 5, 0, 7, 0, 4, 4, 4, 8, 4, 0}, 2, false, 4},
    {"an empty pit of the opponent's row captures nothing",
     {4, 4, 4, 4, 4, 4, 0, 0, 4, 4, 4, 4, 4, 4}, 3, 1,
     {4, 4, 4, 0, 5, 5, 1, 1, 4, 4, 4, 4, 4, 4}, 2, false, 6},
    {"player 1 skips store 13",
     {4, 1, 4, 4, 10, 4, 5, 4, 4, 4, 4, 0, 0, 0}, 4, 1,
     {5, 2, 4, 4, 0, 5, 6, 5, 5, 5, 5, 1, 1, 0}, 2, false, 12},
    {"player 2 skips store 6",
     {0, 4, 4, 4, 4, 4, 0, 4, 12, 0, 4, 4, 4, 0}, 4, 2,
     {1, 5, 5, 5, 5, 5, 0, 5, 0, 1, 5, 5, 5, 1}, 1, false, 14},
    {"thirteen seeds land in the emptied pit and capture",
     {13, 3, 2, 2, 2, 2, 4, 4, 4, 4, 4, 2, 2, 0}, 0, 1,
     {0, 4, 3, 3, 3, 3, 9, 5, 5, 5, 5, 3, 0, 0}, 2, false, 15},
    // 30 seeds: twice round the 13 hollows player 1 sows into, then pits 1 to
    // 4 once more; pit 4 already held seeds, so nothing is captured.
    {"thirty seeds go twice round, past their own emptied pit",
     {30, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 7}, 0, 1,
     {2, 4, 4, 4, 4, 3, 2, 3, 3, 3, 3, 3, 3, 7}, 2, false, 32},
    {"a store landing that empties the row ends the round",
     {0, 0, 0, 0, 0, 1, 20, 3, 2, 1, 0, 0, 1, 20}, 5, 1,
     {0, 0, 0, 0, 0, 0, 21, 0, 0, 0, 0, 0, 0, 27}, 1, true, 3},
    {"a capture that empties the opponent's row ends the round",
     {2, 0, 0, 0, 1, 0, 20, 3, 0, 0, 0, 0, 0, 22}, 4, 1,
     {0, 0, 0, 0, 0, 0, 26, 0, 0, 0, 0, 0, 0, 22}, 2, true, 3},
    {"player 2's capture ends the round",
     {0, 0, 2, 0, 0, 0, 20, 0, 0, 1, 0, 0, 0, 25}, 3, 2,
     {0, 0, 0, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 28}, 1, true, 3},
};

class MoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveTest, LeavesTheWorkedBoard) {
  const MoveCase& c = GetParam();
  Table table;
  GameState state;
  state.board = c.before;
  state.cursorPosition = c.cursor;
  state.playerNumber = c.player;
  // The side is stored apart from the player number, so both have to be set for the same player
  // before the move.
  state.side = sideOf(c.player);

  int drawNumbersCalls = 0;
  std::vector<Board> shownBoards;
  table.terminal.onPresent = [&](const Screen& screen) {
    // Presents that don't complete a drawing of the numbers are passed over, so the count holds
    // board redraws alone.
    if (numbersJustDrawn(screen)) {
      ++drawNumbersCalls;
      shownBoards.push_back(boardOnScreen(screen));
    }
  };
  const bool roundOver = makeMove(table.console, state);

  EXPECT_EQ(describe(state.board), describe(c.after)) << "from " << describe(c.before);
  EXPECT_EQ(state.playerNumber, c.playerAfter);
  EXPECT_EQ(state.side, sideOf(c.playerAfter));
  EXPECT_EQ(state.cursorPosition, c.cursor) << "a move never moves the arrow";
  EXPECT_EQ(roundOver, c.roundOver);
  EXPECT_EQ(drawNumbersCalls, c.drawNumbersCalls);
  // The flag says whether the round is still in play; a finished round has its leftover seeds
  // swept into the stores.
  EXPECT_EQ(brokenInvariant(state, !roundOver), "");
  // Stops the test here if nothing was drawn, since back() on an empty vector is undefined.
  ASSERT_FALSE(shownBoards.empty());
  EXPECT_EQ(describe(shownBoards.back()), describe(c.after)) << "the last redraw shows the final board";
  // The column comes from the unchanged cursor, 46 for cursor 2, while the row belongs to the
  // player to move next.
  EXPECT_EQ(arrowOnScreen(table.console.screen()), (ArrowOnScreen{66 - 10 * c.cursor, c.playerAfter}));
}

INSTANTIATE_TEST_SUITE_P(WorkedBoards, MoveTest, ::testing::ValuesIn(workedMoves),
                         [](const ::testing::TestParamInfo<MoveCase>& param) { return testName(param.param.name); });

// The redraws of a move show it seed by seed: the emptied pit, then one seed
// more for each one sown, the skipped store never changing.
TEST(Move, ShowsEverySeedAsItLands) {
  Table table;
  GameState state;
  state.board = {4, 1, 4, 4, 10, 4, 5, 4, 4, 4, 4, 0, 0, 0};
  // Player and side keep their defaults, which make this player 1's move of ten seeds from pit 4.
  state.cursorPosition = 4;
  std::vector<Board> shown;
  table.terminal.onPresent = [&](const Screen& screen) {
    if (numbersJustDrawn(screen)) {
      shown.push_back(boardOnScreen(screen));
    }
  };
  makeMove(table.console, state);

  // Ten seeds plus 2 redraws; an assertion, because the indexing below would run past a shorter
  // vector.
  ASSERT_EQ(shown.size(), 12U);
  EXPECT_EQ(describe(shown[0]), "4 1 4 4 0 4 | 5 | 4 4 4 4 0 0 | 0");
  EXPECT_EQ(describe(shown[1]), "4 1 4 4 0 5 | 5 | 4 4 4 4 0 0 | 0");
  EXPECT_EQ(describe(shown[2]), "4 1 4 4 0 5 | 6 | 4 4 4 4 0 0 | 0");
  // Eight seeds are down by now, in pit 5, store 6 and pits 7 to 12.
  EXPECT_EQ(describe(shown[8]), "4 1 4 4 0 5 | 6 | 5 5 5 5 1 1 | 0");
  EXPECT_EQ(describe(shown[9]), "5 1 4 4 0 5 | 6 | 5 5 5 5 1 1 | 0") << "the seed after pit 12 goes to pit 0";
  for (const Board& board : shown) {
    EXPECT_EQ(seeds(board, storeOfPlayer2), 0) << describe(board);
  }
}

// The board has both pit 2 and pit 10 empty, so the same cursor serves either player.
TEST(Move, OnAnEmptyPitChangesAndDrawsNothing) {
  for (PlayerNumber player : {1, 2}) {
    Table table;
    GameState state;
    state.board = {4, 4, 0, 5, 5, 5, 1, 4, 4, 4, 0, 5, 5, 2};
    state.playerNumber = player;
    state.side = sideOf(player);
    state.cursorPosition = 2;  // pit 2 for player 1, pit 10 for player 2
    const GameState before = state;

    EXPECT_FALSE(makeMove(table.console, state));
    EXPECT_EQ(describe(state.board), describe(before.board)) << "player " << player;
    EXPECT_EQ(state.playerNumber, player);
    EXPECT_EQ(state.side, before.side);
    // Counts every present, so even a redraw that changes nothing visible would fail.
    EXPECT_EQ(table.terminal.presents, 0) << "player " << player;
  }
}

TEST(ClearPits, EmptiesThePitsAndKeepsTheStores) {
  // All values differ, so a seed count moved to another hollow or added to a store would show.
  Board board{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  clearPits(board);
  EXPECT_EQ(describe(board), "0 0 0 0 0 0 | 7 | 0 0 0 0 0 0 | 14");
}

}  // namespace
}  // namespace sowpits::testing
