// SPDX-License-Identifier: MIT
#include "host/presenter.h"

// ncurses defines many of its functions as macros too; the explicit window
// forms are used instead.
#define NCURSES_NOMACROS
#include <curses.h>

#include <algorithm>
#include <cstdio>

#include "host/terminfo.h"
#include "host/too_small_notice.h"

namespace sowpits {

namespace {

// DECSCUSR's shapes; the PC's cursor blinks. 0 is the terminal's own default.
constexpr int terminalDefaultShape = 0;
constexpr int blinkingBlock = 1;
constexpr int blinkingUnderline = 3;
// curs_set's visibilities.
constexpr int invisible = 0;
constexpr int normal = 1;
constexpr int veryVisible = 2;

// Whether the terminal, as ncurses sizes it, is smaller than the game's screen.
bool windowTooSmall() { return LINES < screenRows || COLS < screenColumns; }

}  // namespace

Presenter::Presenter(TerminalSession& session) : session_(session), setShape_(capability("Ss")) {
  if (const auto depth = session.colorDepth()) {
    painter_.useColors(*depth, COLOR_PAIRS);
  }
}

void Presenter::start() {
  tooSmall_ = windowTooSmall();
  wmove(stdscr, 0, 0);
  refresh();
}

void Presenter::showNoticeIfTooSmall() {
  if (tooSmall_) {
    drawNotice();
    refresh();
  }
}

void Presenter::present(const Screen& screen, TextCursor cursor) {
  output_ = screen.position();
  // Behind the notice the game's screen is not there to end on.
  session_.outputAt(tooSmall_ ? std::nullopt : output_);
  const bool drawn = painter_.paint(screen, !tooSmall_);
  // A write of what the terminal already shows (the same text again) would
  // cost a whole update that sends nothing, or a move of a hidden cursor
  // that merely follows the output position.
  const bool moved = cursor != cursor_ && !(cursor.atOutput && cursor_.shape == CursorShape::hidden);
  cursor_ = cursor;
  if (tooSmall_) {
    // The way out that the notice gives depends on whether a line is typed.
    if (lineInput() != noticeForLineInput_) {
      drawNotice();
      refresh();
    }
    return;
  }
  if (!drawn && !moved) {
    return;
  }
  placeCursor();
  refresh();
  setCursorShape(cursor_.shape);
}

void Presenter::resized() {
  painter_.choosePairZero();
  tooSmall_ = windowTooSmall();
  wclear(stdscr);
  if (tooSmall_) {
    drawNotice();
  } else {
    painter_.paintAll(screenRows, screenColumns);
    placeCursor();
  }
  refresh();
  session_.outputAt(tooSmall_ ? std::nullopt : output_);
  // A line prompt that came, or changed, behind the notice has its shape at
  // once, not at its next key.
  if (!tooSmall_) {
    setCursorShape(cursor_.shape);
  }
}

void Presenter::leave() {
  if (tooSmall_) {
    werase(stdscr);
    painter_.paintAll(std::min(LINES, screenRows), std::min(COLS, screenColumns));
  }
  curs_set(normal);
  wrefresh(stdscr);
  // endwin leaves the bottom row alone only when pair 0 is the terminal's
  // own colours, and the prompt's line end must come in them.
  painter_.usePairZeroAsDefault();
}

// The refresh after endwin resumes ncurses, with its own modes, while pair 0
// is still the terminal's own colours, as it was when the terminal was
// handed back; it shows a cleared terminal, then the usual pair 0 and a
// clear redraw every cell.
void Presenter::takenBack() {
  werase(stdscr);
  refresh();
  resized();
  shownShape_ = CursorShape::hidden;
  setCursorShape(cursor_.shape);
}

void Presenter::redrawTopRow() { wredrawln(stdscr, 0, 1); }

// A shown cursor is the console's line input at work.
bool Presenter::lineInput() const { return cursor_.shape != CursorShape::hidden; }

// The notice, as the window holds it.
void Presenter::drawNotice() {
  noticeForLineInput_ = lineInput();
  curs_set(invisible);
  wattrset(stdscr, A_NORMAL);
  werase(stdscr);
  int row = 0;
  for (const std::string& line : tooSmallNotice(noticeForLineInput_, session_.columns(), session_.rows(), COLS, LINES)) {
    mvwaddnstr(stdscr, row, 0, line.data(), static_cast<int>(line.size()));
    ++row;
  }
}

// A hidden cursor rests on its cell too: screen readers and braille displays
// follow it. The output position's column 81 is the last column's cell.
void Presenter::placeCursor() {
  const int row = std::clamp(cursor_.at.row, 1, screenRows);
  const int column = std::clamp(cursor_.at.column, 1, screenColumns);
  wmove(stdscr, row - 1, column - 1);
  if (cursor_.shape == CursorShape::hidden) {
    curs_set(invisible);
    return;
  }
  curs_set(setShape_.empty() && cursor_.shape == CursorShape::halfBlock ? veryVisible : normal);
}

void Presenter::setCursorShape(CursorShape shape) {
  if (setShape_.empty() || shape == CursorShape::hidden || shape == shownShape_) {
    return;
  }
  putp(tiparm(setShape_.c_str(), shape == CursorShape::halfBlock ? blinkingBlock : blinkingUnderline));
  std::fflush(stdout);
  shownShape_ = shape;
  if (!session_.has(TerminalChange::cursorShape)) {
    session_.changed(TerminalChange::cursorShape, tiparm(setShape_.c_str(), startShape_.value_or(terminalDefaultShape)));
  }
}

void Presenter::refresh() {
  session_.signals().writing(true);
  wrefresh(stdscr);
  session_.signals().writing(false);
}

}  // namespace sowpits
