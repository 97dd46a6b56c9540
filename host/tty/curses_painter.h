// SPDX-License-Identifier: MIT
// The game's screen handed to ncurses as well as painted: the bytes that
// draw what changed come from the screen painter
// (host/paint/screen_painter.h), and ncurses is given the cells as the
// terminal shows them, each glyph in its look (host/paint/pair_looks.h),
// and what pair 0 shows (rows and columns from 1 here, from 0 in ncurses).
//
// Pair 0 shows the usual colours, those the screen was last cleared in, only
// while the game's screen fills the terminal: ncurses takes the cells around
// it for blanks in pair 0 and would clear them in the game's colours.
// ncurses itself then sends these colours whenever it enters pair 0 from
// another pair, after sgr0, and before it clears the screen. A change of
// pair 0 changes the colour of every cell drawn in it, so every cell is
// drawn again.
#pragma once

#include <optional>
#include <utility>

#include "console/screen.h"
#include "host/paint/cell_output.h"
#include "host/paint/console_font.h"
#include "host/paint/pair_looks.h"
#include "host/paint/pc_colors.h"
#include "host/paint/screen_painter.h"

namespace sowpits {

class CursesPainter {
 public:
  // Colours from now, on a terminal of this depth and number of pairs; with
  // none, only bold.
  void useColors(ColorDepth depth, int terminalPairs) {
    painter_.useColors(depth);
    looks_ = PairLooks(depth, terminalPairs);
  }
  // Glyphs as Unicode, or as ASCII look-alikes.
  void useUnicode(bool unicode) { painter_.useUnicode(unicode); }
  // Where glyphs are Unicode, the ASCII look-alikes of these codes all the
  // same (those a console font lacks).
  void useLookAlikes(const LookAlikes& lookAlikes) { painter_.useLookAlikes(lookAlikes); }

  // The screen painter's paint (its bytes to `out` unless `draw` is false),
  // and pair 0 chosen again. True when something was drawn.
  bool paint(const Screen& screen, bool draw, CellOutput& out);
  // The cursor to a cell of the game's screen, as the screen painter moves it.
  void moveTo(CellOutput& out, int row, int column) const { painter_.moveTo(out, row, column); }
  // Every cell of the rows and columns up to these, as last taken, given to
  // ncurses to draw.
  void paintAll(int rows, int columns);
  // The colours ncurses takes the terminal to be in after an update, pair
  // 0's; nothing for the terminal's own.
  std::optional<TerminalColor> pairZeroColors() const;

  // Pair 0 as the usual colours or the terminal's own, for ncurses' size
  // now (LINES and COLS). True when it changed: the next refresh clears the
  // terminal, and every cell must be drawn again.
  bool choosePairZero();
  // Pair 0 as the terminal's own, sent to the terminal at once.
  void usePairZeroAsDefault();

 private:
  void drawCells(int row, int first, int last);
  // The attributes and pair, the pair told to ncurses when new.
  std::pair<unsigned, short> lookOf(ColorPair color);

  ScreenPainter painter_;
  PairLooks looks_;
};

}  // namespace sowpits
