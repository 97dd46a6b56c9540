// SPDX-License-Identifier: MIT
#include "host/paint/screen_painter.h"

// ncurses defines many of its functions as macros too; the explicit window
// forms are used instead.
#define NCURSES_NOMACROS
#include <curses.h>

#include <array>
#include <cstdio>
#include <optional>

#include "host/paint/glyphs.h"
#include "host/session/terminfo.h"

namespace sowpits {

bool ScreenPainter::paint(const Screen& screen, bool draw, CellOutput& out) {
  shown_.takeChanges(screen, spans_);
  cleared_ = screen.clearColor();
  choosePairZero();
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

std::optional<TerminalColor> ScreenPainter::pairZeroColors() const {
  if (const auto colors = looks_.pairZero()) {
    return TerminalColor{colors->foreground, colors->background, false};
  }
  return std::nullopt;
}

// Blanks too are written, never erased: a terminal tells a written blank
// from an erased cell (tmux, for one, copies only the written ones).
void ScreenPainter::writeCells(int row, int first, int last, CellOutput& out) {
  moveTo(out, row, first);
  const bool colored = looks_.colored();
  for (int column = first; column <= last; ++column) {
    const Cell& cell = shown_.cell(row, column);
    out.look(terminalColor(cell.color), colored);
    out.glyph(glyphBytes(cell.code));
  }
}

void ScreenPainter::moveTo(CellOutput& out, int row, int column) const {
  const int from = out.column();
  if (out.row() == row && from != 0 && column > from) {
    const std::size_t cost = out.moveCost(row, column);
    std::size_t passed = 0;
    bool sameLook = true;
    for (int at = from; at < column && sameLook && passed <= cost; ++at) {
      const Cell& cell = shown_.cell(row, at);
      sameLook = out.showsLook(terminalColor(cell.color), looks_.colored());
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
  for (std::size_t code = 0; code < glyphs_.size(); ++code) {
    const auto cell = static_cast<std::uint8_t>(code);
    glyphs_[code] = unicode_ && !lookAlikes_[code] ? utf8Of(glyphOf(cell)) : std::string(1, asciiGlyphOf(cell));
  }
}

void ScreenPainter::paintAll(int rows, int columns) {
  for (int row = 1; row <= rows; ++row) {
    drawCells(row, 1, columns);
  }
}

// ncurses ends every update in pair 0 and starts the next one by setting the
// colours again; with the usual colours as pair 0 an update that writes only
// them needs no colour change at all.
bool ScreenPainter::choosePairZero() {
  const std::optional<ColorPair> usual = usualColorsFor(cleared_, LINES, COLS);
  if (!looks_.colored() || usual == looks_.usual()) {
    return false;
  }
  if (usual) {
    looks_.setPairZero(usual);
    const TerminalColor colors = *looks_.pairZero();
    assume_default_colors(colors.foreground, colors.background);
  } else {
    usePairZeroAsDefault();
  }
  // Blanks in pair 0 have changed colour.
  clearok(curscr, TRUE);
  return true;
}

// Each update ends in pair 0, and ncurses takes the terminal to be there
// still: the terminal gets its own colours from here.
void ScreenPainter::usePairZeroAsDefault() {
  if (!looks_.pairZero()) {
    return;
  }
  use_default_colors();
  putp(capability("op").c_str());
  std::fflush(stdout);
  looks_.setPairZero(std::nullopt);
}

void ScreenPainter::drawCells(int row, int first, int last) {
  std::array<cchar_t, screenColumns> line{};
  const auto count = static_cast<std::size_t>(last - first + 1);
  for (std::size_t index = 0; index < count; ++index) {
    const Cell& cell = shown_.cell(row, first + static_cast<int>(index));
    const wchar_t text[] = {
        unicode_ && !lookAlikes_[cell.code] ? static_cast<wchar_t>(glyphOf(cell.code))
                                            : static_cast<wchar_t>(asciiGlyphOf(cell.code)),
        L'\0'};
    const auto [attributes, pair] = lookOf(cell.color);
    setcchar(&line[index], text, attributes, pair, nullptr);
  }
  mvwadd_wchnstr(stdscr, row - 1, first - 1, line.data(), static_cast<int>(count));
}

std::pair<unsigned, short> ScreenPainter::lookOf(ColorPair color) {
  std::optional<PairDefinition> define;
  const Look look = looks_.of(color, define);
  if (define) {
    init_extended_pair(define->pair, define->foreground, define->background);
  }
  return {look.bold ? A_BOLD : A_NORMAL, look.pair};
}

}  // namespace sowpits
