// SPDX-License-Identifier: MIT
// The coach in the key loop: its words after a move of the best value and
// after one that gives seeds away, and the hint key, on a position whose
// values the analysis knows exactly (pit 5 of player 2 worth +6, pit 6 -12,
// the solver's values); what it says while an analysis is still under way
// and once the judging time is up; and nothing of it without --coach.
#include "game/play/coach.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "game/model/computer.h"
#include "game/play/board_screen.h"
#include "game/play/driver.h"
#include "tests/support/board_on_screen.h"
#include "tests/support/game_harness.h"

namespace sowpits::testing {
namespace {

using namespace std::chrono_literals;

constexpr Board contested = {0, 3, 7, 0, 0, 2, 11, 1, 3, 8, 1, 1, 8, 3};

// A runner whose analysis is whatever the test says, once it says so.
class GivenAnalysisRunner : public AnalysisRunner {
 public:
  int start(const Board&, Side) override { return ++started; }
  std::optional<AnalysisProgress> progress(int) override { return given; }
  void drop(int) override { ++dropped; }

  std::optional<AnalysisProgress> given;
  int started = 0;
  int dropped = 0;
};

struct CoachedRun {
  Table table;
  PlayState state;
  // Each position worked through before the loop goes on, so that the words
  // do not depend on the machine's speed.
  SteppedAnalysisRunner stepped{10ms, 600s};
  Coach coach;

  explicit CoachedRun(CursorPosition cursor, AnalysisRunner* runner = nullptr,
                      std::chrono::seconds judgingTime = coachJudgingTime)
      : coach(runner != nullptr ? *runner : stepped, judgingTime) {
    state.board = contested;
    state.side = sideOf(2);
    state.cursorPosition = cursor;
    table.console.escapeTrap([] { throw LeftLoop{}; });
  }

