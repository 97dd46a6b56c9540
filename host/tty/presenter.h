// SPDX-License-Identifier: MIT
// What the terminal shows: the game's screen through the screen painter, or
// the too-small notice while the terminal is smaller than the game's
// screen, and the text cursor, its place and its shape.
//
// Without DECSCUSR the terminal's more visible cursor stands for the half
// block; a shape once set is one of the session's changes, undone with the
// shape the terminal said it had at the start (or its own default: never a
// shape of our choosing).
#pragma once

#include <optional>
#include <string>

#include "console/terminal.h"
#include "host/keys/keys_behind_notice.h"
#include "host/paint/cell_output.h"
#include "host/session/terminal_session.h"
#include "host/tty/curses_painter.h"

namespace sowpits {

class Presenter {
 public:
  explicit Presenter(TerminalSession& session);

  CursesPainter& painter() { return painter_; }
  // Whether the cursor's shape can be set.
  bool setsShape() const { return !setShape_.empty(); }
  // The shape the terminal said its cursor has, as DECSCUSR's number.
  void startShape(std::optional<int> shape) { startShape_ = shape; }

  // Whether the notice hides the game, and how the game leaves from where
  // it stands.
  bool tooSmall() const { return tooSmall_; }
  LeaveBy leaveBy() const;
  // The game waits for the key that ends it, whichever that is.
  void anyKeyEnds();

  // The first update, on a blank screen: ncurses' cursor at the top left.
  void start();
  // The session has started its colours (and may run on another terminal
  // type): painted from now.
  void colorsStarted();
  // Shows the notice when the terminal is too small.
  void showNoticeIfTooSmall();
  // The game's changes as the bytes that draw them, in one write; a hidden
  // cursor is left where the output leaves it, for park().
  void present(const Screen& screen, TextCursor cursor);
  // A hidden cursor to its cell, before the program waits for a key.
  void park();
  // ncurses has taken a new size (LINES and COLS): every cell again.
  void resized();
  // Before the hand-back: the game's own last screen, as much of it as the
  // window holds, and the cursor shown.
  void leave();
  // After the terminal is taken back: a cleared terminal, then every cell
  // and the cursor's shape.
  void takenBack();

 private:
  void drawNotice();
  void placeCursor();
  void showCursor();
  void moveToCursor();
  // An update by ncurses, which takes the terminal to show what it drew
  // last, in its own look and with the cursor where it left it.
  void refresh();
  void write();
  void setCursorShape(CursorShape shape);

  TerminalSession& session_;
  CursesPainter painter_;
  CellOutput output_;
  bool outputSinceRefresh_ = false;
  TextCursor cursor_;
  std::optional<Position> outputAt_;  // the game's screen's output position, once presented
  CursorShape shownShape_ = CursorShape::hidden;
  std::string setShape_;           // DECSCUSR with a parameter, from terminfo's Ss
  std::optional<int> startShape_;  // DECSCUSR's number for it, as the terminal said
  bool tooSmall_ = false;
  bool anyKeyEnds_ = false;
  LeaveBy noticeFor_ = LeaveBy::esc;  // the way out the notice shown tells
};

}  // namespace sowpits
