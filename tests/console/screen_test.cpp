// SPDX-License-Identifier: MIT
#include "console/screen.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/program_end.h"
#include "tests/support/screen_rows.h"

namespace sowpits {

// Found by the test framework through the type's namespace.
[[maybe_unused]] static void PrintTo(Position p, std::ostream* out) {
  *out << "row " << p.row << " column " << p.column;
}
// int{} makes the code and the colours print as numbers, even where their type would be streamed
// as a character.
[[maybe_unused]] static void PrintTo(Cell c, std::ostream* out) {
  *out << "code " << int{c.code} << " in " << int{c.color.foreground} << " on " << int{c.color.background};
}
[[maybe_unused]] static void PrintTo(ColorPair c, std::ostream* out) {
  *out << int{c.foreground} << " on " << int{c.background};
}

namespace {

using testing::rowCodes;

// Parentheses matter: with braces the string could be read as a list of two characters instead of
// a count and a fill character.
std::string blanks(std::size_t count) { return std::string(count, ' '); }

// Text expected from a row and column on.
struct Expect {
  int row;
  int column;
  // Compared within one row, so text that wraps needs an entry for each row it touches.
  std::string text;
};

// One drawing sequence with the cells and position it must leave. An empty cell list means that
// only the position is checked.
struct LayoutCase {
  const char* name;
  std::function<void(Screen&)> run;
  std::vector<Expect> cells;
  Position position;
};

void checkLayout(const std::vector<LayoutCase>& cases) {
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new screen for each case, so drawing starts blank at row 1, column 1.
    Screen screen;
    c.run(screen);
    for (const Expect& e : c.cells) {
      // The last column is inclusive: the 9 characters of "Score  0 " from column 70 end at 70 + 9
      // - 1 = 78.
      const int last = e.column + static_cast<int>(e.text.size()) - 1;
      EXPECT_EQ(rowCodes(screen, e.row, e.column, last), e.text)
          << "row " << e.row << " columns " << e.column << " to " << last;
    }
    EXPECT_EQ(screen.position(), c.position);
  }
}

// Marks rows 1, 2, 24 and 25 so that a scroll shows.
void markRows(Screen& s) {
  // The texts go out without line ends, since one on row 24 or 25 would scroll away the marks just
  // made. The position is left at row 25, column 7.
  s.setPosition(1, 1);
  s.printText("first", false);
  s.setPosition(2, 1);
  s.printText("second", false);
  s.setPosition(24, 1);
  s.printText("last", false);
  s.setPosition(25, 1);
  s.printText("bottom", false);
}

TEST(Screen, StartsBlankInLightGreyOnBlackAtTheTopLeft) {
  const Screen screen;
  for (int row = 1; row <= screenRows; ++row) {
    for (int column = 1; column <= screenColumns; ++column) {
      // ASSERT stops at the first wrong cell instead of reporting the same fault for the whole
      // screen.
      ASSERT_EQ(screen.cell(row, column), (Cell{' ', {7, 0}})) << "row " << row << " column " << column;
    }
  }
  EXPECT_EQ(screen.position(), (Position{1, 1}));
}

// A text that does not fit in the rest of its row starts on the next one, unless it already stands
// in column 1. One longer than a row then wraps at column 80. Column 81 as a position means that
// the row is full and the line end is still owed: it is taken only when another character comes.
TEST(Screen, FitRuleAndWrapping) {
  // Two lambdas below take these strings by reference, which works because checkLayout runs them
  // before it returns.
  const std::string seventyNine(79, 'n');
  const std::string eightyFive = std::string(80, 'a') + "bcdef";
  checkLayout({
      {"three blanks at row 25 column 78 fill the last columns without scrolling",
       [](Screen& s) {
         markRows(s);
         s.setPosition(25, 1);
         // Fills row 25 to its last column. The owed line end is dropped by the next setPosition,
         // so nothing scrolls.
         s.printText(std::string(80, 'x'), false);
         s.setPosition(25, 78);
         s.printText("   ", false);
       },
       {{1, 1, "first"}, {24, 1, "last"}, {25, 1, std::string(77, 'x') + "   "}},
       {25, 81}},
      {"a score of 0 fits behind \"Score \" at column 70",
       [](Screen& s) {
         s.setPosition(8, 70);
         // Takes columns 70 to 75 and leaves five, 76 to 80, for the number with its leading and
         // trailing space.
         s.printText("Score ", false);
         s.printNumber(0, true);
       },
       {{8, 70, "Score  0 "}, {9, 1, blanks(80)}},
       {9, 1}},
      {"a score of 999 ends exactly in column 80",
       [](Screen& s) {
         s.setPosition(8, 70);
         s.printText("Score ", false);
         // " 999 " is five characters and just fits, leaving the position at column 81.
         s.printNumber(999, false);
       },
       {{8, 70, "Score  999 "}},
       {8, 81}},
      {"a score of 1000 goes to the next row",
       [](Screen& s) {
         s.setPosition(8, 70);
         s.printText("Score ", false);
         // " 1000 " is six characters, one too many for the five columns left, so the whole number
         // moves to row 9 and is not split.
         s.printNumber(1000, true);
       },
       {{8, 70, "Score " + blanks(5)}, {9, 1, " 1000 "}},
       {10, 1}},
      {"79 characters at row 8 column 3 start on row 9",
       [&](Screen& s) {
         s.setPosition(8, 3);
         // From column 3 there is room for 78 characters. With 79 the text leaves row 8 blank and
         // starts in column 1 of row 9.
         s.printText(seventyNine, true);
       },
       {{8, 1, blanks(80)}, {9, 1, seventyNine + " "}},
       {10, 1}},
      {"78 characters at column 3 still fit",
       [](Screen& s) {
         s.setPosition(8, 3);
         s.printText(std::string(78, 'n'), false);
       },
       {{8, 1, "  " + std::string(78, 'n')}},
       {8, 81}},
      {"a text longer than a row wraps from column 1",
       [&](Screen& s) {
         s.setPosition(8, 1);
         s.printText(eightyFive, false);
       },
       {{8, 1, std::string(80, 'a')}, {9, 1, "bcdef" + blanks(75)}},
       {9, 6}},
      {"a text longer than a row starts on the next row, then wraps",
       [&](Screen& s) {
         // Even a text that must wrap anyway moves to column 1 first: 80 characters go to row 9
         // and 5 to row 10.
         s.setPosition(8, 3);
         s.printText(eightyFive, true);
       },
       {{8, 1, blanks(80)}, {9, 1, std::string(80, 'a')}, {10, 1, "bcdef"}},
       {11, 1}},
      {"after column 80 the next character takes a line end",
       [](Screen& s) {
         s.setPosition(3, 80);
         s.printText("x", false);
         s.printCode('y', false);
       },
       {{3, 80, "x"}, {4, 1, "y"}},
       {4, 2}},
      {"an empty text at column 81 leaves the position",
       [](Screen& s) {
         s.setPosition(3, 80);
         s.printText("x", false);
         // With no character to place, the owed line end is not taken and the position stays at
         // column 81.
         s.printText("", false);
       },
       {{3, 80, "x"}, {4, 1, " "}},
       {3, 81}},
      {"a line end in the middle goes to the next row",
       [](Screen& s) {
         s.setPosition(5, 40);
         s.printText("", true);
       },
       {},
       {6, 1}},
  });
}

TEST(Screen, ScrollingKeepsRow25) {
  checkLayout({
      {"a line end on row 24 scrolls rows 1 to 24",
       [](Screen& s) {
         markRows(s);
         s.setPosition(24, 5);
         // "last" fills columns 1 to 4, so the mark lands right behind it, and the line end lifts
         // "last!" to row 23.
         s.printText("!", true);
       },
       {{1, 1, "second"}, {23, 1, "last!"}, {24, 1, blanks(80)}, {25, 1, "bottom"}},
       {24, 1}},
      {"a line end on row 25 scrolls rows 1 to 24 and leaves row 25",
       [](Screen& s) {
         markRows(s);
         s.setPosition(25, 7);
         // The position goes to row 24, not back to row 25, so text after it joins the scrolling
         // part of the screen.
         s.printText("!", true);
       },
       {{1, 1, "second"}, {23, 1, "last"}, {24, 1, blanks(80)}, {25, 1, "bottom!"}},
       {24, 1}},
      {"wrapping off row 25 continues on row 24",
       [](Screen& s) {
         markRows(s);
         s.setPosition(25, 1);
         // The 80 characters fill row 25 without a scroll. The "w" then takes the owed line end,
         // which scrolls rows 1 to 24 and puts it in row 24, column 1.
         s.printText(std::string(80, 'z') + "w", false);
       },
       {{1, 1, "second"}, {23, 1, "last"}, {24, 1, "w "}, {25, 1, std::string(80, 'z')}},
       {24, 2}},
  });
}

TEST(Screen, ColoursAreThoseInEffect) {
  Screen s;
  s.setColor(7, 1);
  s.clearScreen();
  EXPECT_EQ(s.cell(25, 80), (Cell{' ', {7, 1}})) << "clear uses the current colours";
  s.setPosition(24, 1);
  s.printText("a", false);
  s.setColor(14, 4);
  EXPECT_EQ(s.cell(24, 1), (Cell{'a', {7, 1}})) << "setColor leaves written cells";
  // Written in the new colours beside the old 'a', then scrolled: both cells must carry their own
  // colours up to row 23.
  s.printText("b", true);
  EXPECT_EQ(s.cell(23, 1), (Cell{'a', {7, 1}}));
  EXPECT_EQ(s.cell(23, 2), (Cell{'b', {14, 4}}));
  EXPECT_EQ(s.cell(24, 1), (Cell{' ', {14, 4}})) << "the scrolled-in row takes the current colours";
  EXPECT_EQ(s.cell(25, 1), (Cell{' ', {7, 1}})) << "row 25 does not scroll";
  // Equal foreground and background are accepted, although text in them cannot be seen.
  s.setColor(15, 15);
  EXPECT_EQ(s.color(), (ColorPair{15, 15}));
}

// clearColor() is the pair used by the last clear, not the current one. It has no value until
// something has cleared the screen.
TEST(Screen, TheLatestClearGivesTheWholeScreensColours) {
  Screen s;
  EXPECT_EQ(s.clearColor(), std::nullopt) << "nothing cleared yet";
  s.setColor(7, 1);
  EXPECT_EQ(s.clearColor(), std::nullopt) << "setColor alone clears nothing";
  s.clearScreen();
  EXPECT_EQ(s.clearColor(), (ColorPair{7, 1}));
  s.setColor(14, 4);
  s.setPosition(24, 1);
  s.printText("a", true);
  EXPECT_EQ(s.clearColor(), (ColorPair{7, 1})) << "writing and scrolling keep the clear's colours";
  s.printCode(12, false);
  EXPECT_EQ(s.clearColor(), (ColorPair{14, 4})) << "the form feed code clears too";
}

TEST(Screen, ControlCodesActInsteadOfShowing) {
  checkLayout({
      {"tab goes to the next column of 8 plus 1",
       [](Screen& s) {
         s.setPosition(3, 1);
         // Twenty characters are laid down first to show what a tab overwrites. The first tab
         // blanks columns 1 to 8, 'a' goes to 9, the second tab blanks 10 to 16, and the x's from
         // 17 to 20 remain.
         s.printText(std::string(20, 'x'), false);
         s.setPosition(3, 1);
         s.printText("\t", false);
         s.printText("a\t", false);
       },
       {{3, 1, blanks(8) + "a" + blanks(7) + "xxxx"}},
       {3, 17}},
      {"tab from column 73 ends after column 80",
       [](Screen& s) {
         s.setPosition(3, 73);
         // The next stop would be column 81, so the tab fills the row and leaves the line end
         // owed.
         s.printText("\t", false);
       },
       {},
       {3, 81}},
      {"carriage return and line feed end the line",
       [](Screen& s) {
         s.setPosition(3, 5);
         // A carriage return alone and a line feed alone each end the line, so the three letters
         // land on three rows.
         s.printText("a\rb\nc", false);
       },
       {{3, 5, "a"}, {4, 1, "b"}, {5, 1, "c"}},
       {5, 2}},
      {"home goes to row 1 column 1",
       [](Screen& s) {
         s.setPosition(9, 9);
         s.printCode(11, false);
       },
       {},
       {1, 1}},
      {"form feed clears the screen",
       [](Screen& s) {
         markRows(s);
         s.setPosition(9, 9);
         s.printCode(12, false);
       },
       {{1, 1, blanks(80)}, {25, 1, blanks(80)}},
       {1, 1}},
      {"cursor codes move without writing",
       [](Screen& s) {
         s.setPosition(5, 5);
         // From row 5, column 5: right twice to column 7, up to row 4, left to column 6, down
         // twice to row 6. That ends at row 6, column 6.
         s.printText("\x1c\x1c\x1e\x1d\x1f\x1f", false);
       },
       {{5, 1, blanks(10)}},
       {6, 6}},
      {"cursor codes stop at the edges of rows 1 to 24",
       [](Screen& s) {
         s.setPosition(1, 1);
         s.printText("\x1d\x1e", false);
         s.setPosition(24, 80);
         s.printCode(28, false);
         s.printCode(31, false);
       },
       {},
       {24, 80}},
      {"up from row 25 goes to row 24, down stays",
       [](Screen& s) {
         s.setPosition(25, 3);
         // Code 31 has no row below 25 to go to and leaves the position. Code 30 then moves up to
         // row 24, so the cursor codes can leave row 25 upwards.
         s.printCode(31, false);
         s.printCode(30, false);
       },
       {},
       {24, 3}},
  });
}

TEST(Screen, BellsAreCountedNotShown) {
  Screen s;
  s.setPosition(2, 2);
  s.printText("\a\a", false);
  // Taking the bells also resets the count, which is why the second call gives 0.
  EXPECT_EQ(s.takeBells(), 2);
  EXPECT_EQ(s.takeBells(), 0);
  EXPECT_EQ(rowCodes(s, 2, 1, 4), blanks(4));
  EXPECT_EQ(s.position(), (Position{2, 2}));
}

// A number starts with a space or a minus sign and ends with a space. LLONG_MIN is included
// because its magnitude does not fit in a long long, so simply negating it would overflow.
TEST(NumberForm, Integers) {
  struct Case {
    long long value;
    const char* text;
  };
  const Case cases[] = {
      {0, " 0 "},
      {4, " 4 "},
      {-4, "-4 "},
      {48, " 48 "},
      {1000, " 1000 "},
      {-123456789012LL, "-123456789012 "},
      {LLONG_MAX, " 9223372036854775807 "},
      {LLONG_MIN, "-9223372036854775808 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatNumber(c.value), c.text) << "value " << c.value;
  }
}

// Reals show at most seven significant digits, without a 0 before the point. Point form holds up
// to seven digits before the point or seven places behind it, counted after rounding. So
// 0.12345678 becomes .1234568, but 0.012345678 would need eight places and becomes 1.234568E-02.
// Likewise 9999999.5 rounds up to eight digits and shows as 1E+07.
TEST(NumberForm, Reals) {
  struct Case {
    const char* why;
    double value;
    const char* text;
  };
  constexpr double infinity = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"zero", 0.0, " 0 "},
      {"negative zero has no sign", -0.0, " 0 "},
      {"whole reals look like integers", 4.0, " 4 "},
      {"largest whole without exponent", 9999999.0, " 9999999 "},
      {"no 0 before the point", 0.5, " .5 "},
      {"negative fraction", -0.25, "-.25 "},
      {"shortest digits, not the binary tail", 0.1, " .1 "},
      {"mixed", 123.456, " 123.456 "},
      {"rounds down below 5", 1.0 / 3.0, " .3333333 "},
      {"rounds up from 6", 2.0 / 3.0, " .6666667 "},
      {"rounds up from 5", 1234567.5, " 1234568 "},
      {"rounds up a decimal 5 the binary value falls short of", 1.0000005, " 1.000001 "},
      {"rounding carries into a new digit", 0.99999995, " 1 "},
      {"seven places stay in point form", 0.0000001, " .0000001 "},
      {"seven places after rounding", 0.12345678, " .1234568 "},
      {"eight places take the exponent", 0.00000001, " 1E-08 "},
      {"eight places after rounding", 0.012345678, " 1.234568E-02 "},
      {"small with several digits", 0.00000012345, " 1.2345E-07 "},
      {"eight digits before the point", 12345678.0, " 1.234568E+07 "},
      {"rounding up reaches eight digits", 9999999.5, " 1E+07 "},
      {"large", 2.5e10, " 2.5E+10 "},
      {"three exponent digits", 1e100, " 1E+100 "},
      {"negative exponent form", -1.5e-20, "-1.5E-20 "},
      {"overflow shows as a word", infinity, " inf "},
      {"negative overflow", -infinity, "-inf "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatNumber(c.value), c.text) << c.why << ": " << c.value;
  }
}

