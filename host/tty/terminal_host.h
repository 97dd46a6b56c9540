// SPDX-License-Identifier: MIT
// The console's terminal on the real tty: the session with the terminal
// (host/session/terminal_session.h), the questions asked at start
// (host/queries/startup_queries.h), keys read and decoded
// (host/tty/key_pump.h), stops and continues (host/session/job_control.h)
// and what is shown (host/tty/presenter.h), put together behind the
// console's one face.
//
// The 25 x 80 screen stands at the top-left of the terminal, one cell a code
// page 437 code (rows and columns from 1 here, from 0 in ncurses). Keys are
// read as bytes and decoded by the KeyDecoder; the terminal's Ctrl+C,
// Ctrl+Z, Ctrl+S and Ctrl+\ arrive as keys. A terminal that speaks kitty's
// keyboard protocol is asked at start to send Esc as a sequence of its own,
// so that a lone Esc needs no wait; one whose cursor shape can be set is
// asked which shape it shows, to get it back at the end; one that draws the
// code page's glyphs two cells wide gets ASCII look-alikes
// (host/queries/glyph_width.h). Colours are the PC's own
// (host/paint/pc_colors.h), none at all when NO_COLOR is set and not empty.
// While nothing happens the host sleeps: it wakes for a key, a resize, a
// signal, or the end of a key's wait for the rest of its bytes.
//
// Every way out hands the terminal back as it was: restore() or the
// destructor, a hung-up terminal (as SIGHUP), and every signal whose default
// ends the process, crashes among them (see host/session/signals.h). One
// host at a time: the signal handlers serve one.
//
// Asked to, the host has the terminal report the mouse's buttons
// (host/session/mouse_mode.h), where it understands their SGR form: a press
// of the main button on a cell of the game's screen comes among the keys as
// a click (console/keyboard.h). The mode is one of the terminal changes
// handed back on every way out and set again after a stop.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "console/terminal.h"
#include "host/keys/key_decoder.h"
#include "host/session/host_error.h"
#include "host/session/job_control.h"
#include "host/session/terminal_session.h"
#include "host/tty/key_pump.h"
#include "host/tty/presenter.h"

namespace sowpits {

// What the command line asks of the terminal beyond the game's own screen.
struct HostOptions {
  bool mouse = false;  // clicks reported, where the terminal can
};

class TerminalHost final : public Terminal, private Suspendable {
 public:
  // Takes the terminal. Throws HostError, having written nothing to it and
  // waited for nothing, when standard input or output is not a terminal,
  // standard input cannot be read, or the terminal type cannot run the game.
  explicit TerminalHost(HostOptions options = {});
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  void present(const Screen& screen, TextCursor cursor) override;
  // Throws HostError, once the terminal is handed back, when standard input
  // fails to read.
  void collectKeys(std::vector<KeyEvent>& events, std::chrono::milliseconds wait, std::size_t room) override;
  void beep() override;
  // Not while the too-small notice stands in its place.
  bool screenShown() const override;
  void anyKeyEnds() override;

  // Hands the terminal back for good: the last screen stays, the cursor
  // shows with the shape it had at the start, modes and colours are reset,
  // and the shell's prompt comes below the screen. Once; later calls do
  // nothing.
  void restore();
  // The same for an end the game shows on its screen: the cursor is left at
  // `cursorAt` (a cell of the game's screen), and nothing scrolls.
  void restore(Position cursorAt);

 private:
  void restore(std::optional<Position> cursorAt);
  void askTerminal(bool mouse);
  void reportMouse(std::optional<int> terminalKind);
  void takeInput(std::vector<KeyEvent>& events, std::size_t room, bool now, KeyDecoder::Milliseconds at);
  void serveSignals();
  void readSize();
  // Presents the last screen and hands the terminal back to stay; for a
  // stop, or for good when restored.
  void handBack(std::optional<Position> cursorAt);
  void handBack() override;
  void takeBack() override;
  void resumeModes() override;
  KeyDecoder::Milliseconds now() const;

  TerminalSession session_;
  Presenter presenter_{session_};
  KeyDecoder decoder_;
  KeyPump pump_{0, decoder_};
  JobControl jobs_{session_.signals(), *this};
  bool restored_ = false;
  std::vector<KeyEvent> earlyEvents_;  // typed while the terminal was asked, or behind the notice
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace sowpits
