// SPDX-License-Identifier: MIT
// The session with the terminal through ncursesw: taking it, telling ncurses
// its size, and handing it back, for good at the end or for a while around a
// stop.
//
// The terminal's own screen is used, not the alternate one, so the last
// screen stays on display after the end. What the program changes in the
// terminal is kept in one list (host/session/terminal_changes.h) with the
// bytes that undo each change: the ordinary end lets ncurses undo what it
// knows and writes the rest, and the signal handlers are kept armed with the
// whole list at every change, so that every way out hands the terminal back
// as it was (see host/session/signals.h). Only the cells the game uses cost
// memory: ncurses is told of a larger terminal as no larger than the game's
// screen and a row and a column beyond it. One session at a time: the
// signal handlers serve one.
#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <vector>

#include "console/screen.h"
#include "host/paint/pc_colors.h"
#include "host/session/signals.h"
#include "host/session/terminal_changes.h"

struct screen;
struct term;

namespace sowpits {

class TerminalSession {
 public:
  // Takes the terminal: ncurses on the terminal's own screen, in raw mode,
  // the cursor hidden, the signal handlers armed; the colours are started
  // later (startColors). Throws HostError, having written nothing and
  // waited for nothing, when standard input or output is not a terminal,
  // standard input cannot be read, or the terminal type cannot run the game.
  TerminalSession();
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  SignalGuard& signals() { return *signals_; }
  // Whether keys come in UTF-8, the locale's character set.
  bool utf8() const { return utf8_; }
  // Whether the locale draws every glyph one cell wide.
  bool localeOneCell() const { return localeOneCell_; }
  // The terminfo entry it runs on.
  const std::string& terminalType() const { return terminalType_; }
  // Starts the colours, unless refused (NO_COLOR), for a terminal that said
  // it shows those of `said`, or said nothing; once, before anything is
  // drawn in colour. The terminal type may change (terminalType).
  void startColors(std::optional<ColorDepth> said);
  // The colours to paint in; nothing for none.
  std::optional<ColorDepth> colorDepth() const { return colorDepth_; }
  // The terminal's own size, which ncurses may not be told.
  int rows() const { return rows_; }
  int columns() const { return columns_; }

  // A change that the hand-back must undo.
  void changed(TerminalChange change, std::string undo);
  bool has(TerminalChange change) const { return changes_.has(change); }

  // Reads the terminal's size and tells ncurses (LINES and COLS). False
  // when ncurses has no memory for it: the session must be handed back and
  // ended.
  [[nodiscard]] bool readSize();

  // The game's screen has its output position here: where an end by a
  // signal leaves the cursor, as the game's own end does; nothing while the
  // game's screen is not shown.
  void outputAt(std::optional<Position> position);

  // The ordinary hand-back: ncurses ended, every change undone, the
  // cursor left at `cursorAt` (a cell of the game's screen) or else on the
  // row below the screen, where the shell's prompt comes without a scroll;
  // the modes as they were. The signal handlers do nothing from here.
  void handBack(std::optional<Position> cursorAt);
  // After a stop, or a continue from outside: the program's modes again and
  // the size read again, for ncurses to resume from at its next refresh.
  // A job continued in the background is stopped again by the kernel here
  // (SIGTTOU) until the shell brings it back. False as readSize.
  [[nodiscard]] bool takeBack();
  // The program's modes again, before a hand-back that ncurses is to resume
  // from.
  void resumeModes();
  // Ends ncurses' screen, once handed back for good.
  void end();

 private:
  void setUp();
  void leaveAlternateScreen();
  void keepShellScreenInScrollback();
  void armSignals();
  std::string cursorAfterEnd(std::optional<Position> cursorAt) const;
  // cursorAfterEnd for an output position of the game's screen, made once
  // for each size of the window: the position moves at nearly every
  // present, and filling a string in costs more than the write.
  const std::string& endMoveFrom(Position position);

  std::vector<std::string> endMoves_;  // by output position, row by row; empty: not made yet
  int endMovesLines_ = 0;              // LINES and COLS they are made for
  int endMovesColumns_ = 0;

  std::optional<SignalGuard> signals_;
  ::screen* screen_ = nullptr;
  bool screenBroken_ = false;  // a resize failed half done: ncurses cannot free it
  termios savedModes_{};       // standard input's
  termios programModes_{};
  bool outputApart_ = false;  // standard output is another terminal
  termios savedOutputModes_{};
  int rows_ = 0;
  int columns_ = 0;
  bool utf8_ = false;
  bool localeOneCell_ = false;
  std::string terminalType_;
  std::optional<Position> outputAt_;
  std::optional<ColorDepth> colorDepth_;
  TerminalChanges changes_;
  // Types the screen ran on before, kept until it ends (runScreenOn).
  std::vector<::term*> replacedTypes_;
};

}  // namespace sowpits
