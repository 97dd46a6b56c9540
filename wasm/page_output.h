// SPDX-License-Identifier: MIT
// The game's screen as the bytes that draw it on the page's terminal, an
// xterm-256color one (xterm.js): the spans that changed, each cell's glyph in
// UTF-8 and its colours as the palette entries above 15 nearest the PC's
// (host/pc_colors.h), then the text cursor. The strings are xterm's own,
// fixed, as the page's terminal is always the same one; plain code, so that
// it is tested natively as well.
//
// Rows and columns from 1.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "console/terminal.h"
#include "host/paint/cell_output.h"
#include "host/paint/changed_spans.h"

namespace sowpits {

// xterm's strings for the moves, the looks and the colours.
OutputStrings xtermOutputStrings();

class PageOutput {
 public:
  PageOutput();

  // The bytes that show `screen` as it now stands and the cursor; the first
  // call draws every cell.
  std::string present(const Screen& screen, TextCursor cursor);
  // The bytes that leave the terminal with the cursor shown at `at`, where
  // the game's end leaves it, in the terminal's own look.
  std::string leave(Position at);

 private:
  CellOutput out_;
  ShownCells shown_;
  std::vector<Span> spans_;
  std::array<std::string, 256> glyphs_;
  bool first_ = true;
  CursorShape shape_ = CursorShape::hidden;
};

}  // namespace sowpits
