// SPDX-License-Identifier: MIT
// The driver: name entry and its defaults, the key loop's memory of its last
// two polls, the result of a round, a whole scripted round, and Esc in every
// phase of the run.
#include "game/play/driver.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/program_end.h"
#include "tests/support/game_harness.h"

namespace sowpits::testing {
namespace {

const Board startBoard{4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0};

// Row 8 or 18 of the board screen: the name from column 3, the score line
// from column 70.
std::string nameRow(const std::string& name, int score) {
  std::string row = "  " + name;
  row.resize(69, ' ');
  return row + "Score  " + std::to_string(score);
}

// The program from its start. Each time it waits for keys the next step of
// the script runs; once the script is spent, Esc is pressed.
class ScriptedRun {
 public:
  Table table;

  void then(std::function<void()> step) { steps_.push_back(std::move(step)); }
  // One step per character: each key arrives after the game has polled in
  // vain, so repeated keys all act.
  void thenEachKey(std::string_view keys) {
    for (char key : keys) {
      then([this, key] { table.terminal.type(std::string(1, key)); });
    }
  }

  int run() {
    table.terminal.onIdle = [this] {
      if (steps_.empty()) {
        table.terminal.pressEscape();
        return;
      }
      std::function<void()> step = std::move(steps_.front());
      steps_.pop_front();
      step();
    };
    try {
      startGame(table.console);
    } catch (const ProgramEnd& end) {
      return end.status;
    }
  }

  const Screen& screen() const { return table.console.screen(); }

