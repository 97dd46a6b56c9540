// SPDX-License-Identifier: MIT
#include "console/console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/program_end.h"
#include "tests/support/fake_terminal.h"

namespace sowpits {
namespace {

using testing::FakeClock;
using testing::FakeTerminal;

class ConsoleTest : public ::testing::Test {
 protected:
  FakeClock clock;
  FakeTerminal terminal{clock};
  Console console{terminal, clock};
  int trapRuns = 0;

  void armTrap() {
    console.escapeTrap([this] { ++trapRuns; });
  }
};

TEST_F(ConsoleTest, PollKeyGivesTypedKeysOldestFirstThenNothing) {
  terminal.type("45");
  terminal.press(scanKey(scanCode::left));
  EXPECT_EQ(console.pollKey(), "4");
  EXPECT_EQ(console.pollKey(), "5");
  EXPECT_EQ(console.pollKey(), scanKey(scanCode::left));
  EXPECT_EQ(console.pollKey(), "");
}

// Clicks keep their place among the keys for the poller that takes them and
// are nothing to any other.
TEST_F(ConsoleTest, OnlyAPollThatTakesClicksGetsThem) {
  const Key click = clickKey({10, 35});
  EXPECT_EQ(clickedCell(click), (Position{10, 35}));
  EXPECT_EQ(clickedCell(clickKey({25, 80})), (Position{25, 80}));
  for (const Key& other : {Key("4"), scanKey(scanCode::click), Key{'\0', '\xF1', '\x0A'}, Key{}}) {
    EXPECT_FALSE(clickedCell(other)) << ::testing::PrintToString(other);
  }

  terminal.type("4");
  terminal.press(click);
  terminal.type("5");
  EXPECT_EQ(console.pollKey(Console::Clicks::taken), "4");
  EXPECT_EQ(console.pollKey(Console::Clicks::taken), click);
  EXPECT_EQ(console.pollKey(Console::Clicks::taken), "5");

  terminal.press(click);
  terminal.type("6");
  terminal.press(click);
  EXPECT_EQ(console.pollKey(), "6") << "a click before a key is dropped";
  EXPECT_EQ(console.pollKey(), "") << "and one after it";
  EXPECT_EQ(console.pollKey(Console::Clicks::taken), "");
  EXPECT_EQ(terminal.beeps, 0);
}

TEST_F(ConsoleTest, OnlyARunOfEmptyPollsRestsTheProcessor) {
  EXPECT_EQ(console.pollKey(), "");
  EXPECT_EQ(terminal.emptyWaits, 0);
  EXPECT_EQ(console.pollKey(), "");
  EXPECT_EQ(terminal.emptyWaits, 1);
  EXPECT_EQ(terminal.idleWaits, 1) << "the rest ends only with a key, a resize or a signal";
  terminal.type("4");
  EXPECT_EQ(console.pollKey(), "4");
  EXPECT_EQ(console.pollKey(), "");
  EXPECT_EQ(terminal.emptyWaits, 1) << "a poll right after a key must not wait";
}

// The terminal's hidden cursor rests at the output position, or on the cell
// the game names until it takes that back; the output position is the
// game's either way.
TEST_F(ConsoleTest, HiddenCursorRestsAtTheOutputPositionOrWhereTold) {
  const TextCursor atOutput{CursorShape::hidden, {3, 5}, true};
  console.setPosition(3, 1);
  console.printText("abcd", false);
  EXPECT_EQ(terminal.cursor, atOutput);
  console.restCursor(10, 46);
  EXPECT_EQ(console.screen().position(), (Position{3, 5}));
  console.printText("e", true);
  EXPECT_EQ(terminal.cursor, (TextCursor{CursorShape::hidden, {10, 46}}));
  EXPECT_EQ(console.screen().position(), (Position{4, 1}));
  console.restCursorAtOutput();
  console.printText("f", false);
  EXPECT_EQ(terminal.cursor, (TextCursor{CursorShape::hidden, {4, 2}, true}));
}

TEST_F(ConsoleTest, EscapeActsAtTheNextOperationAndOnlyOnce) {
  armTrap();
  terminal.pressEscape();
  terminal.type("4");
  EXPECT_EQ(console.pollKey(), "4") << "the Esc press itself is never a key";
  EXPECT_EQ(trapRuns, 0) << "the trap acts at the next check, not inside the poll";
  console.setPosition(1, 1);
  EXPECT_EQ(trapRuns, 1);
  terminal.pressEscape();
  console.pollKey();
  console.setPosition(1, 1);
  EXPECT_EQ(trapRuns, 1) << "later presses do nothing";
}

TEST_F(ConsoleTest, EscapeBeforeTheTrapIsArmedIsDropped) {
  terminal.pressEscape();
  EXPECT_EQ(console.pollKey(), "");
  armTrap();
  console.setPosition(1, 1);
  EXPECT_EQ(trapRuns, 0);
}

TEST_F(ConsoleTest, EscapeArrivingWhileBusyIsRecorded) {
  // As in the game, the handler never returns.
  console.escapeTrap([] { throw ProgramEnd{0}; });
  // Esc typed while the program writes, with no poll in between.
  terminal.onPresent = [this](const Screen&) {
    if (terminal.presents == 1) terminal.pressEscape();
  };
  console.printText("a", false);
  EXPECT_THROW(console.printText("b", false), ProgramEnd);
  EXPECT_EQ(console.screen().cell(1, 2).code, ' ') << "the trap acts before the write";
}

TEST_F(ConsoleTest, EveryWriteIsPresentedAndPositioningAloneIsNot) {
  console.setPosition(3, 3);
  EXPECT_EQ(terminal.presents, 0);
  console.printText("x", false);
  console.printCode(24, false);
  console.printNumber(7, false);
  console.printNumber(0.5, true);
  console.clearScreen();
  EXPECT_EQ(terminal.presents, 5);
}

TEST_F(ConsoleTest, ACharacterTheCodePageLacksIsAKeyWithoutABeep) {
  terminal.press(scanKey(scanCode::foreignCharacter));
  terminal.type("5");
  EXPECT_EQ(console.pollKey(), scanKey(scanCode::foreignCharacter));
  EXPECT_EQ(console.pollKey(), "5");
  EXPECT_EQ(terminal.beeps, 0);
}

// A flood that comes while the game writes and takes no key (the wipe, the
// seeds' redraw): the queue keeps its bound, the rest is dropped with one
// bell, and an Esc behind it all still acts.
TEST_F(ConsoleTest, AFloodBehindABusyGameKeepsTheBoundOneBellAndTheEsc) {
  armTrap();
  const std::size_t flood = 3 * KeyQueue::capacity;
  for (std::size_t i = 0; i < flood; ++i) {
    terminal.type(std::string(1, static_cast<char>('a' + i % 26)));
  }
  terminal.pressEscape();
  console.printText("x", false);
  console.printText("x", false);
  EXPECT_EQ(terminal.beeps, 1) << "one bell for the whole burst";
  EXPECT_EQ(trapRuns, 0);
  console.setPosition(1, 1);
  EXPECT_EQ(trapRuns, 1) << "the Esc behind the flood";
}

TEST_F(ConsoleTest, TheQueueKeepsItsFirstKeysAndANewBurstBellsAgain) {
  const std::size_t flood = KeyQueue::capacity + 10;
  auto typeFlood = [&] {
    for (std::size_t i = 0; i < flood; ++i) {
      terminal.type(std::string(1, static_cast<char>('a' + i % 26)));
    }
  };
  typeFlood();
  console.printText("x", false);
  console.printText("x", false);
  EXPECT_EQ(terminal.beeps, 1);
  for (std::size_t i = 0; i < KeyQueue::capacity; ++i) {
    ASSERT_EQ(console.pollKey(), std::string(1, static_cast<char>('a' + i % 26))) << "key " << i;
  }
  EXPECT_EQ(console.pollKey(), "") << "the keys past the bound are gone";
  typeFlood();
  console.printText("x", false);
  console.printText("x", false);
  EXPECT_EQ(terminal.beeps, 2) << "a pause in the input ends a burst";
}

// The terminal hands over no more than the queue has room for, so a
// consumer that takes its keys loses none, however many wait.
TEST_F(ConsoleTest, AConsumerThatKeepsUpLosesNoKey) {
  const std::size_t paste = 5 * KeyQueue::capacity;
  for (std::size_t i = 0; i < paste; ++i) {
    terminal.type(std::string(1, static_cast<char>('a' + i % 26)));
  }
  for (std::size_t i = 0; i < paste; ++i) {
    ASSERT_EQ(console.pollKey(), std::string(1, static_cast<char>('a' + i % 26))) << "key " << i;
  }
  EXPECT_EQ(terminal.beeps, 0);
}

TEST_F(ConsoleTest, TimerReadingsAdvanceWithTheClock) {
  clock.set({23, 59, 59, 98});
  EXPECT_EQ(console.timerSeconds(), 8639998.0F / 100.0F);
  // An unchanged reading makes the console rest a moment; the fake clock
  // moves on with the wait, so a loop on the clock always ends.
  float reading = console.timerSeconds();
  int reads = 1;
  while (reading > 1.0F && reads < 100) {
    reading = console.timerSeconds();
    ++reads;
  }
  EXPECT_LT(reading, 1.0F) << "the reading falls back to 0 at midnight";
  EXPECT_LT(reads, 100);
}

// A hold counts only the time the screen is on view: hidden, the console
// sleeps until the terminal shows it again, then holds it the whole time;
// keys typed all the while are dropped.
TEST_F(ConsoleTest, AHoldCountsOnlyTheTimeOnView) {
  using std::chrono::milliseconds;
  const auto now = [this] { return testing::sinceMidnight(clock.timeOfDay()); };
  const milliseconds start = now();
  console.holdScreen(0.2);
  EXPECT_GE(now() - start, milliseconds{200});
  EXPECT_LE(now() - start, milliseconds{210});
  EXPECT_EQ(terminal.idleWaits, 0) << "on view, a hold only rests a moment at a time";

  terminal.shown = false;
  int sleeps = 0;
  milliseconds shownAt{};
  terminal.onIdle = [&] {
    terminal.type("5");
    if (++sleeps == 3) {
      terminal.shown = true;
      shownAt = now();
    }
  };
  const milliseconds hiddenAt = now();
  console.holdScreen(0.2);
  terminal.onIdle = nullptr;
  EXPECT_EQ(sleeps, 3) << "hidden, the console sleeps until the screen is on view";
  EXPECT_EQ(shownAt, hiddenAt) << "and the clock does not move on meanwhile";
  EXPECT_GE(now() - shownAt, milliseconds{200});
  EXPECT_EQ(console.pollKey(), "") << "keys typed meanwhile are dropped";
}

// A hold that keeps keys takes them into the queue as they come, oldest
// first, for the polls after it; either kind of hold hands a lone Esc to the
// trap at once, not at its end.
TEST(ConsoleHold, KeepsOrDropsKeysAndStopsForNoEsc) {
  using std::chrono::milliseconds;
  struct Case {
    Console::KeysMeanwhile keys;
    std::vector<Key> polled;
  };
  for (const Case& c :
       {Case{Console::KeysMeanwhile::kept, {"4", "5", "6"}}, Case{Console::KeysMeanwhile::dropped, {}}}) {
    const char* what = c.keys == Console::KeysMeanwhile::kept ? "kept" : "dropped";
    FakeClock clock;
    FakeTerminal terminal{clock};
    Console console{terminal, clock};
    const auto now = [&clock] { return testing::sinceMidnight(clock.timeOfDay()); };
    milliseconds trapAt{-1};
    console.escapeTrap([&] { trapAt = now(); });
    int looks = 0;
    terminal.onLook = [&] {
      if (++looks % 20 == 0 && looks <= 60) {
        terminal.type(std::string(1, "456"[looks / 20 - 1]));
      }
    };
    const milliseconds start = now();
    console.holdScreen(0.2, c.keys);
    EXPECT_GE(now() - start, milliseconds{200}) << what;
    EXPECT_LE(now() - start, milliseconds{210}) << what;
    std::vector<Key> polled;
    for (Key key = console.pollKey(); !key.empty(); key = console.pollKey()) {
      polled.push_back(key);
    }
    EXPECT_EQ(polled, c.polled) << what;

    looks = 0;
    terminal.onLook = [&] {
      if (++looks == 20) {
        terminal.pressEscape();
      }
    };
    const milliseconds escapeHoldStart = now();
    console.holdScreen(0.2, c.keys);
    ASSERT_GE(trapAt.count(), 0) << what << ": the trap never ran";
    EXPECT_LT(trapAt - escapeHoldStart, milliseconds{50}) << what << ": the trap ran at once";
  }
}

// Keys set aside leave the queue for a spell whose keys are all dropped,
// and come back ahead of any typed after it.
TEST_F(ConsoleTest, KeysSetAsideComeBackAheadOfLaterOnes) {
  KeyQueue aside;
  terminal.type("45");
  console.holdScreen(0.01, Console::KeysMeanwhile::kept);
  console.setKeysAside(aside);
  EXPECT_EQ(aside.size(), 2U);
  terminal.type("666");
  console.discardKeys();
  EXPECT_EQ(console.pollKey(), "") << "only the spell's keys were dropped";
  terminal.type("x");
  console.holdScreen(0.01, Console::KeysMeanwhile::kept);
  console.restoreKeys(aside);
  EXPECT_TRUE(aside.empty());
  std::vector<Key> polled;
  for (Key key = console.pollKey(); !key.empty(); key = console.pollKey()) {
    polled.push_back(key);
  }
  EXPECT_EQ(polled, (std::vector<Key>{"4", "5", "x"}));
}

TEST_F(ConsoleTest, RandomSequenceIsSharedAndSeedable) {
  console.seedRandom(43200.0F);
  RandomSequence expected;
  expected.seedRandom(43200.0F);
  EXPECT_EQ(console.randomUnit(), expected.randomUnit());
}

}  // namespace
}  // namespace sowpits
