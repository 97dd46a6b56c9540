// SPDX-License-Identifier: MIT
// The console's terminal on the real tty, through ncursesw.
//
// The 25 x 80 screen stands at the top-left of the terminal, one cell a code
// page 437 code (rows and columns from 1 here, from 0 in ncurses). The
// terminal's own screen is used, not the alternate one, so the last screen
// stays on display after the end. Keys are read as bytes and decoded by the
// KeyDecoder; the terminal's Ctrl+C, Ctrl+Z, Ctrl+S and Ctrl+\ arrive as keys.
// A terminal that speaks kitty's keyboard protocol is asked at start to send
// Esc as a sequence of its own, so that a lone Esc needs no wait; one whose
// cursor shape can be set is asked which shape it shows, to get it back at
// the end. While nothing happens the host sleeps: it wakes for a key, a
// resize, a signal, or the end of a key's wait for the rest of its bytes.
//
// Every way out hands the terminal back as it was: restore() or the
// destructor, SIGTERM, SIGHUP, SIGINT and SIGQUIT from outside (noticed at
// the next present or collectKeys, then the program ends by that signal), a
// hung-up terminal (as SIGHUP), and crashes (a reset string written from the
// signal handler); the keyboard protocol is turned off on each of them. One
// host at a time: the signal handlers serve one.
#pragma once

#include <termios.h>

#include <array>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

#include "console/terminal.h"
#include "host/color_pairs.h"
#include "host/glyphs.h"
#include "host/key_decoder.h"

struct screen;

namespace sowpits {

// The terminal cannot be used; what() says why in a few words.
struct HostError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class TerminalHost final : public Terminal {
 public:
  // Takes the terminal. Throws HostError, having written nothing to it and
  // waited for nothing, when standard input or output is not a terminal or
  // the terminal type cannot run the game.
  TerminalHost();
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  void present(const Screen& screen, TextCursor cursor) override;
  void collectKeys(std::vector<KeyEvent>& events, std::chrono::milliseconds wait) override;
  void beep() override;

  // Hands the terminal back: the last screen stays, the cursor shows with the
  // shape it had at the start, modes and colours are reset, and the shell's
  // prompt comes below the screen. Once; later calls do nothing.
  void restore();
  // The same for an end the game shows on its screen: the cursor is left at
  // `cursorAt` (a cell of the game's screen), and nothing scrolls.
  void restore(Position cursorAt);

 private:
  using Cells = std::array<std::array<Cell, screenColumns>, screenRows>;
  static Cells unknownCells();

  struct Look {
    bool known = false;
    unsigned attributes = 0;
    short pair = 0;
  };

  void handBack(std::optional<Position> cursorAt);
  void setUpTerminal();
  void leaveAlternateScreen();
  void useKeyboardProtocol();
  bool waitForInput(std::optional<std::chrono::milliseconds> limit);
  void readArrived(std::vector<KeyEvent>& events);
  void readBytes(std::vector<KeyEvent>& events);
  bool takeInput(int input, std::vector<KeyEvent>& events);
  void endOnSignal();
  void endIfHungUp();
  static bool hungUp();
  void resized();
  void choosePairZero();
  void usePairZeroAsDefault();
  // Cells first to last of a row, from cells_.
  void drawCells(int row, int first, int last);
  void drawNotice();
  bool lineInput() const;
  void placeCursor();
  void setCursorShape(CursorShape shape);
  std::string startShape() const;
  Look lookOf(ColorPair color);
  void prepareCrashReset();
  KeyDecoder::Milliseconds now() const;

  ::screen* screen_ = nullptr;
  termios savedModes_{};
  bool unicode_ = false;
  int colors_ = 0;
  TerminalColor usualColors_;
  bool usualPairZero_ = false;  // pair 0 shows usualColors_, not the terminal's own
  ColorPairs pairs_{0};
  std::array<Look, 256> looks_{};
  // What ncurses has been given; at first a cell no screen holds, so that
  // the first present draws every cell.
  Cells cells_ = unknownCells();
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
  KeyDecoder decoder_;
  std::vector<KeyEvent> earlyEvents_;  // typed while the terminal was asked
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace sowpits
