// SPDX-License-Identifier: MIT
// makeMove against the worked boards (tests/support/worked_moves.h): each
// move from a known board to the board, player and round state it must leave,
// and the redraws on the way; then the sowing at a pace a player can follow.
#include "game/play/make_move.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/game_harness.h"
#include "tests/support/worked_moves.h"

namespace sowpits::testing {
namespace {

class MoveTest : public ::testing::TestWithParam<WorkedMove> {};

TEST_P(MoveTest, LeavesTheWorkedBoard) {
  const WorkedMove& c = GetParam();
  Table table;
  GameState state = startOf(c);

  int drawNumbersCalls = 0;
  std::vector<Board> shownBoards;
  table.terminal.onPresent = [&](const Screen& screen) {
    if (numbersJustDrawn(screen)) {
      ++drawNumbersCalls;
      shownBoards.push_back(boardOnScreen(screen));
    }
  };
  const TimeOfDay before = table.clock.timeOfDay();
  const bool roundOver = makeMove(table.console, state);

  EXPECT_EQ(sinceMidnight(table.clock.timeOfDay()), sinceMidnight(before)) << "the two players' game waits for nothing";
  EXPECT_EQ(describe(state.board), describe(c.after)) << "from " << describe(c.before);
  EXPECT_EQ(state.playerNumber(), c.playerAfter);
  EXPECT_EQ(state.side, sideOf(c.playerAfter));
  EXPECT_EQ(state.cursorPosition, c.cursor) << "a move never moves the arrow";
  EXPECT_EQ(roundOver, c.roundOver);
  EXPECT_EQ(drawNumbersCalls, c.drawNumbersCalls);
  EXPECT_EQ(brokenInvariant(state, !roundOver), "");
  ASSERT_FALSE(shownBoards.empty());
  EXPECT_EQ(describe(shownBoards.back()), describe(c.after)) << "the last redraw shows the final board";
  EXPECT_EQ(arrowOnScreen(table.console.screen()), (ArrowOnScreen{66 - 10 * c.cursor, c.playerAfter}));
}

INSTANTIATE_TEST_SUITE_P(WorkedBoards, MoveTest, ::testing::ValuesIn(workedMoves()),
                         [](const ::testing::TestParamInfo<WorkedMove>& param) { return param.param.name; });

// The redraws of a move show it seed by seed: the emptied pit, then one seed
// more for each one sown, the skipped store never changing.
TEST(Move, ShowsEverySeedAsItLands) {
  Table table;
  GameState state;
  state.board = {4, 1, 4, 4, 10, 4, 5, 4, 4, 4, 4, 0, 0, 0};
  state.cursorPosition = 4;
  std::vector<Board> shown;
  table.terminal.onPresent = [&](const Screen& screen) {
    if (numbersJustDrawn(screen)) {
      shown.push_back(boardOnScreen(screen));
    }
  };
  makeMove(table.console, state);

  ASSERT_EQ(shown.size(), 12U);
  EXPECT_EQ(describe(shown[0]), "4 1 4 4 0 4 | 5 | 4 4 4 4 0 0 | 0");
  EXPECT_EQ(describe(shown[1]), "4 1 4 4 0 5 | 5 | 4 4 4 4 0 0 | 0");
  EXPECT_EQ(describe(shown[2]), "4 1 4 4 0 5 | 6 | 4 4 4 4 0 0 | 0");
  EXPECT_EQ(describe(shown[8]), "4 1 4 4 0 5 | 6 | 5 5 5 5 1 1 | 0");
  EXPECT_EQ(describe(shown[9]), "5 1 4 4 0 5 | 6 | 5 5 5 5 1 1 | 0") << "the seed after pit 12 goes to pit 0";
  for (const Board& board : shown) {
    EXPECT_EQ(seeds(board, storeOfPlayer2), 0) << describe(board);
  }
}

std::chrono::milliseconds now(FakeClock& clock) { return sinceMidnight(clock.timeOfDay()); }

// The round's start with the arrow on pit 5: four seeds, into pits 6 to 9.
GameState leftmostPitAtStart() {
  GameState state;
  state.board = {4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0};
  state.cursorPosition = 5;
  return state;
}

// At the followed pace every step stays on view for its time before the
// next is drawn: the emptied pit, each seed, the capture as a step of its
// own, and the last of them before the arrow passes to the other player.
TEST(Move, AtAFollowedPaceEachStepStaysOnViewForItsTime) {
  Table table;
  GameState state;
  // The worked capture: pit 3's two seeds, the last into the empty pit 5,
  // which takes the six seeds of pit 7.
  state.board = {4, 4, 4, 2, 4, 0, 6, 6, 4, 4, 4, 2, 4, 0};
  state.cursorPosition = 3;
  struct Shown {
    std::string board;
    std::chrono::milliseconds at;
  };
  std::vector<Shown> shown;
  std::chrono::milliseconds arrowAt{-1};
  table.terminal.onPresent = [&](const Screen& screen) {
    if (numbersJustDrawn(screen)) {
      shown.push_back({describe(boardOnScreen(screen)), now(table.clock)});
    }
    if (arrowJustDrawn(screen) && arrowAt.count() < 0) {
      arrowAt = now(table.clock);
    }
  };
  const std::chrono::milliseconds start = now(table.clock);
  EXPECT_FALSE(makeMove(table.console, state, SowingPace{0.1, Console::KeysMeanwhile::kept}));

  const std::vector<std::string> steps{
      "4 4 4 0 4 0 | 6 | 6 4 4 4 2 4 | 0",   // emptied
      "4 4 4 0 5 0 | 6 | 6 4 4 4 2 4 | 0",   // a seed into pit 4
      "4 4 4 0 5 1 | 6 | 6 4 4 4 2 4 | 0",   // the last into the empty pit 5
      "4 4 4 0 5 0 | 13 | 0 4 4 4 2 4 | 0",  // the capture
      "4 4 4 0 5 0 | 13 | 0 4 4 4 2 4 | 0",  // the move's last redraw
  };
  ASSERT_EQ(shown.size(), steps.size());
  EXPECT_EQ(shown[0].at, start) << "the emptied pit shows at once";
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(shown[i].board, steps[i]) << "step " << i;
    if (i > 0) {
      const std::chrono::milliseconds onView = shown[i].at - shown[i - 1].at;
      EXPECT_GE(onView.count(), 100) << "step " << i - 1 << " on view";
      EXPECT_LE(onView.count(), 110) << "step " << i - 1 << " on view";
    }
  }
  EXPECT_GE(arrowAt - shown[3].at, std::chrono::milliseconds{100})
      << "the capture stays on view before the arrow moves";
  EXPECT_EQ(arrowOnScreen(table.console.screen()), (ArrowOnScreen{36, 2}));
}

// Keys typed while the steps are on view: kept for the key loop in the
// order typed, or dropped, as the pace says; Esc leaves within the step.
TEST(Move, AtAFollowedPaceKeysAreKeptOrDroppedAndEscLeavesAtOnce) {
  struct Case {
    Console::KeysMeanwhile keys;
    std::vector<Key> polled;  // after the move, up to the first empty poll
  };
  for (const Case& c :
       {Case{Console::KeysMeanwhile::kept, {"4", "6", "5"}}, Case{Console::KeysMeanwhile::dropped, {}}}) {
    Table table;
    GameState state = leftmostPitAtStart();
    std::string typed = "465";
    table.terminal.onPresent = [&](const Screen& screen) {
      if (numbersJustDrawn(screen) && !typed.empty()) {
        table.terminal.type(typed.substr(0, 1));
        typed.erase(0, 1);
      }
    };
    makeMove(table.console, state, SowingPace{0.1, c.keys});
    std::vector<Key> polled;
    for (Key key = table.console.pollKey(); !key.empty(); key = table.console.pollKey()) {
      polled.push_back(key);
    }
    EXPECT_EQ(polled, c.polled) << (c.keys == Console::KeysMeanwhile::kept ? "kept" : "dropped");

    // Esc at the second seed: the sowing goes no further.
    Table escape;
    escape.console.escapeTrap([] { throw LeftLoop{}; });
    GameState again = leftmostPitAtStart();
    int seedsShown = 0;
    std::chrono::milliseconds pressedAt{-1};
    escape.terminal.onPresent = [&](const Screen& screen) {
      if (numbersJustDrawn(screen) && ++seedsShown == 3) {
        escape.terminal.pressEscape();
        pressedAt = now(escape.clock);
      }
    };
    EXPECT_THROW(makeMove(escape.console, again, SowingPace{0.1, c.keys}), LeftLoop);
    EXPECT_EQ(seedsShown, 3) << "nothing drawn after Esc";
    EXPECT_LE((now(escape.clock) - pressedAt).count(), 2) << "Esc waits for no step to end";
  }
}

// Behind a hidden screen the sowing stands still, and the step on view when
// the screen shows again stays the whole step from then.
TEST(Move, AtAFollowedPaceTheSowingStandsStillWhileTheScreenIsHidden) {
  Table table;
  GameState state = leftmostPitAtStart();
  int drawn = 0;
  int drawnWhileHidden = 0;
  int sleeps = 0;
  std::chrono::milliseconds shownAt{-1};
  std::chrono::milliseconds nextAt{-1};
  table.terminal.onPresent = [&](const Screen& screen) {
    if (!numbersJustDrawn(screen)) {
      return;
    }
    ++drawn;
    drawnWhileHidden += table.terminal.shown ? 0 : 1;
    if (drawn == 2) {
      table.terminal.shown = false;
    } else if (shownAt.count() >= 0 && nextAt.count() < 0) {
      nextAt = now(table.clock);
    }
  };
  table.terminal.onIdle = [&] {
    if (++sleeps == 3) {
      table.terminal.shown = true;
      shownAt = now(table.clock);
    }
  };
  makeMove(table.console, state, SowingPace{0.1, Console::KeysMeanwhile::kept});
  EXPECT_EQ(sleeps, 3) << "hidden, the sowing sleeps";
  EXPECT_EQ(drawnWhileHidden, 0);
  EXPECT_GE((nextAt - shownAt).count(), 100);
  EXPECT_EQ(drawn, 6) << "emptied, four seeds, the last redraw";
}

TEST(Move, OnAnEmptyPitChangesAndDrawsNothing) {
  for (PlayerNumber player : {1, 2}) {
    Table table;
    GameState state;
    state.board = {4, 4, 0, 5, 5, 5, 1, 4, 4, 4, 0, 5, 5, 2};
    state.side = sideOf(player);
    state.cursorPosition = 2;  // pit 2 for player 1, pit 10 for player 2
    const GameState before = state;

    EXPECT_FALSE(makeMove(table.console, state));
    EXPECT_EQ(describe(state.board), describe(before.board)) << "player " << player;
    EXPECT_EQ(state.playerNumber(), player);
    EXPECT_EQ(state.side, before.side);
    EXPECT_EQ(table.terminal.presents, 0) << "player " << player;
  }
}

}  // namespace
}  // namespace sowpits::testing
