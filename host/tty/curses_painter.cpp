// SPDX-License-Identifier: MIT
#include "host/tty/curses_painter.h"

// ncurses defines many of its functions as macros too; the explicit window
// forms are used instead.
#define NCURSES_NOMACROS
#include <curses.h>

#include <array>
#include <cstdio>

#include "host/session/terminfo.h"

namespace sowpits {

bool CursesPainter::paint(const Screen& screen, bool draw, CellOutput& out) {
  const bool drawn = painter_.paint(screen, draw, out);
  choosePairZero();
  return drawn;
}

std::optional<TerminalColor> CursesPainter::pairZeroColors() const {
  if (const auto colors = looks_.pairZero()) {
    return TerminalColor{colors->foreground, colors->background, false};
  }
  return std::nullopt;
}

void CursesPainter::paintAll(int rows, int columns) {
  for (int row = 1; row <= rows; ++row) {
    drawCells(row, 1, columns);
  }
}

// ncurses ends every update in pair 0 and starts the next one by setting the
// colours again; with the usual colours as pair 0 an update that writes only
// them needs no colour change at all.
bool CursesPainter::choosePairZero() {
  const std::optional<ColorPair> usual = usualColorsFor(painter_.cleared(), LINES, COLS);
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
void CursesPainter::usePairZeroAsDefault() {
  if (!looks_.pairZero()) {
    return;
  }
  use_default_colors();
  putp(capability("op").c_str());
  std::fflush(stdout);
  looks_.setPairZero(std::nullopt);
}

void CursesPainter::drawCells(int row, int first, int last) {
  std::array<cchar_t, screenColumns> line{};
  const auto count = static_cast<std::size_t>(last - first + 1);
  for (std::size_t index = 0; index < count; ++index) {
    const Cell& cell = painter_.shown(row, first + static_cast<int>(index));
    const wchar_t text[] = {static_cast<wchar_t>(painter_.characterOf(cell.code)), L'\0'};
    const auto [attributes, pair] = lookOf(cell.color);
    setcchar(&line[index], text, attributes, pair, nullptr);
  }
  mvwadd_wchnstr(stdscr, row - 1, first - 1, line.data(), static_cast<int>(count));
}

std::pair<unsigned, short> CursesPainter::lookOf(ColorPair color) {
  std::optional<PairDefinition> define;
  const Look look = looks_.of(color, define);
  if (define) {
    init_extended_pair(define->pair, define->foreground, define->background);
  }
  return {look.bold ? A_BOLD : A_NORMAL, look.pair};
}

}  // namespace sowpits