TEST(Screen, IllegalCallsStopWithTheMessage) {
  struct Case {
    const char* name;
    std::function<void(Screen&)> call;
  };
  // The limits are tried one step outside the legal range: rows 1 to 25, columns 1 to 80, codes 0
  // to 255, colours 0 to 15.
  const Case cases[] = {
      {"row 0", [](Screen& s) { s.setPosition(0, 1); }},
      {"row 26", [](Screen& s) { s.setPosition(26, 1); }},
      {"column 0", [](Screen& s) { s.setPosition(1, 0); }},
      {"column 81", [](Screen& s) { s.setPosition(1, 81); }},
      {"code 256", [](Screen& s) { s.printCode(256, false); }},
      {"code -1", [](Screen& s) { s.printCode(-1, true); }},
      {"foreground 16", [](Screen& s) { s.setColor(16, 1); }},
      {"background 16", [](Screen& s) { s.setColor(7, 16); }},
      {"negative colour", [](Screen& s) { s.setColor(-1, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s;
    s.setColor(14, 1);
    s.setPosition(5, 10);
    // Takes columns 10 to 12, so the message must start in column 13, where the colour is checked
    // below.
    s.printText("at ", false);
    try {
      c.call(s);
      // Reached only if the call returns. The checks after the catch run in either case.
      ADD_FAILURE() << "no stop";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, failureStatus);
    }
    // Nine blanks, "at " and the 22 characters of the message with its trailing space add up to 34
    // columns.
    EXPECT_EQ(rowCodes(s, 5, 1, 34), blanks(9) + "at Illegal function call ");
    EXPECT_EQ(s.cell(5, 13).color, (ColorPair{14, 1}));
    EXPECT_EQ(s.position(), (Position{6, 1}));
    EXPECT_EQ(s.color(), (ColorPair{14, 1})) << "a refused colour is not taken";
  }
}

TEST(Screen, IllegalCallMessageFollowsTheLineRules) {
  Screen s;
  markRows(s);
  s.setPosition(25, 70);
  // Column 81 is refused as an argument, although writing into column 80 can leave the position
  // there.
  EXPECT_THROW(s.setPosition(25, 81), ProgramEnd);
  // The message does not fit in the 11 columns from 70 on, so a line end scrolls and it is written
  // on row 24. Its own line end scrolls again, which brings it to row 23 and leaves row 24 blank.
  EXPECT_EQ(rowCodes(s, 23, 1, 22), "Illegal function call ");
  EXPECT_EQ(rowCodes(s, 24, 1, 80), blanks(80));
  EXPECT_EQ(rowCodes(s, 25, 1, 7), "bottom ");
  EXPECT_EQ(s.position(), (Position{24, 1}));
}

// Row 1 is bit 0 and row 25 is bit 24, so the whole screen fits in 32 bits.
constexpr std::uint32_t bit(int row) { return std::uint32_t{1} << (row - 1); }
// The shift gives the bit just above the last row's; subtracting 1 sets the bits below it, one for
// each row.
constexpr std::uint32_t allRows = (std::uint32_t{1} << screenRows) - 1;

TEST(Screen, ChangedRows) {
  EXPECT_EQ(Screen{}.changedRows(), allRows) << "a new screen has never been shown";
  struct Case {
    const char* name;
    std::function<void(Screen&)> run;
    std::uint32_t rows;
  };
  const Case cases[] = {
      {"placing and colouring change nothing",
       [](Screen& s) {
         s.setPosition(7, 7);
         s.setColor(1, 2);
       },
       0},
      {"a bell changes nothing", [](Screen& s) { s.printCode(7, false); }, 0},
      {"a write marks its row", [](Screen& s) { s.printText("x", false); }, bit(3)},
      {"a wrap marks both rows",
       [](Screen& s) {
         s.setPosition(3, 1);
         // 80 characters fill row 3 and the 81st goes to row 4, so both rows must be marked.
         s.printText(std::string(81, 'w'), false);
       },
       bit(3) | bit(4)},
      {"row 25",
       [](Screen& s) {
         s.setPosition(25, 80);
         // Writing the last cell of the screen must not scroll, so no other row is marked.
         s.printText("z", false);
       },
       bit(25)},
      {"a scroll marks rows 1 to 24",
       [](Screen& s) {
         s.setPosition(25, 1);
         // The line end comes from row 25, yet that row stays unmarked because only the rows above
         // it move.
         s.printText("", true);
       },
       allRows & ~bit(25)},
      {"clear marks all rows", [](Screen& s) { s.clearScreen(); }, allRows},
  };
  for (const Case& c : cases) {
    Screen s;
    s.setPosition(3, 1);
    // A new screen has its rows marked as changed, so the marks are cleared here to leave only
    // those of the case itself.
    s.markPresented();
    c.run(s);
    EXPECT_EQ(s.changedRows(), c.rows) << c.name;
  }
}

// Copies the cells, so the result stays as it was while the screen changes. Screen row r is at
// index r - 1.
std::vector<std::vector<Cell>> snapshot(const Screen& screen) {
  std::vector<std::vector<Cell>> rows;
  for (int row = 1; row <= screenRows; ++row) {
    rows.emplace_back();
    for (int column = 1; column <= screenColumns; ++column) rows.back().push_back(screen.cell(row, column));
  }
  return rows;
}

// A bounded run of random operations, printable and control codes alike:
// every row whose cells differ after an operation must be marked.
TEST(Screen, ChangedRowsNeverMissARow) {
  // The fixed seed makes a failing step come up again in the next run. The distribution's mapping
  // is left to the standard library, so another library may give other operations.
  std::mt19937 random(20240611);
  // Both limits are included.
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  Screen s;
  for (int step = 0; step < 3000; ++step) {
    const std::vector<std::vector<Cell>> before = snapshot(s);
    // Cleared before the operation, so the marks checked below come from this step alone.
    s.markPresented();
    switch (pick(0, 5)) {
      case 0:
        // Arguments stay in the legal range here and below, since an illegal one would end the
        // test with ProgramEnd.
        s.setPosition(pick(1, screenRows), pick(1, screenColumns));
        break;
      case 1:
        s.setColor(pick(0, 15), pick(0, 15));
        break;
      case 2: {
        std::string text(static_cast<std::size_t>(pick(0, 100)), ' ');
        // Covers the control codes too, so a single text may clear, move the cursor, ring or
        // scroll halfway through.
        for (char& c : text) c = static_cast<char>(pick(0, 255));
        s.printText(text, pick(0, 1) == 1);
        break;
      }
      case 3:
        // Dividing by 7 gives mostly fractions, so numbers of different lengths reach the fit
        // rule.
        s.printNumber(pick(-100000, 100000) / 7.0, pick(0, 1) == 1);
        break;
      case 4:
        s.lineEnd();
        break;
      default:
        // Clears in about 1 of 21 visits, so that text builds up between clears and scrolls have
        // something to move.
        if (pick(0, 20) == 0) s.clearScreen();
        break;
    }
    s.takeBells();
    const std::vector<std::vector<Cell>> after = snapshot(s);
    for (int row = 1; row <= screenRows; ++row) {
      const auto index = static_cast<std::size_t>(row - 1);
      // Checked in one direction only: a changed row must be marked, but a marked row may be
      // unchanged, for example when a blank is written over a blank.
      if (after[index] != before[index]) {
        ASSERT_NE(s.changedRows() & bit(row), 0U) << "step " << step << " row " << row;
      }
    }
  }
}

}  // namespace
}  // namespace sowpits
