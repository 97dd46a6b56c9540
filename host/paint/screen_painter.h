// SPDX-License-Identifier: MIT
// The game's screen as the bytes that draw what changed: the spans that
// differ from what the terminal has been given (host/paint/changed_spans.h),
// each cell's glyph in its look, and the moves between them, made of the
// terminal's own strings (host/paint/cell_output.h). Rows and columns from 1.
//
// What the terminal has been given stays readable, for a host whose screen
// library must be told of it too (host/tty/curses_painter.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "host/paint/cell_output.h"
#include "host/paint/changed_spans.h"
#include "host/paint/console_font.h"
#include "host/paint/pc_colors.h"

namespace sowpits {

class ScreenPainter {
 public:
  ScreenPainter() { useUnicode(false); }

  // Colours from now, on a terminal of this depth; with none, only bold.
  void useColors(ColorDepth depth) { depth_ = depth; }
  bool colored() const { return depth_ != ColorDepth::none; }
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

  // A cell as last taken.
  const Cell& shown(int row, int column) const { return shown_.cell(row, column); }
  // The colours the screen was last cleared in.
  std::optional<ColorPair> cleared() const { return cleared_; }
  // The character that shows a code: its Unicode glyph or its ASCII
  // look-alike.
  char32_t characterOf(std::uint8_t code) const;

 private:
  void writeCells(int row, int first, int last, CellOutput& out);
  TerminalColor terminalColor(ColorPair color) const;
  std::string_view glyphBytes(std::uint8_t code) const { return glyphs_[code]; }
  void chooseGlyphs();

  bool unicode_ = false;
  LookAlikes lookAlikes_{};
  std::array<std::string, 256> glyphs_;  // each code's, as sent
  ColorDepth depth_ = ColorDepth::none;
  // The colours the screen was last cleared in.
  std::optional<ColorPair> cleared_;
  // What the terminal has been given, and the spans of the latest paint.
  ShownCells shown_;
  std::vector<Span> spans_;
};

}  // namespace sowpits
