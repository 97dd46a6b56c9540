// SPDX-License-Identifier: MIT
// The bytes the painter sends for a known change, with an xterm's strings
// written out by hand: the shortest moves, the cells passed over rewritten
// where that is shorter, bold set and reset, nothing for a write of what is
// shown already.
#include "host/paint/screen_painter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/paint/cell_output.h"
#include "tests/support/print.h"

namespace sowpits {
namespace {

std::function<std::string(int)> csi(const char* final, int offset = 0) {
  return [final, offset](int number) { return "\x1b[" + std::to_string(number + offset) + final; };
}

OutputStrings xtermStrings() {
  OutputStrings strings;
  strings.moveTo = [](int row, int column) {
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  };
  strings.moveToColumn = csi("G", 1);
  strings.moveToRow = csi("d", 1);
  strings.moveRight = csi("C");
  strings.moveLeft = csi("D");
  strings.moveUp = csi("A");
  strings.moveDown = csi("B");
  strings.right = "\x1b[C";
  strings.left = "\b";
  strings.up = "\x1b[A";
  strings.down = "\n";
  strings.resetLook = "\x1b[m";
  strings.bold = "\x1b[1m";
  return strings;
}

class ScreenPainterTest : public testing::Test {
 protected:
  void SetUp() override {
    painter_.useUnicode(true);
    // The first paint draws every cell; what follows is the change alone.
    painter_.paint(screen_, true, output_);
    output_.take();
  }

  // What a paint of the screen as `change` leaves it sends.
  std::string paint(const std::function<void(Screen&)>& change) {
    change(screen_);
    painter_.paint(screen_, true, output_);
    return output_.take();
  }

  Screen screen_;
  ScreenPainter painter_;
  CellOutput output_{xtermStrings()};
};

TEST_F(ScreenPainterTest, AKnownChangeCostsItsGlyphsAndTheShortestMoves) {
  struct Step {
    const char* name;
    std::function<void(Screen&)> change;
    std::string expected;
  };
  const Step steps[] = {
      // The last cell written leaves the cursor held at the edge: not known.
      {"a word where the cursor is not known", [](Screen& s) { s.setPosition(3, 5), s.printText("AB", false); },
       "\x1b[3;5HAB"},
      {"the row below, two columns back", [](Screen& s) { s.setPosition(4, 5), s.printText("X", false); }, "\n\b\bX"},
      {"one cell over: the blank passed is rewritten", [](Screen& s) { s.setPosition(4, 7), s.printText("Y", false); },
       " Y"},
      // A move to the column and one to the right cost the same here.
      {"far to the right", [](Screen& s) { s.setPosition(4, 40), s.printText("Z", false); }, "\x1b[40GZ"},
      {"the start of a row above: to the row, then a carriage return",
       [](Screen& s) { s.setPosition(2, 1), s.printText("W", false); }, "\x1b[2d\rW"},
      {"the same text again sends nothing", [](Screen& s) { s.setPosition(2, 1), s.printText("W", false); }, ""},
      {"a glyph beyond ASCII in UTF-8", [](Screen& s) { s.setPosition(2, 2), s.printCode(186, false); },
       "\xe2\x95\x91"},
      // Without colour a bright foreground is bold; bold goes with a reset.
      {"bold on and off",
       [](Screen& s) {
         s.setPosition(2, 3);
         s.setColor(15, 0);
         s.printText("b", false);
         s.setColor(7, 0);
         s.printText("n", false);
       },
       "\x1b[1mb\x1b[mn"},
  };
  for (const Step& step : steps) {
    const std::string bytes = paint(step.change);
    EXPECT_EQ(bytes, step.expected) << step.name << ": sent " << describeBytes(bytes);
  }
}

TEST_F(ScreenPainterTest, AMoveToTheCursorRewritesTheCellsPassedOverOnlyWhereShorter) {
  paint([](Screen& s) { s.setPosition(10, 10), s.printText("abc", false); });
  // Two cells on: two blanks cost 2 bytes against 4 for a move.
  painter_.moveTo(output_, 10, 15);
  EXPECT_EQ(output_.take(), "  ");
  // Back three: one-step moves.
  painter_.moveTo(output_, 10, 12);
  EXPECT_EQ(output_.take(), "\b\b\b");
  // Where it stands already: nothing.
  painter_.moveTo(output_, 10, 12);
  EXPECT_EQ(output_.take(), "");
  // Forty on: a move, not forty blanks.
  painter_.moveTo(output_, 10, 52);
  EXPECT_EQ(output_.take(), "\x1b[52G");
}

// A console font without the double line: that glyph alone goes as its
// look-alike, the arrows as themselves.
TEST_F(ScreenPainterTest, TheGlyphsAFontLacksGoAsTheirLookAlikes) {
  LookAlikes lookAlikes{};
  lookAlikes[186] = true;
  painter_.useLookAlikes(lookAlikes);
  const std::string bytes = paint([](Screen& s) {
    s.setPosition(6, 1);
    s.printCode(186, false);
    s.printCode(24, false);
  });
  EXPECT_EQ(bytes, "\x1b[6;1H|\xe2\x86\x91") << describeBytes(bytes);
}

TEST(CellOutput, AnUnknownPlaceOrLookIsSetInFull) {
  CellOutput output(xtermStrings());
  output.moveTo(5, 5);
  output.look(TerminalColor{7, 0, true}, false);
  output.glyph("x");
  EXPECT_EQ(output.take(), "\x1b[5;5H\x1b[m\x1b[1mx");
  output.forget();
  output.moveTo(5, 6);
  output.look(TerminalColor{7, 0, true}, false);
  EXPECT_EQ(output.take(), "\x1b[5;6H\x1b[m\x1b[1m");
}

TEST(CellOutput, ColoursChangeOnlyWhereTheyDiffer) {
  OutputStrings strings = xtermStrings();
  strings.foreground = [](int color) { return "\x1b[38;5;" + std::to_string(color) + "m"; };
  strings.background = [](int color) { return "\x1b[48;5;" + std::to_string(color) + "m"; };
  CellOutput output(strings);
  output.look(TerminalColor{248, 19, false}, true);
  output.take();
  output.look(TerminalColor{248, 19, false}, true);
  EXPECT_EQ(output.take(), "");
  output.look(TerminalColor{15, 19, false}, true);
  EXPECT_EQ(output.take(), "\x1b[38;5;15m");
  output.look(TerminalColor{15, 4, true}, true);
  EXPECT_EQ(output.take(), "\x1b[1m\x1b[48;5;4m");
  output.look(TerminalColor{15, 4, false}, true);
  EXPECT_EQ(output.take(), "\x1b[m\x1b[38;5;15m\x1b[48;5;4m");
}

}  // namespace
}  // namespace sowpits
