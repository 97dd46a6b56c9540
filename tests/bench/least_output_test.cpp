// SPDX-License-Identifier: MIT
// The least-output model against bytes counted by hand: a few writes and the
// fewest bytes a terminal needs to show them.
//
// The strings are those of the terminfo entries as `infocmp -1` prints them:
// xterm-256color has cup=\E[%i%p1%d;%p2%dH, home=\E[H, cr=\r, cuf=\E[%p1%dC,
// cuf1=\E[C, hpa=\E[%i%p1%dG, vpa=\E[%i%p1%dd, cud=\E[%p1%dB, cud1=\n,
// el=\E[K, ech=\E[%p1%dX, rep=%p1%c\E[%p2%{1}%-%db, clear=\E[H\E[2J and bce;
// screen has cup, home, cr and el alike, but no bce, ech or rep.
#include "bench/least_output.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sowpits::bench {
namespace {

struct Case {
  const char* name;
  const char* terminalType;
  // Each step changes the screen, then the model counts one present of it.
  std::vector<std::function<void(Screen&)>> steps;
  long long lastPresentBytes;
};

std::function<void(Screen&)> write(int row, int column, std::string text) {
  return [=](Screen& screen) {
    screen.setPosition(row, column);
    screen.printText(text, false);
  };
}

std::optional<TerminalCosts> costsOf(const std::string& terminalType) {
  try {
    return loadTerminalCosts(terminalType);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

TEST(LeastOutput, BytesCountedByHand) {
  const std::vector<Case> cases{
      // ESC [ 1 0 ; 4 5 H, then A; from an unknown cursor every other way
      // there is dearer (vpa and hpa together take 10).
      {"one letter on a fresh terminal", "xterm-256color", {write(10, 45, "A")}, 9},
      // The cursor already stands after the A.
      {"the next cell needs no move", "xterm-256color", {write(10, 45, "A"), write(10, 46, "B")}, 1},
      // Two blanks already shown in the same colours are 2 bytes, where
      // ESC [ 2 C is 4.
      {"moving right by writing again what is shown", "xterm-256color", {write(1, 1, "abc"), write(1, 6, "z")}, 3},
      // ESC [ H, then x and ESC [ 1 9 b for the other 19.
      {"a run of one glyph by the repeat string", "xterm-256color", {write(1, 1, std::string(20, 'x'))}, 9},
      // CR back to column 1, then ESC [ K: the rest of the row is blank in
      // the same colours, which bce erases to.
      {"a row blanked by an erase to its end",
       "xterm-256color",
       {write(5, 1, "hello world"), write(5, 1, std::string(11, ' '))},
       4},
      // ESC [ H ESC [ 2 J is 7; erasing the three rows one by one is 14.
      {"a whole blank screen by clear",
       "xterm-256color",
       {write(1, 1, "abc"),
        [](Screen& screen) {
          screen.setPosition(2, 1);
          screen.printText("abc", false);
          screen.setPosition(3, 1);
          screen.printText("abc", false);
        },
        [](Screen& screen) { screen.clearScreen(); }},
       7},
      // Without bce an erase would fill in the terminal's own colours, and
      // there is no repeat string: CR, then the 11 blanks themselves.
      {"blanks written out where erases may not be used",
       "screen",
       {write(5, 1, "hello world"), write(5, 1, std::string(11, ' '))},
       12},
  };
  for (const Case& c : cases) {
    const std::optional<TerminalCosts> costs = costsOf(c.terminalType);
    if (!costs) {
      GTEST_SKIP() << c.terminalType << " is not in the terminfo database";
    }
    LeastOutput least(*costs);
    Screen screen;
    std::string glyphs;
    long long bytes = -1;
    for (const auto& step : c.steps) {
      step(screen);
      bytes = least.present(screen, glyphs);
    }
    EXPECT_EQ(bytes, c.lastPresentBytes) << c.name << " on " << c.terminalType;
  }
}

// The glyphs written are the changed cells that are not blanks, in UTF-8 and
// in writing order: row by row, each from the left.
TEST(LeastOutput, ListsTheGlyphsItWrites) {
  const std::optional<TerminalCosts> costs = costsOf("xterm-256color");
  if (!costs) {
    GTEST_SKIP() << "xterm-256color is not in the terminfo database";
  }
  LeastOutput least(*costs);
  Screen screen;
  screen.setPosition(3, 10);
  screen.printText("b c", false);
  screen.setPosition(2, 1);
  screen.printCode(24, false);  // the up arrow, U+2191
  std::string glyphs;
  least.present(screen, glyphs);
  EXPECT_EQ(glyphs, "\u2191bc");
}

}  // namespace
}  // namespace sowpits::bench
