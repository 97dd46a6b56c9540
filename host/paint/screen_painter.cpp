// SPDX-License-Identifier: MIT
#include "host/paint/screen_painter.h"

#include "host/paint/glyphs.h"

namespace sowpits {

// Sends the terminal only the cells that changed since the last paint. paint brings shown_ up to
// date and collects the spans, writeCells moves to each span and sends each cell's look and glyph,
// and moveTo weighs a cursor move against rewriting the cells between. The last two read shown_,
// so the changes must be taken before anything is written.
bool ScreenPainter::paint(const Screen& screen, bool draw, CellOutput& out) {
  shown_.takeChanges(screen, spans_);
  cleared_ = screen.clearColor();
  if (!draw || spans_.empty()) {
    return false;
  }
  for (const Span& span : spans_) {
    writeCells(span.row, span.first, span.last, out);
  }
  return true;
}

TerminalColor ScreenPainter::terminalColor(ColorPair color) const {
  return terminalColorOf(color.foreground, color.background, depth_);
}

// Blanks too are written, never erased: a terminal tells a written blank
// from an erased cell (tmux, for one, copies only the written ones).
void ScreenPainter::writeCells(int row, int first, int last, CellOutput& out) {
  moveTo(out, row, first);
  const bool inColor = colored();
  for (int column = first; column <= last; ++column) {
    const Cell& cell = shown_.cell(row, column);
    out.look(terminalColor(cell.color), inColor);
    out.glyph(glyphBytes(cell.code));
  }
}

void ScreenPainter::moveTo(CellOutput& out, int row, int column) const {
  const int from = out.column();
  // Rewriting can only go rightwards along the row the output is already on. Columns count from 1,
  // so 0 names no cell to start from.
  if (out.row() == row && from != 0 && column > from) {
    const std::size_t cost = out.moveCost(row, column);
    std::size_t passed = 0;
    bool sameLook = true;
    // With a move of 4 bytes, three one-byte cells are rewritten and five are not; a tie goes to
    // rewriting.
    for (int at = from; at < column && sameLook && passed <= cost; ++at) {
      const Cell& cell = shown_.cell(row, at);
      // The rewrite below sends glyphs alone, so one cell in another look rules it out.
      sameLook = out.showsLook(terminalColor(cell.color), colored());
      passed += glyphBytes(cell.code).size();
    }
    if (sameLook && passed <= cost) {
      for (int at = from; at < column; ++at) {
        out.glyph(glyphBytes(shown_.cell(row, at).code));
      }
      return;
    }
  }
  out.moveTo(row, column);
}

void ScreenPainter::useUnicode(bool unicode) {
  unicode_ = unicode;
  chooseGlyphs();
}

void ScreenPainter::useLookAlikes(const LookAlikes& lookAlikes) {
  lookAlikes_ = lookAlikes;
  chooseGlyphs();
}

void ScreenPainter::chooseGlyphs() {
  // The counter is wider than a code: a std::uint8_t would wrap from 255 to 0 and the loop would
  // not end.
  for (std::size_t code = 0; code < glyphs_.size(); ++code) {
    glyphs_[code] = utf8Of(characterOf(static_cast<std::uint8_t>(code)));
  }
}

char32_t ScreenPainter::characterOf(std::uint8_t code) const {
  return unicode_ && !lookAlikes_[code] ? glyphOf(code) : static_cast<char32_t>(asciiGlyphOf(code));
}

}  // namespace sowpits