  // Types each batch of keys once the loop is idle, `between` running before
  // each batch after the first, then Esc; returns row 5.
  std::string run(const std::vector<std::vector<Key>>& batches, Coach* used,
                  const std::function<void()>& between = {}) {
    std::size_t typed = 0;
    table.terminal.onIdle = [&] {
      if (typed == batches.size()) {
        table.terminal.pressEscape();
        return;
      }
      if (typed > 0 && between) {
        between();
      }
      for (const Key& key : batches[typed]) {
        table.terminal.press(key);
      }
      ++typed;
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
    EXPECT_EQ(run.run({c.keys}, &run.coach), c.words) << "from cursor " << c.cursor;
    EXPECT_EQ(rowPicture(run.table.console.screen(), coachKeyRow), "  " + std::string(coachKeyLine));
  }
}

TEST(Coach, HintMovesTheArrowWithoutSowing) {
  CoachedRun run(0);
  EXPECT_EQ(run.run({{"H"}}, &run.coach), "  Coach: the arrow is on a best pit (+6).");
  EXPECT_EQ(run.state.cursorPosition, 1);
  EXPECT_EQ(run.state.board, contested);
}

// Player 2's pits of the contested position, as an analysis under way might
// know them: pit 6 (cursor 0) known to be worth -12, the best not yet found.
Analysis underWay() {
  Analysis analysis;
  analysis.pits = {PitAnalysis{1, {-20, 10}}, PitAnalysis{3, {-4, 8}},  PitAnalysis{8, {-2, -2}},
                   PitAnalysis{1, {-10, 9}},  PitAnalysis{1, {-3, 12}}, PitAnalysis{8, {-12, -12}}};
  analysis.bestPit = 4;
  analysis.best = {-2, 12};
  return analysis;
}

TEST(Coach, ThinksThenFillsInWhatIsKnown) {
  GivenAnalysisRunner runner;
  CoachedRun run(0, &runner);
  std::string thinking;
  const std::string words = run.run({{"5"}, {}}, &run.coach, [&] {
    thinking = rowPicture(run.table.console.screen(), coachRow);
    Analysis known = underWay();
    known.best = {6, 6};
    known.bestProven = true;
    runner.given = AnalysisProgress{known, false};
  });
  EXPECT_EQ(thinking, "  Coach: thinking...");
  EXPECT_EQ(words, "  Coach: that gave away 18 seeds; best: 2nd pit from the right (1 seed).");
  EXPECT_EQ(runner.dropped, 1) << "the judged move's analysis is let go";
}

TEST(Coach, SaysWhatItKnowsOnceTheJudgingTimeIsUp) {
  GivenAnalysisRunner runner;
  runner.given = AnalysisProgress{underWay(), false};
  CoachedRun run(3, &runner, 0s);
  EXPECT_EQ(run.run({{"5"}}, &run.coach), "  Coach: not judged in 0 s; likely best: 2nd pit from the right (1 seed).");
}

// The words as a table: what is known, the pit sown, and whether time is up.
TEST(Coach, WordsSayOnlyWhatIsKnown) {
  struct Case {
    std::string reason;
    int pit;  // of player 2's row, in sowing order
    ValueBounds sown;
    ValueBounds best;
    bool proven;
    bool timeUp;
    std::optional<std::string> words;
  };
  const std::vector<Case> cases{
      {"no other pit can be worth more", 2, {6, 6}, {6, 6}, false, false, "Coach: that move kept the best value (+6)."},
      {"the proven best, its value not yet exact",
       4,
       {2, 9},
       {2, 9},
       true,
       false,
       "Coach: that move kept the best value."},
      {"worse, but by how much is open", 2, {-4, -2}, {6, 6}, true, false, std::nullopt},
      {"worse by at least 8, time up",
       2,
       {-4, -2},
       {6, 6},
       true,
       true,
       "Coach: gave away at least 8 seeds; best: 2nd pit from the right (1 seed)."},
      {"exact both",
       5,
       {-12, -12},
       {6, 6},
       true,
       false,
       "Coach: that gave away 18 seeds; best: 2nd pit from the right (1 seed)."},
      {"nothing settled", 2, {-4, 8}, {-2, 12}, false, false, std::nullopt},
      {"nothing settled, time up",
       2,
       {-4, 8},
       {-2, 12},
       false,
       true,
       "Coach: not judged in 10 s; likely best: 2nd pit from the right (1 seed)."},
      {"the best proven, the move open, time up",
       2,
       {-4, 8},
       {6, 6},
       true,
       true,
       "Coach: not judged in 10 s; best: 2nd pit from the right (1 seed)."},
  };
  for (const Case& c : cases) {
    Analysis analysis = underWay();
    analysis.pits[static_cast<std::size_t>(c.pit)].value = c.sown;
    analysis.best = c.best;
    analysis.bestProven = c.proven;
    const auto words = judgement(analysis, sideOf(2), firstPitOfPlayer2 + c.pit, c.timeUp, 10);
    EXPECT_EQ(words, c.words) << c.reason;
    if (words) {
      EXPECT_LE(words->size(), 76U) << c.reason;
    }
  }
}

TEST(Coach, HintSaysWhenItIsNotYetProven) {
  GivenAnalysisRunner runner;
  runner.given = AnalysisProgress{underWay(), false};
  CoachedRun run(0, &runner);
  std::string waiting;
  // The hint waits a while for a pit proven best, then takes the best so far.
  EXPECT_EQ(run.run({{"H"}, {}}, &run.coach,
                    [&] {
                      waiting = rowPicture(run.table.console.screen(), coachRow);
                      std::this_thread::sleep_for(coachHintWait + 100ms);
                    }),
            "  Coach: the arrow is on the best pit found so far, not yet proven best.");
  EXPECT_EQ(waiting, "") << "the best so far taken at once";
  EXPECT_EQ(run.state.cursorPosition, 1) << "the 2nd pit from the right";
}

// Against the computer the player's last move is judged while the computer
// plays, not only once the player's turn comes back.
TEST(Coach, FillsInDuringTheComputersTurn) {
  GivenAnalysisRunner runner;
  CoachedRun run(0, &runner);
  Computer computer(1);
  run.state.board = {4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0};
  run.state.side = sideOf(1);
  run.state.cursorPosition = cursorOfPit(sideOf(1), 0);  // four seeds, the turn passes
  std::vector<std::string> whileItPlays;
  std::optional<std::chrono::milliseconds> thinkingSince;
  run.table.terminal.onPresent = [&](const Screen& screen) {
    if (arrowOnScreen(screen).player != 2) {
      return;
    }
    whileItPlays.push_back(rowPicture(screen, coachRow));
    if (whileItPlays.back() == "  Coach: thinking..." && !thinkingSince) {
      thinkingSince = sinceMidnight(run.table.clock.timeOfDay());
    }
    if (!runner.given && thinkingSince && sinceMidnight(run.table.clock.timeOfDay()) > *thinkingSince) {
      // Known only once the computer's turn has gone on a while.
      Analysis known = underWay();
      known.pits[0].value = {-12, -12};
      known.best = {6, 6};
      known.bestProven = true;
      runner.given = AnalysisProgress{known, true};
    }
  };
  run.table.terminal.onIdle = [&, typed = false]() mutable {
    if (!typed) {
      run.table.terminal.type("5");
      typed = true;
      return;
    }
    run.table.terminal.pressEscape();
  };
  EXPECT_THROW(runKeyLoop(run.table.console, run.state, &computer, &run.coach), LeftLoop);
  ASSERT_FALSE(whileItPlays.empty()) << "the computer played";
  EXPECT_EQ(whileItPlays.back(), "  Coach: that gave away 18 seeds; best: 5th pit from the right (1 seed).");
}

TEST(Coach, WithoutItNothingShowsAndHDoesNothing) {
  CoachedRun run(0);
  EXPECT_EQ(run.run({{"H"}}, nullptr), "");
  EXPECT_EQ(run.state.cursorPosition, 0);
  EXPECT_EQ(rowPicture(run.table.console.screen(), coachKeyRow), "");
}

}  // namespace
}  // namespace sowpits::testing
