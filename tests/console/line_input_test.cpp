// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/program_end.h"
#include "tests/support/fake_terminal.h"
#include "tests/support/screen_rows.h"

namespace sowpits {
namespace {

using testing::FakeClock;
using testing::FakeTerminal;
using testing::ScriptExhausted;

// Runs Console::readLine against a scripted terminal and checks the echo, the cursor, the stored
// text, and what break keys, clicks and Esc do. Keys are queued on the fake terminal before
// readLine is called, because it takes them from there until Enter or a break, or until the script
// runs out and ScriptExhausted is thrown. That exception is how the tests look at a line still
// being edited. Clock, terminal and console are shared within a test, so tests with several passes
// clear the screen between them.
const Key home = scanKey(scanCode::home);
const Key left = scanKey(scanCode::left);
const Key ins = scanKey(scanCode::insert);
const Key ctrlEnd = scanKey(scanCode::ctrlEnd);
const Key up = scanKey(scanCode::up);
const Key ctrlBreak = scanKey(scanCode::ctrlBreak);
// Ctrl+C is a plain one-character key while Ctrl+Break is a scan key, so the break test has to run
// with both.
const Key ctrlC(1, keyCode::ctrlC);

// 23 characters: "? " fills columns 24 and 25, the echo starts in column 26.
constexpr std::string_view playerPrompt = " Player 1 Enter name...";

// Ten different digits a block, so a character out of place shows.
Text numbered(std::size_t length) {
  Text text;
  for (std::size_t i = 0; i < length; ++i) {
    // The digit depends on the index alone: index 74 is '4', so the part of a long line that wraps
    // after 74 characters starts with "4567".
    text += static_cast<char>('0' + i % 10);
  }
  return text;
}

class LineInputTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared. The terminal takes the clock and the console
  // takes both, so this order must stay.
  FakeClock clock;
  FakeTerminal terminal{clock};
  Console console{terminal, clock};

  void SetUp() override {
    // The colour comes first because clearing fills the screen with the colours in effect.
    console.setColor(7, 1);
    console.clearScreen();
  }

  // The row's codes up to its last non-blank.
  std::string row(int r) const {
    const std::string codes = testing::rowCodes(console.screen(), r);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is the
    // empty string.
    return codes.substr(0, codes.find_last_not_of(' ') + 1);
  }

  void typeKeys(const std::vector<Key>& keys) {
    for (const Key& key : keys) {
      terminal.press(key);
    }
  }

