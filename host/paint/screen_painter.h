// SPDX-License-Identifier: MIT
// The game's screen handed to ncurses: the spans that changed, drawn as
// glyphs in their looks, and what pair 0 shows (rows and columns from 1 here,
// from 0 in ncurses). Which spans and which looks is decided in plain code
// (host/paint/changed_spans.h, host/paint/pair_looks.h); this applies the decisions.
//
// Pair 0 shows the usual colours, those the screen was last cleared in, only
// while the game's screen fills the terminal: ncurses takes the cells around
// it for blanks in pair 0 and would clear them in the game's colours.
// ncurses itself then sends these colours whenever it enters pair 0 from
// another pair, after sgr0, and before it clears the screen. A change of
// pair 0 changes the colour of every cell drawn in it, so every cell is
// drawn again.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/screen.h"
#include "host/paint/cell_output.h"
#include "host/paint/changed_spans.h"
#include "host/paint/console_font.h"
#include "host/paint/pair_looks.h"
#include "host/paint/pc_colors.h"

namespace sowpits {

class ScreenPainter {
 public:
  ScreenPainter() { useUnicode(false); }

  // Colours from now, on a terminal of this depth and number of pairs; with
  // none, only bold.
  void useColors(ColorDepth depth, int terminalPairs) {
    depth_ = depth;
    looks_ = Looks(depth, terminalPairs);
  }
  bool colored() const { return looks_.colored(); }
  // Glyphs as Unicode, or as ASCII look-alikes.
  void useUnicode(bool unicode);
  // Where glyphs are Unicode, the ASCII look-alikes of these codes all the
  // same (those a console font lacks).
  void useLookAlikes(const LookAlikes& lookAlikes);

  // Takes what changed in `screen` since the last call, and its usual
  // colours; unless `draw` is false (what the screen holds is still
  // taken), the bytes that draw it go to `out`. True when something was
  // drawn.
  bool paint(const Screen& screen, bool draw, CellOutput& out);
  // The cursor to a cell of the game's screen, rewriting the cells passed
  // over where that is shorter than a move, as ncurses does.
  void moveTo(CellOutput& out, int row, int column) const;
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
  void writeCells(int row, int first, int last, CellOutput& out);
  TerminalColor terminalColor(ColorPair color) const;
  std::string_view glyphBytes(std::uint8_t code) const { return glyphs_[code]; }
  void chooseGlyphs();
  // The attributes and pair, the pair told to ncurses when new.
  std::pair<unsigned, short> lookOf(ColorPair color);

  bool unicode_ = false;
  LookAlikes lookAlikes_{};
  std::array<std::string, 256> glyphs_;  // each code's, as sent
  ColorDepth depth_ = ColorDepth::none;
  Looks looks_;
  // The colours the screen was last cleared in.
  std::optional<ColorPair> cleared_;
  // What ncurses has been given, and the spans of the latest paint.
  ShownCells shown_;
  std::vector<Span> spans_;
};

}  // namespace sowpits
