// SPDX-License-Identifier: MIT
// Whole games played by random keys in memory, for many seeds: "4", "5" and
// "6" mixed with keys that mean nothing in play (other characters, control
// codes, keys with only a scan code, Esc with a modifier, characters the code
// page lacks), typed when the game waits, several at once, and in the middle
// of its work (a move, the result display, the wipe). After a few rounds a
// lone Esc comes at a random moment.
//
// Checked at every pass of the key loop (so after every move and every arrow
// step): the board's invariants, and the screen showing the board and arrow of
// the state; at every result display: the result line and the tallies; at the
// end: the goodbye screen, whole, and status 0. The run is bounded: a fixed
// number of games of a fixed number of rounds.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "console/program_end.h"
#include "game/play/driver.h"
#include "game/play/leave.h"
#include "game/play/wipe.h"
#include "tests/support/game_harness.h"

namespace sowpits::testing {
namespace {

// Sanitized builds run many times slower: a fifth of the games there.
constexpr unsigned games = sanitized ? 60 : 300;
constexpr int roundsBeforeEsc = 3;
// Far more keys than any round takes; a game past it does not end.
constexpr long long mostKeys = 200000;

// Keys that mean nothing during play.
const std::array<Key, 16> idleKeys{
    "x",
    "Q",
    " ",
    "0",
    "7",
    "\x03",
    "\r",
    "\b",
    "\t",
    "\x1b",
    "\xe9",
    scanKey(scanCode::up),
    scanKey(scanCode::left),
    scanKey(scanCode::f1),
    scanKey(scanCode::altA),
    scanKey(scanCode::ctrlEnd),
};

struct Outcome {
  std::string fault;  // the first check that failed, "" when none did
  int rounds = 0;
  long long moves = 0;
  long long passes = 0;
  int status = -1;
  std::string goodbye;  // goodbyeScreenDifference
};

std::string stateText(const GameState& state) {
  return describe(state.board) + ", player " + std::to_string(state.playerNumber()) + ", cursor " +
         std::to_string(state.cursorPosition);
}

std::string resultLine(const GameState& state) {
  const int store1 = seeds(state.board, storeOfPlayer1);
  const int store2 = seeds(state.board, storeOfPlayer2);
  if (store1 == store2) {
    return "It's a Draw...";
  }
  return state.playerName(store1 > store2 ? 1 : 2) + " wins...";
}

Outcome playRandomGame(unsigned seed) {
  FakeClock clock;
  FakeTerminal terminal{clock};
  Console console{terminal, clock};
  std::mt19937 random(seed);
  Outcome outcome;

  PlayState state;
  state.playerName(1) = "Ann";
  state.playerName(2) = "Bob";
  // The key memory starts on a text no poll returns, so that the two keys are
  // equal at a look for keys only in a key-loop pass, between its first step
  // and its poll: everything of the pass before has been drawn by then.
  state.currentKey = "start";
  bool leaving = false;
  console.escapeTrap([&] {
    leaving = true;
    leaveGame(console);
  });
  console.setColor(7, 1);
  // A timer reading with its hundredths, as the game seeds.
  console.seedRandom(std::uniform_int_distribution<int>(0, 8639999)(random) / 100.0);

  std::string lastKeys;
  long long keys = 0;
  const auto fail = [&](const std::string& what) {
    if (outcome.fault.empty()) {
      outcome.fault = what + " in round " + std::to_string(outcome.rounds + 1) + " (" + stateText(state) +
                      "), the last keys typed: " + lastKeys;
    }
  };
  // Mostly the keys of play; one in seven means nothing, one in a hundred is
  // a character the code page lacks.
  std::discrete_distribution<int> kind{30, 30, 25, 14, 1};
  std::uniform_int_distribution<std::size_t> idleKey(0, idleKeys.size() - 1);
  const auto typeKey = [&] {
    std::string typed;
    switch (kind(random)) {
      case 0:
        typed = "4";
        break;
      case 1:
        typed = "6";
        break;
      case 2:
        typed = "5";
        break;
      case 3: {
        const Key& key = idleKeys[idleKey(random)];
        terminal.press(key);
        typed = key.size() == 2 && key[0] == '\0' ? "scan " + std::to_string(static_cast<unsigned char>(key[1]))
                                                  : ::testing::PrintToString(key);
        break;
      }
      default:
        terminal.press(scanKey(scanCode::foreignCharacter));
        typed = "(foreign character)";
        break;
    }
    if (typed.size() == 1) {
      terminal.type(typed);
    }
    lastKeys += " " + typed;
    if (lastKeys.size() > 160) {
      lastKeys.erase(0, lastKeys.size() - 160);
    }
    ++keys;
  };

  Board boardBefore = state.board;
  terminal.onLook = [&] {
    if (leaving || state.previousKey != state.currentKey) {
      return;
    }
    ++outcome.passes;
    if (const std::string_view broken = brokenInvariant(state, true); !broken.empty()) {
      fail(std::string(broken));
    }
    const Screen& screen = console.screen();
    if (boardOnScreen(screen) != state.board) {
      fail("the screen shows " + describe(boardOnScreen(screen)));
    }
    const ArrowOnScreen arrow{66 - 10 * state.cursorPosition, state.playerNumber()};
    if (arrowOnScreen(screen) != arrow) {
      fail("the screen shows the " + ::testing::PrintToString(arrowOnScreen(screen)));
    }
    outcome.moves += state.board != boardBefore ? 1 : 0;
    boardBefore = state.board;
  };
  int resultsChecked = 0;
  terminal.onIdle = [&] {
    const bool over = seeds(state.board, storeOfPlayer1) + seeds(state.board, storeOfPlayer2) == totalSeeds;
    if (over && !leaving && resultsChecked == outcome.rounds) {
      ++resultsChecked;
      const Screen& screen = console.screen();
      if (const std::string_view broken = brokenInvariant(state, false); !broken.empty()) {
        fail(std::string(broken) + " after the round");
      }
      if (rowPicture(screen, 17).substr(29) != resultLine(state)) {
        fail("the result line is \"" + rowPicture(screen, 17) + "\"");
      }
      for (const PlayerNumber player : {1, 2}) {
        const std::string scoreLine = rowPicture(screen, player == 1 ? 8 : 18);
        if (scoreLine.substr(69) != "Score  " + std::to_string(state.matchScore(player))) {
          fail("the score line of player " + std::to_string(player) + " is \"" + scoreLine + "\"");
        }
      }
    }
    for (int burst = std::uniform_int_distribution<int>(1, 3)(random); burst > 0; --burst) {
      typeKey();
    }
    if (keys > mostKeys && !leaving) {
      fail("no end after " + std::to_string(keys) + " keys");
      terminal.pressEscape();
    }
  };
  bool escapeDue = false;
  terminal.onPresent = [&](const Screen&) {
    const int pick = std::uniform_int_distribution<int>(0, 999)(random);
    if (pick < 25) {
      typeKey();
    } else if (escapeDue && pick < 30) {
      terminal.pressEscape();
      escapeDue = false;
    }
  };

  try {
    for (;;) {
      newRound(console, state);
      boardBefore = state.board;
      runKeyLoop(console, state);
      endRound(console, state);
      wipeScreen(console);
      escapeDue = ++outcome.rounds == roundsBeforeEsc;
    }
  } catch (const ProgramEnd& end) {
    outcome.status = end.status;
  }
  outcome.goodbye = goodbyeScreenDifference(console.screen());
  return outcome;
}

TEST(RandomGames, KeepTheBoardSoundAndOnScreenAfterEveryMoveAndEndWithGoodbye) {
  long long moves = 0;
  long long passes = 0;
  for (unsigned seed = 1; seed <= games; ++seed) {
    const Outcome outcome = playRandomGame(seed);
    ASSERT_EQ(outcome.fault, "") << "seed " << seed;
    ASSERT_EQ(outcome.status, 0) << "seed " << seed;
    ASSERT_EQ(outcome.goodbye, "") << "seed " << seed;
    ASSERT_GE(outcome.rounds, roundsBeforeEsc) << "seed " << seed;
    moves += outcome.moves;
    passes += outcome.passes;
  }
  // Random play takes a few dozen moves a round; far fewer means the keys
  // did not reach the game.
  EXPECT_GT(moves, 20LL * roundsBeforeEsc * games);
  EXPECT_GT(passes, moves);
}

}  // namespace
}  // namespace sowpits::testing