  // Runs readLine until it waits for a key the script does not type, leaving
  // the screen and cursor as the player sees them while editing.
  void editWithoutEnter(std::string_view prompt) {
    terminal.patience = 1;
    // ProgramEnd or a normal return fails here, so the queued keys must not finish the line.
    EXPECT_THROW(console.readLine(prompt), ScriptExhausted);
  }
};

struct EchoCase {
  std::string name;
  Position start;
  // The prompt without the "? " that readLine puts behind it.
  std::string_view prompt;
  std::vector<Key> keys;
  // Row numbers with the text expected there, trailing blanks cut off as row() does.
  std::vector<std::pair<int, std::string>> rows;
  TextCursor cursor;
};

TEST_F(LineInputTest, EchoAndCursorWhileEditing) {
  const Text long100 = numbered(100);
  // For the wrapping rows: "Name? " takes columns 1 to 6 of row 24, so 74 digits reach column 80.
  // The other 26 of 100 need a new row, which scrolls the prompt to row 23 and leaves the cursor
  // at row 24, column 27. With exactly 74 digits the scroll still happens, because the cursor
  // itself needs the next row.
  const std::vector<EchoCase> cases = {
      {"typed characters after the prompt",
       {5, 1},
       playerPrompt,
       {"Ann"},
       {{5, " Player 1 Enter name...? Ann"}, {6, ""}},
       {CursorShape::underline, {5, 29}}},
      {"insert mode shows a half block",
       {5, 1},
       playerPrompt,
       {"Ann", left, left, ins},
       {{5, " Player 1 Enter name...? Ann"}},
       {CursorShape::halfBlock, {5, 27}}},
      {"a shrinking line leaves no stale characters",
       {5, 1},
       playerPrompt,
       {"Annabel", "\b", "\b", "\b"},
       {{5, " Player 1 Enter name...? Anna"}},
       {CursorShape::underline, {5, 30}}},
      {"a prompt ending in column 80 starts the line on the next row",
       {5, 71},
       "12345678",
       {"ab"},
       {{5, std::string(70, ' ') + "12345678?"}, {6, "ab"}},
       {CursorShape::underline, {6, 3}}},
      {"a long line wraps at column 80 and scrolls rows 1 to 24",
       {24, 1},
       "Name",
       {long100},
       {{23, "Name? " + long100.substr(0, 74)}, {24, long100.substr(74)}, {25, "bottom"}},
       {CursorShape::underline, {24, 27}}},
      {"a wrapped line cut back keeps its place and clears its rows",
       {24, 1},
       "Name",
       {long100, home, ctrlEnd},
       {{22, ""}, {23, "Name?"}, {24, ""}, {25, "bottom"}},
       {CursorShape::underline, {23, 7}}},
      {"a line filling row 24 scrolls once the cursor passes column 80",
       {24, 1},
       "Name",
       {numbered(74)},
       {{23, "Name? " + numbered(74)}, {24, ""}, {25, "bottom"}},
       {CursorShape::underline, {24, 1}}},
  };
  for (const EchoCase& c : cases) {
    SCOPED_TRACE(c.name);
    console.clearScreen();
    console.setPosition(25, 1);
    // Text in row 25 shows whether a scroll wrongly moves that row. It is printed without a line
    // end, which would itself scroll.
    console.printText("bottom", false);
    console.setPosition(c.start.row, c.start.column);
    std::vector<Key> keys;
    for (const Key& part : c.keys) {
      // Splits parts into keys as typing would. It reads the first character unchecked, so a part
      // must not be empty.
      if (part[0] == '\0') {
        keys.push_back(part);
      } else {
        for (char ch : part) keys.emplace_back(1, ch);
      }
    }
    typeKeys(keys);
    editWithoutEnter(c.prompt);
    for (const auto& [r, text] : c.rows) {
      EXPECT_EQ(row(r), text) << "row " << r;
    }
    EXPECT_EQ(terminal.cursor.shape, c.cursor.shape);
    EXPECT_EQ(terminal.cursor.at, c.cursor.at)
        << "cursor at row " << terminal.cursor.at.row << ", column " << terminal.cursor.at.column;
  }
}

TEST_F(LineInputTest, EnterStoresTheTextEndsTheLineAndHidesTheCursor) {
  console.setPosition(5, 1);
  // The outer spaces are dropped from the stored text only; the echo in row 5 keeps them.
  terminal.type("  Ann  \r");
  EXPECT_EQ(console.readLine(playerPrompt), "Ann");
  EXPECT_EQ(terminal.cursor.shape, CursorShape::hidden);
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(console.screen().position(), (Position{6, 1}));

  // No setPosition here: the second prompt has to start where the first Enter left the position.
  terminal.type("Bob");
  terminal.press(up);
  terminal.type("\r");
  EXPECT_EQ(console.readLine(" Player 2 Enter name..."), "Bob");
  EXPECT_EQ(terminal.beeps, 1) << "Up beeps";
  EXPECT_EQ(row(5), " Player 1 Enter name...?   Ann");
  EXPECT_EQ(row(6), " Player 2 Enter name...? Bob");
  EXPECT_EQ(console.screen().position(), (Position{7, 1}));
}

TEST_F(LineInputTest, EnterOnAWrappedLineAtTheBottomScrollsAgain) {
  const Text text = numbered(100);
  console.setPosition(25, 1);
  console.printText("bottom", false);
  console.setPosition(24, 1);
  terminal.type(text + "\r");
  // Two scrolls happen: the wrap moves the prompt from row 24 to 23, and Enter's line end on row
  // 24 moves it on to 22.
  EXPECT_EQ(console.readLine("Name"), text);
  EXPECT_EQ(row(22), "Name? " + text.substr(0, 74));
  EXPECT_EQ(row(23), text.substr(74));
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(row(25), "bottom");
  EXPECT_EQ(console.screen().position(), (Position{24, 1}));
}

TEST_F(LineInputTest, ALineBreakingTheRulesIsAskedForAgain) {
  console.setPosition(5, 1);
  // Both lines are queued for a single readLine call. The first is refused for its unquoted comma,
  // the second is accepted because quotes enclose it.
  terminal.type("Lee, Ann\r\"Lee, Ann\"\r");
  EXPECT_EQ(console.readLine(playerPrompt), "Lee, Ann");
  EXPECT_EQ(row(5), " Player 1 Enter name...? Lee, Ann");
  EXPECT_EQ(row(6), "");
  EXPECT_EQ(row(7), "Redo from start");
  EXPECT_EQ(row(8), " Player 1 Enter name...? \"Lee, Ann\"");
  EXPECT_EQ(console.screen().position(), (Position{9, 1}));
}

TEST_F(LineInputTest, BreakShowsItsTwoLinesAndEndsAtTheNextKey) {
  for (const Key& breakKey : {ctrlC, ctrlBreak}) {
    SCOPED_TRACE(::testing::PrintToString(breakKey));
    console.clearScreen();
    console.setPosition(5, 1);
    // The terminal outlives a pass of the loop, so the flag from the first break key must be reset
    // before the second.
    terminal.anyKeyEndsSaid = false;
    bool saidWhileTyping = false;
    terminal.onPresent = [&](const Screen&) {
      // Latches, so one shown screen with the flag set while the cursor is still visible is enough
      // to fail the check below.
      saidWhileTyping = saidWhileTyping || (terminal.anyKeyEndsSaid && terminal.cursor.shape != CursorShape::hidden);
    };
    terminal.type("Ann");
    terminal.press(breakKey);
    editWithoutEnter(playerPrompt);
    // The callback holds a reference to a local of this pass and must be gone before that local
    // is.
    terminal.onPresent = nullptr;
    EXPECT_FALSE(saidWhileTyping);
    EXPECT_EQ(row(5), " Player 1 Enter name...? Ann*Break*");
    EXPECT_EQ(row(6), "Hit any key to return to system");
    EXPECT_EQ(terminal.cursor.shape, CursorShape::hidden);
    EXPECT_TRUE(terminal.anyKeyEndsSaid) << "the terminal is told that any key ends";
  }

  console.clearScreen();
  console.setPosition(5, 1);
  terminal.type("Ann");
  terminal.press(ctrlC);
  terminal.type("x");
  // Caught by hand instead of with EXPECT_THROW because the status inside the exception is checked
  // too.
  try {
    console.readLine(playerPrompt);
    ADD_FAILURE() << "readLine returned after Ctrl+C";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, breakStatus);
  }
  EXPECT_EQ(console.screen().position(), (Position{7, 1})) << "the shell's prompt comes below the message";
}

