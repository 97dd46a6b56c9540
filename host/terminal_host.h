// SPDX-License-Identifier: MIT
// The console's terminal on the real tty, through ncursesw: the session that
// takes the terminal, asks it what it can do, serves keys and signals, and
// hands it back on every way out. What a present draws is the screen
// painter's (host/screen_painter.h).
//
// The 25 x 80 screen stands at the top-left of the terminal, one cell a code
// page 437 code (rows and columns from 1 here, from 0 in ncurses). The
// terminal's own screen is used, not the alternate one, so the last screen
// stays on display after the end. Keys are read as bytes and decoded by the
// KeyDecoder; the terminal's Ctrl+C, Ctrl+Z, Ctrl+S and Ctrl+\ arrive as keys.
// A terminal that speaks kitty's keyboard protocol is asked at start to send
// Esc as a sequence of its own, so that a lone Esc needs no wait; one whose
// cursor shape can be set is asked which shape it shows, to get it back at
// the end; one that draws the code page's glyphs two cells wide gets ASCII
// look-alikes (host/glyph_width.h). Colours are the PC's own
// (host/pc_colors.h), none at all when NO_COLOR is set and not empty. While
// nothing happens the host sleeps: it wakes for a key, a resize, a signal, or
// the end of a key's wait for the rest of its bytes.
//
// Every way out hands the terminal back as it was: restore() or the
// destructor, a hung-up terminal (as SIGHUP), and every signal whose default
// ends the process, crashes among them (see signals.h); the keyboard protocol
// is turned off on each of them. A stop (SIGTSTP, or Ctrl+Z where the shell
// has job control) hands it back too, and once the process is continued,
// whatever stopped it, the host takes it again and redraws every cell. Only
// the cells the game uses cost memory: ncurses is told of a larger terminal
// as no larger than the game's screen and a row and a column beyond it. One
// host at a time: the signal handlers serve one.
#pragma once

#include <termios.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "console/terminal.h"
#include "host/key_decoder.h"
#include "host/screen_painter.h"
#include "host/signals.h"
#include "host/tty_input.h"

struct screen;

namespace sowpits {

// The terminal cannot be used; what() says why in a few words.
struct HostError : std::runtime_error {
  explicit HostError(const std::string& problem, std::string standIn = "")
      : std::runtime_error(problem), terminalStandIn(std::move(standIn)) {}
  // A terminal type the program could be started with instead, or empty.
  std::string terminalStandIn;
};

class TerminalHost final : public Terminal {
 public:
  // Takes the terminal. Throws HostError, having written nothing to it and
  // waited for nothing, when standard input or output is not a terminal,
  // standard input cannot be read, or the terminal type cannot run the game.
  TerminalHost();
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  void present(const Screen& screen, TextCursor cursor) override;
  // Throws HostError, once the terminal is handed back, when standard input
  // fails to read.
  void collectKeys(std::vector<KeyEvent>& events, std::chrono::milliseconds wait, std::size_t room) override;
  void beep() override;

  // Hands the terminal back: the last screen stays, the cursor shows with the
  // shape it had at the start, modes and colours are reset, and the shell's
  // prompt comes below the screen. Once; later calls do nothing.
  void restore();
  // The same for an end the game shows on its screen: the cursor is left at
  // `cursorAt` (a cell of the game's screen), and nothing scrolls.
  void restore(Position cursorAt);

 private:
  void finish(std::optional<Position> cursorAt);
  void setUpTerminal();
  void leaveAlternateScreen();
  void askTerminal();
  // Decodes input into events, up to `room` of them other than lone Esc
  // presses (a bounded piece when there is no room); the tty is asked at
  // most once a millisecond unless `now` says otherwise.
  void takeInput(std::vector<KeyEvent>& events, std::size_t room, bool now);
  bool waitForInput(std::optional<std::chrono::milliseconds> limit);
  void stopOnSuspendKey(std::vector<KeyEvent>& events, std::size_t first);
  void serveSignals();
  [[noreturn]] void endByHangUp();
  // Through ncurses, as at the end; after a stop the terminal is taken again.
  void handBack(std::optional<Position> cursorAt);
  void takeBack();
  void stop();
  void readSize();
  void resized();
  bool lineInput() const;
  void drawNotice();
  void placeCursor();
  void refresh();
  void setCursorShape(CursorShape shape);
  std::string startShape() const;
  std::string wholeScrollingRegion() const;
  // What a signal's handler writes and sets, kept up to date.
  void armHandBack();
  KeyDecoder::Milliseconds now() const;

  std::optional<SignalGuard> signals_;
  ::screen* screen_ = nullptr;
  bool screenBroken_ = false;  // a resize failed half done: ncurses cannot free it
  termios savedModes_{};       // standard input's
  termios programModes_{};
  bool outputApart_ = false;   // standard output is another terminal
  termios savedOutputModes_{};
  bool jobControl_ = false;    // Ctrl+Z stops the program
  int rows_ = 0;               // the terminal's own size, which ncurses may not be told
  int columns_ = 0;
  bool utf8_ = false;     // the locale's character set, which keys come in
  bool unicode_ = false;  // glyphs drawn as Unicode, not as ASCII look-alikes
  ScreenPainter painter_;
  TextCursor cursor_;
  CursorShape shownShape_ = CursorShape::hidden;
  bool shapeChanged_ = false;
  std::string setShape_;  // DECSCUSR with a parameter, from terminfo's Ss
  std::optional<int> startShape_;  // DECSCUSR's number for it, as the terminal said
  bool tooSmall_ = false;
  bool noticeForLineInput_ = false;  // the notice shown tells how to leave a line
  bool restored_ = false;
  bool keyboardProtocolOn_ = false;  // pushed by us, to be popped at the end
  KeyDecoder::Milliseconds nextInputCheck_{0};
  TtyInput input_{0};
  KeyDecoder decoder_;
  std::vector<KeyEvent> earlyEvents_;  // typed while the terminal was asked
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace sowpits
