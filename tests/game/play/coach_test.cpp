// SPDX-License-Identifier: MIT
// The coach in the key loop: its words after a move of the best value and
// after one that gives seeds away, and the hint key, on a position whose
// values the analysis knows exactly (pit 5 of player 2 worth +6, pit 6 -12).
#include "game/play/coach.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/driver.h"
#include "tests/support/game_harness.h"

namespace sowpits::testing {
namespace {

constexpr Board contested = {0, 3, 7, 0, 0, 2, 11, 1, 3, 8, 1, 1, 8, 3};

struct CoachedRun {
  Table table;
  PlayState state;
  InlineAnalysisRunner runner;
  Coach coach{runner};

  explicit CoachedRun(CursorPosition cursor) {
    state.board = contested;
    state.side = sideOf(2);
    state.cursorPosition = cursor;
    table.console.escapeTrap([] { throw LeftLoop{}; });
  }

  // Types each batch once the loop is idle, then Esc; returns row 5.
  std::string run(const std::vector<Key>& keys, Coach* used) {
    bool typed = false;
    table.terminal.onIdle = [&] {
      if (typed) {
        table.terminal.pressEscape();
        return;
      }
      for (const Key& key : keys) {
        table.terminal.press(key);
      }
      typed = true;
    };
    EXPECT_THROW(runKeyLoop(table.console, state, nullptr, used), LeftLoop);
    return rowPicture(table.console.screen(), coachRow);
  }
};

TEST(Coach, JudgesEachMoveAgainstTheBest) {
  struct Case {
    CursorPosition cursor;
    std::vector<Key> keys;
    std::string words;
  };
  const std::vector<Case> cases{
      {1, {"5"}, "  Coach: that move kept the best value (+6)."},
      {0, {"5"}, "  Coach: that gave away 18 seeds; best: 2nd pit from the right (1 seed)."},
      {3, {"5"}, "  Coach: that gave away 8 seeds; best: 2nd pit from the right (1 seed)."},
      {0, {"H", "5"}, "  Coach: that move kept the best value (+6)."},
      {5, {"h", "5"}, "  Coach: that move kept the best value (+6)."},
  };
  for (const Case& c : cases) {
    CoachedRun run(c.cursor);
    EXPECT_EQ(run.run(c.keys, &run.coach), c.words) << "from cursor " << c.cursor;
    EXPECT_EQ(rowPicture(run.table.console.screen(), coachKeyRow), "  " + std::string(coachKeyLine));
  }
}

TEST(Coach, HintMovesTheArrowWithoutSowing) {
  CoachedRun run(0);
  run.run({"H"}, &run.coach);
  EXPECT_EQ(run.state.cursorPosition, 1);
  EXPECT_EQ(run.state.board, contested);
}

TEST(Coach, WithoutItNothingShowsAndHDoesNothing) {
  CoachedRun run(0);
  EXPECT_EQ(run.run({"H"}, nullptr), "");
  EXPECT_EQ(run.state.cursorPosition, 0);
  EXPECT_EQ(rowPicture(run.table.console.screen(), coachKeyRow), "");
}

}  // namespace
}  // namespace sowpits::testing
