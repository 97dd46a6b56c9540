// SPDX-License-Identifier: MIT
// The game against the computer on the fake terminal: one name prompt,
// "Computer" on the board, the arrow stepping to the chosen pit before the
// move is sown, every sowing at a pace the player can follow, keys typed
// during the computer's turn acting for nobody and those typed during the
// player's own sowing acting for the player, its turn waiting while the
// screen is hidden, and Esc while it thinks or sows. The clock's noon seed
// makes player 2, the computer, move first.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "console/program_end.h"
#include "game/model/computer.h"
#include "game/model/rules.h"
#include "game/model/search/lookahead.h"
#include "game/play/driver.h"
#include "game/play/layout.h"
#include "tests/support/game_harness.h"

namespace sowpits::testing {
namespace {

const Board startBoard{4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0};

std::chrono::milliseconds now(FakeClock& clock) { return sinceMidnight(clock.timeOfDay()); }

// A run against the computer: `onBoard` runs at every present once the
// board is up; the first time the game goes idle with player 1 to move,
// `onPlayersTurn` runs, and Esc follows at the next idle. While the screen
// is hidden, `onHiddenIdle` runs at each idle instead.
struct ComputerRun {
  Table table;
  Computer computer;
  std::vector<std::string> prompts;  // rows 5 and 6 when the name is asked for
  std::string promptTitle;           // row 2 then
  std::function<void(const Screen&)> onBoard;
  std::function<void()> onPlayersTurn;
  std::function<void()> onHiddenIdle;

  explicit ComputerRun(int level) : computer(level) {}