TEST_F(LineInputTest, BreakOnTheLastScrollingRowLeavesTheOutputPositionOnRow25) {
  console.setPosition(25, 1);
  console.printText("Row 25", false);
  console.setPosition(24, 1);
  terminal.type("Ann");
  terminal.press(ctrlC);
  terminal.type("x");
  EXPECT_THROW(console.readLine(playerPrompt), ProgramEnd);
  // "*Break*"'s line end scrolls as any would; nothing after the key does.
  EXPECT_EQ(row(23), " Player 1 Enter name...? Ann*Break*");
  EXPECT_EQ(row(24), "Hit any key to return to system");
  EXPECT_EQ(row(25), "Row 25");
  // A line end on row 24 would have scrolled and left the position at row 24, so the position is
  // moved to row 25 without one.
  EXPECT_EQ(console.screen().position(), (Position{25, 1}));
}

// A click means nothing at a prompt: no character, no bell, and the wait
// after a break goes on until a key.
TEST_F(LineInputTest, ClicksAreNoKeysAtAPromptNorAfterABreak) {
  const Key click = clickKey({5, 30});
  console.setPosition(5, 1);
  typeKeys({click, Key("A"), click, Key("n"), Key("n"), click, Key(1, keyCode::enter)});
  EXPECT_EQ(console.readLine(playerPrompt), "Ann");
  EXPECT_EQ(terminal.beeps, 0);

  console.clearScreen();
  console.setPosition(5, 1);
  typeKeys({Key("A"), ctrlC, click});
  int idles = 0;
  terminal.onIdle = [&] {
    // The script goes on only when the terminal idles: a click the second time, a real key the
    // third. Had a click ended the wait, the count would stay below 3.
    if (++idles == 2) {
      terminal.press(click);
    } else if (idles == 3) {
      terminal.type("x");
    }
  };
  EXPECT_THROW(console.readLine(playerPrompt), ProgramEnd);
  EXPECT_EQ(idles, 3) << "neither the queued click nor the one that came ended the wait";
}

TEST_F(LineInputTest, ALoneEscEndsTheBreakWaitWithoutTheTrap) {
  int trapRuns = 0;
  console.escapeTrap([&] { ++trapRuns; });
  // Text up to column 80: "*Break*" takes the next row.
  console.setPosition(5, 73);
  // "? " takes columns 73 and 74, so these six characters fill 75 to 80.
  terminal.type("abcdef");
  terminal.press(ctrlC);
  terminal.onPresent = [this](const Screen& screen) {
    // The 'H' is the start of the "Hit any key" message, so Esc arrives during the wait after the
    // break and not during entry.
    if (screen.cell(7, 1).code == 'H') {
      terminal.pressEscape();
    }
  };
  EXPECT_THROW(console.readLine(""), ProgramEnd);
  EXPECT_EQ(trapRuns, 0);
  // Index 72 is column 73, where the prompt starts.
  EXPECT_EQ(row(5).substr(72), "? abcdef");
  EXPECT_EQ(row(6), "*Break*");
  EXPECT_EQ(row(7), "Hit any key to return to system");
}

TEST_F(LineInputTest, EscDuringEntryActsAtTheNextOperation) {
  int trapRuns = 0;
  console.escapeTrap([&] { ++trapRuns; });
  console.setPosition(5, 1);
  terminal.type("Ann");
  terminal.pressEscape();
  terminal.type("\r");
  EXPECT_EQ(console.readLine(playerPrompt), "Ann");
  EXPECT_EQ(trapRuns, 0) << "the name is stored first";
  // Any placing would do; it is here as the next console operation, the point where the pending
  // Esc runs the trap.
  console.setPosition(1, 1);
  EXPECT_EQ(trapRuns, 1);
}

}  // namespace
}  // namespace sowpits