 private:
  std::deque<std::function<void()>> steps_;
};

// A whole round from the clock's noon seed (random state 0x58E500, so player 2
// starts). The keys and the final stores were worked out with a separate
// model of the rules, its players taking a pit that ends in their own store
// when there is one, else the fullest pit: 45 moves, Bob winning 32 to 16.
constexpr std::string_view firstRoundKeys =
    "4565654444565666565444445656656544445665665654445665654444556654566654565445444566666544444566665565444456544565"
    "665665444544566656565444445665";

TEST(StartGame, AsksForBothNamesThenDrawsTheBoard) {
  ScriptedRun run;
  std::string prompt1;
  std::string prompt2;
  Picture board{};
  run.then([&] {
    prompt1 = rowPicture(run.screen(), 5);
    EXPECT_EQ(rowPicture(run.screen(), 2), "                               2-Player Sowpits");
    EXPECT_EQ(rowPicture(run.screen(), 4), "");
    run.table.terminal.type("Ann\r");
  });
  run.then([&] {
    prompt2 = rowPicture(run.screen(), 6);
    run.table.terminal.type("Bob\r");
  });
  run.then([&] { board = screenPicture(run.screen()); });
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(prompt1, " Player 1 Enter name...?");
  EXPECT_EQ(prompt2, " Player 2 Enter name...?");
  EXPECT_EQ(board[7], nameRow("Ann", 0));
  EXPECT_EQ(board[17], nameRow("Bob", 0));
  EXPECT_EQ(board[14], "                                             ↓") << "player 2 starts after the noon seed";
  EXPECT_EQ(board[3], "") << "the prompts are gone";
}

TEST(StartGame, ReplacesOnlyEmptyNames) {
  struct Case {
    const char* typed;
    std::string row8;
    std::string row18;
  };
  const Case cases[]{
      {"\r\r", nameRow("Player 1", 0), nameRow("Player 2", 0)},
      {"Player 2\r\r", nameRow("Player 2", 0), nameRow("Player 2", 0)},
      {"\rann\r", nameRow("Player 1", 0), nameRow("ann", 0)},
  };
  for (const Case& c : cases) {
    ScriptedRun run;
    std::string row8;
    std::string row18;
    run.then([&] { run.table.terminal.type(c.typed); });
    run.then([&] {
      row8 = rowPicture(run.screen(), 8);
      row18 = rowPicture(run.screen(), 18);
    });
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(row8, c.row8) << "typed " << ::testing::PrintToString(std::string(c.typed));
    EXPECT_EQ(row18, c.row18) << "typed " << ::testing::PrintToString(std::string(c.typed));
  }
}

TEST(StartGame, PlaysAWholeRoundToItsResultAndScore) {
  ScriptedRun run;
  Picture result{};
  Board shownBoard{};
  Picture nextRound{};
  std::string firstArrow;
  run.then([&] { run.table.terminal.type("Ann\rBob\r"); });
  run.then([&] {
    firstArrow = rowPicture(run.screen(), 15);
    run.table.terminal.type(std::string(1, firstRoundKeys.front()));
  });
  run.thenEachKey(firstRoundKeys.substr(1));
  run.then([&] {
    result = screenPicture(run.screen());
    shownBoard = boardOnScreen(run.screen());
    run.table.terminal.type("x");
  });
  run.then([&] { nextRound = screenPicture(run.screen()); });
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(firstArrow, "                                             ↓");
  EXPECT_EQ(result[7], nameRow("Ann", 0));
  EXPECT_EQ(describe(shownBoard), "0 0 0 0 0 0 | 16 | 0 0 0 0 0 0 | 32");
  EXPECT_EQ(result[16], "                             Bob wins...");
  EXPECT_EQ(result[17], nameRow("Bob", 1));

  // The next round starts afresh after the wipe; its first player comes from
  // the draws the wipe made (player 1 here), and the tally stays.
  EXPECT_EQ(nextRound[7], nameRow("Ann", 0));
  EXPECT_EQ(nextRound[9], "               4         4         4         4         4         4");
  EXPECT_EQ(nextRound[10], "                                             ↑");
  EXPECT_EQ(nextRound[16], "");
  EXPECT_EQ(nextRound[17], nameRow("Bob", 1));
  EXPECT_EQ(nextRound[24], "") << "the wipe's letters are gone from row 25";
}

// Esc in each phase of the run leaves the same goodbye screen and status 0.
TEST(StartGame, EscInEveryPhaseSaysGoodbye) {
  struct Phase {
    const char* name;
    std::function<void(ScriptedRun&)> script;
  };
  const auto names = [](ScriptedRun& run) { run.then([&run] { run.table.terminal.type("Ann\rBob\r"); }); };
  const auto wholeRound = [names](ScriptedRun& run) {
    names(run);
    run.thenEachKey(firstRoundKeys);
  };
  const Phase phases[]{
      {"typed during name entry: acts once the line is entered",
       [](ScriptedRun& run) {
         run.then([&run] {
           run.table.terminal.type("An");
           run.table.terminal.pressEscape();
         });
         run.then([&run] {
           EXPECT_EQ(rowPicture(run.screen(), 5), " Player 1 Enter name...? An") << "the entry goes on";
           run.table.terminal.type("n\r");
         });
       }},
      {"right after the first name is entered",
       [](ScriptedRun& run) {
         run.then([&run] {
           run.table.terminal.type("Ann\r");
           run.table.terminal.pressEscape();
         });
       }},
      {"during play", names},
      {"in the middle of a move",
       [names](ScriptedRun& run) {
         names(run);
         run.then([&run] {
           int numbers = 0;
           run.table.terminal.onPresent = [&run, numbers](const Screen& screen) mutable {
             if (numbersJustDrawn(screen) && ++numbers == 2) {
               run.table.terminal.pressEscape();
             }
           };
           run.table.terminal.type("5");
         });
       }},
      {"on the result display", wholeRound},
      {"in the middle of the wipe",
       [wholeRound](ScriptedRun& run) {
         wholeRound(run);
         run.then([&run] {
           int presents = 0;
           run.table.terminal.onPresent = [&run, presents](const Screen& screen) mutable {
             // By then the letters have reached row 25.
             if (++presents == 4000) {
               EXPECT_NE(rowPicture(screen, 25), "");
               run.table.terminal.pressEscape();
             }
           };
           run.table.terminal.type("x");
         });
       }},
      {"pressed again during the goodbye",
       [names](ScriptedRun& run) {
         names(run);
         run.then([&run] {
           bool again = false;
           run.table.terminal.onPresent = [&run, again](const Screen& screen) mutable {
             if (!again && rowPicture(screen, 2) == "Bye Bye....") {
               again = true;
               run.table.terminal.pressEscape();
             }
           };
           run.table.terminal.pressEscape();
         });
       }},
  };
  for (const Phase& phase : phases) {
    ScriptedRun run;
    phase.script(run);
    EXPECT_EQ(run.run(), 0) << phase.name;
    EXPECT_EQ(goodbyeScreenDifference(run.screen()), "") << phase.name;
  }
}

// The key loop on a fresh board with player 1 to move; a test's Esc handler
// leaves it once the batches of keys are spent, each batch arriving after
// the loop has polled in vain.
struct KeyLoopRun {
  Table table;
  PlayState state;
  int arrowDraws = 0;

  explicit KeyLoopRun(CursorPosition cursor) {
    state.board = startBoard;
    state.cursorPosition = cursor;
    table.console.escapeTrap([] { throw LeftLoop{}; });
    table.terminal.onPresent = [this](const Screen& screen) { arrowDraws += arrowJustDrawn(screen) ? 1 : 0; };
  }