  int run() {
    bool named = false;
    bool playersTurnSeen = false;
    table.terminal.onPresent = [&](const Screen& screen) {
      if (named && onBoard) {
        onBoard(screen);
      }
    };
    table.terminal.onIdle = [&] {
      const Screen& screen = table.console.screen();
      if (!table.terminal.shown && onHiddenIdle) {
        onHiddenIdle();
        return;
      }
      if (!named) {
        prompts = {rowPicture(screen, 5), rowPicture(screen, 6)};
        promptTitle = rowPicture(screen, 2);
        named = true;
        table.terminal.type("Ann\r");
        return;
      }
      if (!playersTurnSeen && arrowOnScreen(screen).player == 1) {
        playersTurnSeen = true;
        if (onPlayersTurn) {
          onPlayersTurn();
        }
        return;
      }
      table.terminal.pressEscape();
    };
    try {
      startGame(table.console, &computer);
    } catch (const ProgramEnd& end) {
      return end.status;
    }
  }
};

TEST(ComputerGame, AsksOnlyForPlayer1AndNamesPlayer2Computer) {
  ComputerRun run(1);
  std::string row18;
  run.onPlayersTurn = [&] { row18 = rowPicture(run.table.console.screen(), 18); };
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(run.prompts[0], " Player 1 Enter name...?");
  EXPECT_EQ(run.prompts[1], "") << "no prompt for player 2";
  std::string expected = "  Computer";
  expected.resize(69, ' ');
  EXPECT_EQ(row18, expected + "Score  0");
  EXPECT_EQ(rowPicture(run.table.console.screen(), 2), "Bye Bye....");
}

// The title, at the name prompt and on the board, and the goodbye screen's
// first credit line say that the game is against the computer, in the cells
// the two players' game uses for them.
TEST(ComputerGame, TitleAndGoodbyeSayItIsAgainstTheComputer) {
  ComputerRun run(1);
  std::vector<std::string> boardTitle;
  run.onPlayersTurn = [&] {
    const Screen& screen = run.table.console.screen();
    boardTitle = {rowPicture(screen, 1), rowPicture(screen, 2), rowPicture(screen, 3)};
  };
  EXPECT_EQ(run.run(), 0);
  const std::string title = "                               1-Player Sowpits";
  EXPECT_EQ(run.promptTitle, title);
  EXPECT_EQ(boardTitle, (std::vector<std::string>{"", title, "                               ~~~~~~~~~~~~~~~~"}));
  const Screen& goodbye = run.table.console.screen();
  EXPECT_EQ(rowPicture(goodbye, 4), "Sowpits, a sowing game for one player against the computer");
  EXPECT_EQ(goodbyeScreenDifference(goodbye, computerCreditLines), "");
}

// The arrow moves one pit at a time, each position held for 0.2 s or more,
// from where it stood to the pit chosen; then that pit is sown.
TEST(ComputerGame, StepsTheArrowToTheChosenPitThenSowsIt) {
  std::size_t mostShown = 0;
  for (int level : {2, 4}) {
    ComputerRun run(level);
    struct Shown {
      int column;
      std::chrono::milliseconds at;
    };
    std::vector<Shown> arrows;
    Board firstChange{};
    bool changed = false;
    run.onBoard = [&](const Screen& screen) {
      const ArrowOnScreen arrow = arrowOnScreen(screen);
      if (changed || arrow.player != 2) {
        return;
      }
      if (arrows.empty() || arrows.back().column != arrow.column) {
        arrows.push_back({arrow.column, now(run.table.clock)});
      }
      const Board shown = boardOnScreen(screen);
      if (shown != startBoard) {
        changed = true;
        firstChange = shown;
      }
    };
    Board afterTurn{};
    run.onPlayersTurn = [&] { afterTurn = boardOnScreen(run.table.console.screen()); };
    EXPECT_EQ(run.run(), 0);

    ASSERT_FALSE(arrows.empty());
    mostShown = std::max(mostShown, arrows.size());
    EXPECT_EQ(arrows.front().column, 46) << "the round's arrow stands in column 46";
    for (std::size_t i = 1; i < arrows.size(); ++i) {
      EXPECT_EQ(std::abs(arrows[i].column - arrows[i - 1].column), 10) << "one pit per step, level " << level;
      EXPECT_GE(arrows[i].at - arrows[i - 1].at, std::chrono::milliseconds{200}) << "step " << i;
    }
    // The pit under the arrow's last column is the one sown.
    const int pit = facingPit((66 - arrows.back().column) / 10);
    Board expected = startBoard;
    sowPit(expected, sideOf(2), pit);
    ASSERT_TRUE(changed);
    EXPECT_EQ(describe(firstChange), describe([&] {
                Board emptied = startBoard;
                seeds(emptied, pit) = 0;
                return emptied;
              }()))
        << "the first redraw shows the chosen pit emptied, level " << level;
    const Lookahead best = lookahead(startBoard, sideOf(2), level == 2 ? 2 : 7);
    EXPECT_NE(std::find(best.bestPits.begin(), best.bestPits.end(), pit), best.bestPits.end())
        << "pit " << pit << " is one of the level's best";
    if (pit != 9) {
      // Only pit 9 ends in the store; any other passes the turn at once.
      EXPECT_EQ(describe(afterTurn), describe(expected));
    }
  }
  EXPECT_GE(mostShown, 3U) << "one of the levels went two pits or more";
}

// Keys typed while the computer thinks and while its arrow steps are neither
// played for it nor kept for the player: the player's turn comes with the
// board and the arrow exactly as in the same run without them, and stays so.
TEST(ComputerGame, KeysDuringItsTurnActForNobody) {
  struct Turn {
    Picture atTurn{};
    Picture later{};
    int typed = 0;
  };
  const auto playersTurn = [](bool typeKeys) {
    ComputerRun run(3);
    Turn turn;
    run.onBoard = [&](const Screen& screen) {
      if (typeKeys && arrowOnScreen(screen).player == 2 && turn.typed < 40) {
        run.table.terminal.type(std::string(1, "4655"[turn.typed % 4]));
        ++turn.typed;
      }
    };
    run.onPlayersTurn = [&] {
      turn.atTurn = screenPicture(run.table.console.screen());
      // One more idle look before Esc: a key kept would have acted by then.
      run.table.terminal.onIdle = [&, looked = false]() mutable {
        if (!looked) {
          looked = true;
          turn.later = screenPicture(run.table.console.screen());
          run.table.terminal.type("");
          return;
        }
        run.table.terminal.pressEscape();
      };
    };
    EXPECT_EQ(run.run(), 0);
    return turn;
  };
  const Turn quiet = playersTurn(false);
  const Turn typed = playersTurn(true);
  ASSERT_GE(typed.typed, 8) << "keys reached the computer's turn";
  EXPECT_EQ(typed.atTurn, quiet.atTurn);
  EXPECT_EQ(typed.later, quiet.atTurn);
}

// Behind a hidden screen (the host's notice that the window is too small)
// the computer neither steps its arrow nor sows: its turn sleeps, and goes on
// from where it stood once the screen shows again, held the whole step from
// then, to the same end as when nothing hid it.
TEST(ComputerGame, ItsTurnWaitsWhileTheScreenIsHidden) {
  struct Turn {
    Board board{};  // and the arrow, when the screen was hidden
    ArrowOnScreen arrow;
    bool changedWhileHidden = false;
    int sleeps = 0;
    std::chrono::milliseconds shownAt{-1};
    std::chrono::milliseconds firstChangeAt{-1};  // of the board or the arrow, once shown
    Picture atTurn{};
  };
  const auto play = [](bool hide) {
    ComputerRun run(3);
    FakeTerminal& terminal = run.table.terminal;
    Turn turn;
    run.onBoard = [&](const Screen& screen) {
      const Board board = boardOnScreen(screen);
      const ArrowOnScreen arrow = arrowOnScreen(screen);
      if (hide && turn.arrow.player == 0 && arrow.player == 2) {
        // The round's first screen, before the computer thinks.
        turn.board = board;
        turn.arrow = arrow;
        terminal.shown = false;
      } else if (turn.arrow.player != 0 && (board != turn.board || arrow != turn.arrow)) {
        if (!terminal.shown) {
          turn.changedWhileHidden = true;
        } else if (turn.firstChangeAt.count() < 0) {
          turn.firstChangeAt = now(run.table.clock);
        }
      }
    };
    run.onHiddenIdle = [&] {
      if (++turn.sleeps == 3) {
        terminal.shown = true;
        turn.shownAt = now(run.table.clock);
      }
    };
    run.onPlayersTurn = [&] { turn.atTurn = screenPicture(run.table.console.screen()); };
    EXPECT_EQ(run.run(), 0);
    return turn;
  };
  const Turn hidden = play(true);
  EXPECT_FALSE(hidden.changedWhileHidden) << "the arrow stepped or a pit was sown behind the hidden screen";
  EXPECT_EQ(hidden.sleeps, 3);
  ASSERT_GE(hidden.firstChangeAt.count(), 0) << "the turn did not go on";
  EXPECT_GE(hidden.firstChangeAt - hidden.shownAt, std::chrono::milliseconds{200});
  EXPECT_EQ(hidden.atTurn, play(false).atTurn);
}

// Every sowing of the game against the computer, its own and the player's,
// goes a step at a time: between two redraws of the counts in a move a step
// of 0.1 s, between moves the computer's thinking and its arrow's steps,
// never less than 0.1 s; only the player's "5" shows its emptied pit at once.
// The player sows the pit under the arrow when the computer's first move has
// passed the turn.
void checkSowingPace(bool byClick) {
  using std::chrono::milliseconds;
  ComputerRun run(3);
  struct Drawn {
    milliseconds at;
    PlayerNumber arrow;
    bool afterKey;  // the first redraw after the player's "5"
  };
  std::vector<Drawn> drawn;
  bool keyTyped = false;
  run.onBoard = [&](const Screen& screen) {
    if (numbersJustDrawn(screen)) {
      drawn.push_back({now(run.table.clock), arrowOnScreen(screen).player, std::exchange(keyTyped, false)});
    }
  };
  run.onPlayersTurn = [&] {
    if (byClick) {
      // The arrow's column is the first digit of the pit it points at.
      const int column = arrowOnScreen(run.table.console.screen()).column;
      run.table.terminal.press(clickKey({layout::player1PitRow, column}));
    } else {
      run.table.terminal.type("5");
    }
    keyTyped = true;
    // Esc once the game waits again, after the computer's next move.
    run.table.terminal.onIdle = [&] { run.table.terminal.pressEscape(); };
  };
  EXPECT_EQ(run.run(), 0);

  std::array<int, 3> steps{};  // by the player whose arrow shows while sown
  for (std::size_t i = 1; i < drawn.size(); ++i) {
    const milliseconds gap = drawn[i].at - drawn[i - 1].at;
    if (drawn[i].afterKey) {
      EXPECT_EQ(gap, milliseconds{0}) << "redraw " << i << ": the key's move shows at once";
    } else if (gap <= milliseconds{110}) {
      EXPECT_GE(gap, milliseconds{100}) << "redraw " << i;
      ++steps[static_cast<std::size_t>(drawn[i - 1].arrow)];
    } else {
      EXPECT_GE(gap, milliseconds{200}) << "redraw " << i << ": neither a step nor a new move";
    }
  }
  // Two moves of the computer's (the first, and one after the player's) and
  // one of the player's, each of four seeds or more, each seed a step.
  EXPECT_GE(steps[2], 8) << "steps of the computer's sowing";
  EXPECT_GE(steps[1], 4) << "steps of the player's sowing";
}

// The player's move made by "5" or by a click on the pit under the arrow.
TEST(ComputerGame, EverySowingGoesAtAPaceThePlayerCanFollow) {
  for (const bool byClick : {false, true}) {
    SCOPED_TRACE(byClick ? "the player's move by a click" : "the player's move by \"5\"");
    checkSowingPace(byClick);
  }
}

// Keys typed while the player's own seeds are sown are the player's: the
// turn passes to the computer, whose keys are dropped, and then they act, as
// they would at once between two players. Here a "4" typed during the sowing
// moves the arrow a pit to the left of where the computer's move left it.
TEST(ComputerGame, KeysDuringThePlayersSowingActOnTheirNextTurn) {
  struct Turn {
    ArrowOnScreen arrow;
    bool computerMoved = false;
  };
  const auto nextTurn = [](bool typeDuringSowing) {
    ComputerRun run(3);
    Turn turn;
    Board atTurn{};
    bool sowing = false;
    bool typed = false;
    run.onBoard = [&](const Screen& screen) {
      const ArrowOnScreen arrow = arrowOnScreen(screen);
      if (sowing && arrow.player == 1 && boardOnScreen(screen) != atTurn && !typed) {
        typed = true;
        if (typeDuringSowing) {
          run.table.terminal.type("4");
        }
      }
      if (sowing && arrow.player == 2) {
        turn.computerMoved = true;
      }
    };
    run.onPlayersTurn = [&] {
      atTurn = boardOnScreen(run.table.console.screen());
      sowing = true;
      run.table.terminal.type("5");
      run.table.terminal.onIdle = [&] {
        turn.arrow = arrowOnScreen(run.table.console.screen());
        run.table.terminal.pressEscape();
      };
    };
    EXPECT_EQ(run.run(), 0);
    return turn;
  };
  const Turn quiet = nextTurn(false);
  const Turn typed = nextTurn(true);
  ASSERT_TRUE(quiet.computerMoved) << "the player's move passed the turn";
  ASSERT_EQ(quiet.arrow.player, 1);
  ASSERT_GT(quiet.arrow.column, 16) << "a \"4\" can move the arrow";
  EXPECT_EQ(typed.arrow, (ArrowOnScreen{quiet.arrow.column - 10, 1}));
}

// The player's move that ends the round leaves no turn for the keys typed
// while its seeds were sown: against the computer they are dropped, so that
// the result waits for a key pressed once it shows; between two players they
// stay queued, as ever.
TEST(ComputerGame, KeysDuringTheRoundsLastSowingAreDropped) {
  for (const bool againstComputer : {true, false}) {
    Table table;
    PlayState state;
    // Pit 5's seed reaches the store and empties player 1's row.
    state.board = {0, 0, 0, 0, 0, 1, 20, 3, 2, 1, 0, 0, 1, 20};
    state.side = sideOf(1);
    state.cursorPosition = 5;
    Computer computer(1);
    table.terminal.type("5");
    bool typed = false;
    table.terminal.onPresent = [&](const Screen& screen) {
      if (!typed && numbersJustDrawn(screen)) {
        typed = true;
        table.terminal.type("x");
      }
    };
    runKeyLoop(table.console, state, againstComputer ? &computer : nullptr);
    EXPECT_EQ(describe(state.board), "0 0 0 0 0 0 | 21 | 0 0 0 0 0 0 | 27");
    EXPECT_EQ(table.console.pollKey(), againstComputer ? "" : "x")
        << (againstComputer ? "against the computer" : "between two players");
  }
}

// Esc in the middle of a sowing, the computer's or the player's: the
// goodbye screen follows at once, with no seed sown after it.
TEST(ComputerGame, EscMidSowingLeavesAtOnce) {
  using std::chrono::milliseconds;
  for (PlayerNumber sower : {2, 1}) {
    ComputerRun run(3);
    int seedsSeen = 0;
    int drawnAfterEsc = 0;
    milliseconds pressedAt{-1};
    milliseconds goodbyeAt{-1};
    Board before{};
    bool watching = sower == 2;
    run.onBoard = [&](const Screen& screen) {
      if (goodbyeAt.count() < 0 && rowPicture(screen, 2) == "Bye Bye....") {
        goodbyeAt = now(run.table.clock);
      }
      if (!numbersJustDrawn(screen)) {
        return;
      }
      if (pressedAt.count() >= 0) {
        ++drawnAfterEsc;
      } else if (watching && arrowOnScreen(screen).player == sower && boardOnScreen(screen) != before &&
                 ++seedsSeen == 3) {
        run.table.terminal.pressEscape();
        pressedAt = now(run.table.clock);
      }
    };
    before = startBoard;
    run.onPlayersTurn = [&] {
      before = boardOnScreen(run.table.console.screen());
      watching = true;
      run.table.terminal.type("5");
    };
    EXPECT_EQ(run.run(), 0);
    ASSERT_GE(pressedAt.count(), 0) << "player " << sower << "'s sowing was not seen";
    EXPECT_EQ(drawnAfterEsc, 0) << "player " << sower;
    EXPECT_LE(goodbyeAt - pressedAt, milliseconds{2}) << "player " << sower;
    EXPECT_EQ(goodbyeScreenDifference(run.table.console.screen(), computerCreditLines), "");
  }
}

// The player's first key after the computer's turn acts, even when it is the
// key pressed last before the computer moved: the turn counts as an empty poll.
TEST(ComputerGame, ThePlayersNextKeyActsAfterItsTurn) {
  ComputerRun run(2);
  ArrowOnScreen before;
  ArrowOnScreen after;
  run.onPlayersTurn = [&] {
    before = arrowOnScreen(run.table.console.screen());
    run.table.terminal.type(before.column == 16 ? "6" : "4");
    run.table.terminal.onIdle = [&] {
      after = arrowOnScreen(run.table.console.screen());
      run.table.terminal.pressEscape();
    };
  };
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(after.player, 1);
  EXPECT_EQ(std::abs(after.column - before.column), 10);
}

// Esc while the computer is still thinking on the opening: the goodbye screen
// follows at once, before any step of the arrow or seed sown.
TEST(ComputerGame, EscWhileItThinksLeavesAtOnce) {
  ComputerRun run(strongestLevel);
  std::chrono::milliseconds thinkingSince{-1};
  int looksWhileThinking = 0;
  bool moved = false;
  run.onBoard = [&](const Screen& screen) {
    const ArrowOnScreen arrow = arrowOnScreen(screen);
    if (arrow.player == 2 && boardOnScreen(screen) == startBoard && arrow.column == 46) {
      if (thinkingSince.count() < 0) {
        thinkingSince = now(run.table.clock);
      }
    } else if (thinkingSince.count() >= 0 && arrow.player == 2) {
      moved = true;
    }
  };
  run.table.terminal.onLook = [&] {
    // Thinking reads no clock: looks with the clock standing are the search's.
    if (thinkingSince.count() >= 0 && now(run.table.clock) == thinkingSince && ++looksWhileThinking == 3) {
      run.table.terminal.pressEscape();
    }
  };
  EXPECT_EQ(run.run(), 0);
  EXPECT_GE(looksWhileThinking, 3) << "the search looked at the keyboard while thinking";
  EXPECT_FALSE(moved) << "nothing moved after Esc";
  EXPECT_EQ(goodbyeScreenDifference(run.table.console.screen(), computerCreditLines), "");
}

}  // namespace
}  // namespace sowpits::testing