  void run(std::vector<std::vector<Key>> batches) {
    typeBatchesThenEscape(table.terminal, std::move(batches));
    EXPECT_THROW(runKeyLoop(table.console, state), LeftLoop);
  }
};

TEST(KeyLoop, ActsOnlyOnAPollThatDiffersFromTheOneBefore) {
  struct Case {
    const char* name;
    CursorPosition start;
    std::vector<std::vector<Key>> batches;
    CursorPosition end;
    int arrowDraws;
  };
  const Key up = scanKey(scanCode::up);
  const std::vector<Case> cases{
      {"two 4s read by consecutive polls move once", 2, {{"4", "4"}}, 3, 1},
      {"4, another key, 4 move twice", 2, {{"4", "x", "4"}}, 4, 2},
      {"4, an empty poll, 4 move twice", 2, {{"4"}, {"4"}}, 4, 2},
      {"a key without a character counts as another key", 2, {{"4", up, "4"}}, 4, 2},
      {"a held key acts on each repeat after an empty poll", 2, {{"4", "4", "4"}, {"4", "4"}}, 4, 2},
      {"4 and 6 read one after the other both act", 2, {{"4", "6"}}, 2, 2},
      {"6 goes right down to position 0", 2, {{"6"}, {"6"}, {"6"}}, 0, 2},
      {"4 at position 5 changes and draws nothing", 5, {{"4"}}, 5, 0},
      {"6 at position 0 changes and draws nothing", 0, {{"6"}}, 0, 0},
      {"other keys mean nothing", 2, {{"x", "7", "\r", up, "3"}}, 2, 0},
  };
  for (const Case& c : cases) {
    KeyLoopRun loop(c.start);
    loop.run(c.batches);
    EXPECT_EQ(loop.state.cursorPosition, c.end) << c.name;
    EXPECT_EQ(loop.arrowDraws, c.arrowDraws) << c.name;
    if (c.arrowDraws > 0) {
      EXPECT_EQ(arrowOnScreen(loop.table.console.screen()), (ArrowOnScreen{66 - 10 * c.end, 1})) << c.name;
    }
  }
}

// The key memory carries over from the round before: its last poll read the
// "5" that ended it.
TEST(KeyLoop, RemembersTheLastKeyOfTheRoundBefore) {
  {
    KeyLoopRun loop(2);
    loop.state.currentKey = "5";
    loop.table.terminal.type("5");  // read by the loop's very first poll
    loop.run({});
    EXPECT_EQ(describe(loop.state.board), describe(startBoard)) << "a 5 right after the last round's 5 plays nothing";
  }
  {
    KeyLoopRun loop(2);
    loop.state.currentKey = "5";
    loop.run({{"5"}});
    EXPECT_EQ(describe(loop.state.board), "4 4 0 5 5 5 | 1 | 4 4 4 4 4 4 | 0") << "a 5 after an empty poll plays";
  }
}

TEST(KeyLoop, ReturnsOnceAMoveEndsTheRound) {
  Table table;
  PlayState state;
  state.board = {0, 0, 0, 0, 0, 1, 20, 3, 2, 1, 0, 0, 1, 20};
  state.cursorPosition = 4;
  table.terminal.type("45");
  runKeyLoop(table.console, state);
  EXPECT_EQ(describe(state.board), "0 0 0 0 0 0 | 21 | 0 0 0 0 0 0 | 27");
  EXPECT_EQ(state.currentKey, "5");
  EXPECT_EQ(state.previousKey, "4");
}

TEST(EndRound, ShowsTheResultCountsItAndUsesUpOneKey) {
  struct Case {
    const char* name;
    std::int16_t store1;
    std::int16_t store2;
    std::string row17;
    int score1;
    int score2;
  };
  const Case cases[]{
      {"player 1's fuller store wins", 26, 22, "                             Ann wins...", 4, 5},
      {"player 2's fuller store wins", 21, 27, "                             Bob wins...", 3, 6},
      {"equal stores draw", 24, 24, "                             It's a Draw...", 3, 5},
  };
  for (const Case& c : cases) {
    Table table;
    GameState state;
    state.playerName(1) = "Ann";
    state.playerName(2) = "Bob";
    state.matchScore(1) = 3;
    state.matchScore(2) = 5;
    state.board = Board{};
    seeds(state.board, storeOfPlayer1) = c.store1;
    seeds(state.board, storeOfPlayer2) = c.store2;
    table.terminal.type("56");
    endRound(table.console, state);
    const Screen& screen = table.console.screen();
    EXPECT_EQ(rowPicture(screen, 17), c.row17) << c.name;
    EXPECT_EQ(rowPicture(screen, 8), std::string(69, ' ') + "Score  " + std::to_string(c.score1)) << c.name;
    EXPECT_EQ(rowPicture(screen, 18), std::string(69, ' ') + "Score  " + std::to_string(c.score2)) << c.name;
    EXPECT_EQ(state.matchScore(1), c.score1) << c.name;
    EXPECT_EQ(state.matchScore(2), c.score2) << c.name;
    EXPECT_EQ(table.console.pollKey(), "6") << c.name << ": the key after the one used up stays queued";
  }
}

TEST(EndRound, WaitsUntilAKeyArrives) {
  Table table;
  GameState state;
  state.playerName(1) = "Ann";
  state.playerName(2) = "Bob";
  seeds(state.board, storeOfPlayer1) = 30;
  seeds(state.board, storeOfPlayer2) = 18;
  int idles = 0;
  table.terminal.onIdle = [&] {
    if (++idles == 3) {
      table.terminal.type("q");
    }
  };
  endRound(table.console, state);
  EXPECT_EQ(idles, 3);
  EXPECT_EQ(table.console.pollKey(), "");
}

}  // namespace
}  // namespace sowpits::testing
