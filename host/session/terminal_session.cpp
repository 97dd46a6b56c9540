// SPDX-License-Identifier: MIT
#include "host/session/terminal_session.h"

// ncurses defines many of its functions as macros too; the explicit window
// forms are used instead.
#define NCURSES_NOMACROS
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/paint/pc_colors.h"
#include "host/queries/glyph_width.h"
#include "host/session/host_error.h"
#include "host/session/terminfo.h"

namespace sowpits {

namespace {

// curs_set's visibilities.
constexpr int invisible = 0;

// The capabilities blanked in the terminal type: see setUp and
// leaveAlternateScreen.
constexpr char switchToMeta[] = "smm";
constexpr char switchFromMeta[] = "rmm";
constexpr char switchToAlternateScreen[] = "smcup";
constexpr char switchFromAlternateScreen[] = "rmcup";

// What ncurses' raw(), noecho() and nonl() change in the input modes, for
// an input terminal that ncurses does not set.
termios rawInputModes(termios modes) {
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

bool sameTerminal(int first, int second) {
  struct stat one {};
  struct stat other {};
  return fstat(first, &one) == 0 && fstat(second, &other) == 0 && one.st_rdev == other.st_rdev;
}

}  // namespace

TerminalSession::TerminalSession() {
  if (isatty(STDIN_FILENO) == 0) {
    throw HostError("standard input is not a terminal");
  }
  if (isatty(STDOUT_FILENO) == 0) {
    throw HostError("standard output is not a terminal");
  }
  if ((fcntl(STDIN_FILENO, F_GETFL) & O_ACCMODE) == O_WRONLY) {
    throw HostError("standard input is a terminal opened for writing only, which cannot be read");
  }
  // Only the character type: the console formats its own numbers.
  std::setlocale(LC_CTYPE, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  localeOneCell_ = utf8_ && localeGivesOneCell();
  const TerminalType type = chooseTerminalType();
  terminalType_ = type.name;
  if (!type.problem.empty()) {
    throw HostError(type.problem, type.standIn);
  }
  if (tcgetattr(STDIN_FILENO, &savedModes_) != 0) {
    throw HostError("the terminal's modes cannot be read");
  }
  outputApart_ = !sameTerminal(STDIN_FILENO, STDOUT_FILENO);
  if (outputApart_ && tcgetattr(STDOUT_FILENO, &savedOutputModes_) != 0) {
    throw HostError("the output terminal's modes cannot be read");
  }
  // Before newterm, so that ncurses keeps out of the signals it would catch.
  signals_.emplace();
  // ncurses starts at the window's size as readSize bounds it, never at the
  // terminal type's (which many types do not state) nor at a window size
  // that may be absurdly large.
  winsize size{};
  int rows = 0;
  int columns = 0;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
    rows = std::min(int{size.ws_row}, screenRows + 1);
    columns = std::min(int{size.ws_col}, screenColumns + 1);
  }
  screen_ = startScreen(type.name, rows, columns);
  if (screen_ == nullptr) {
    signals_.reset();
    throw HostError("the terminal cannot be initialised");
  }
  set_term(screen_);
  setUp();
}

TerminalSession::~TerminalSession() { end(); }

void TerminalSession::setUp() {
  if (!readSize()) {
    endwin();
    throw HostError("no memory for the terminal's new size");
  }
  leaveAlternateScreen();
  raw();
  noecho();
  nonl();
  // ncurses sets the output terminal's modes.
  if (outputApart_) {
    programModes_ = rawInputModes(savedModes_);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &programModes_);
  } else {
    tcgetattr(STDIN_FILENO, &programModes_);
  }
  keypad(stdscr, FALSE);
  // Bytes above 127 must come through whole (UTF-8), but the terminal keeps
  // its own way of sending Alt: ncurses would switch xterm to 8-bit meta.
  blankCapability(switchToMeta);
  blankCapability(switchFromMeta);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  // Otherwise ncurses holds output back while input is waiting.
  typeahead(-1);
  scrollok(stdscr, FALSE);
  changes_.made(TerminalChange::attributes, sendable(capability("sgr0")));
  curs_set(invisible);
  changes_.made(TerminalChange::cursorVisibility, sendable(capability("cnorm")));
  changes_.made(TerminalChange::keypad, sendable(capability("rmkx")));
  armSignals();
}

// A terminal that says it shows other colours than its type's entry gives
// runs on an entry that sends them, where the database has one, or else
// gets what its own entry can send of them. Only sgr0 and op are kept among
// the changes: the other strings are the same in every entry of a family.
void TerminalSession::startColors(std::optional<ColorDepth> said) {
  const bool refused = colorRefused(std::getenv("NO_COLOR"));
  if (!refused && said && colorsToPaint(colorDepthOfEntry(), said, false) != *said) {
    const std::vector<std::string> entries = colorEntries(terminalType_, *said);
    if (::term* const replaced = runScreenOn(entries, *said)) {
      replacedTypes_.push_back(replaced);
      terminalType_ = termname();
      for (const char* name : {switchToMeta, switchFromMeta, switchToAlternateScreen, switchFromAlternateScreen}) {
        blankCapability(name);
      }
      changes_.made(TerminalChange::attributes, sendable(capability("sgr0")));
    }
  }
  if (!has_colors() || colorsToPaint(colorDepthOfEntry(), said, refused) == ColorDepth::none) {
    armSignals();
    return;
  }
  start_color();
  colorDepth_ = colorsToPaint(colorDepthOf(COLORS, hasDirectColor()), said, refused);
  // Default colours keep endwin from blanking the terminal's bottom row;
  // pair 0 stays the terminal's own until the game clears its screen.
  use_default_colors();
  changes_.made(TerminalChange::colors, sendable(capability("op")));
  armSignals();
}

// ncurses has the switch to the alternate screen, whose contents vanish at
// the end, ready from the start. Its first refresh and an endwin, which
// switches back, go nowhere: xterm would drop its scrollback at the switch.
// With the strings ncurses reads for both blanked, the refresh that resumes
// stays on the terminal's own screen and clears it. Once resumed, ncurses no
// longer flushes its output after every cursor move as it does before (so a
// present is one write, not one for each move). Done before raw mode, as the
// terminal's own modes hold until then.
void TerminalSession::leaveAlternateScreen() {
  std::fflush(stdout);
  const int terminal = dup(STDOUT_FILENO);
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const bool discarding = terminal >= 0 && nowhere >= 0 && dup2(nowhere, STDOUT_FILENO) >= 0;
  wrefresh(stdscr);
  endwin();
  if (discarding) {
    dup2(terminal, STDOUT_FILENO);
  }
  for (const int fd : {terminal, nowhere}) {
    if (fd >= 0) {
      close(fd);
    }
  }
  blankCapability(switchToAlternateScreen);
  blankCapability(switchFromAlternateScreen);
  keepShellScreenInScrollback();
  wrefresh(stdscr);
}

// The clear that follows pushes the screen into the scrollback in some
// terminals (VTE, tmux) and drops it in others (xterm, GNU screen). Scrolled
// lines go there in all of them: from the shell's cursor, one line feed for
// each row of the terminal scrolls up exactly the rows down to the cursor's
// row, those the shell wrote, and leaves a blank screen to clear.
void TerminalSession::keepShellScreenInScrollback() {
  const std::string lineFeeds(static_cast<std::size_t>(std::max(rows_, 1)), '\n');
  std::fputs(lineFeeds.c_str(), stdout);
  std::fflush(stdout);
}

void TerminalSession::changed(TerminalChange change, std::string undo) {
  changes_.made(change, std::move(undo));
  armSignals();
}

// ncurses is told of the terminal's size up to a row and a column past the
// game's screen: enough to tell whether the screen fills the terminal and to
// keep the game's last cell off the terminal's corner, and no cell more.
bool TerminalSession::readSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    rows_ = LINES;
    columns_ = COLS;
  } else {
    rows_ = size.ws_row;
    columns_ = size.ws_col;
    const int lines = std::min(rows_, screenRows + 1);
    const int columns = std::min(columns_, screenColumns + 1);
    if ((lines != LINES || columns != COLS) && resizeterm(lines, columns) != OK) {
      screenBroken_ = true;
      return false;
    }
  }
  // ncurses sets the scrolling region to the rows it is told of, which may
  // be fewer than the terminal's: the whole terminal's, for what comes after.
  const std::string region = capability("csr");
  if (!region.empty() && rows_ > LINES) {
    changes_.made(TerminalChange::scrollingRegion, sendable(tiparm(region.c_str(), 0, rows_ - 1)));
  } else {
    changes_.undone(TerminalChange::scrollingRegion);
  }
  if (screen_ != nullptr && signals_) {
    armSignals();
  }
  return true;
}

void TerminalSession::handBack(std::optional<Position> cursorAt) {
  signals_->disarm();
  std::fflush(stdout);
  endwin();
  // Pad characters may be NUL bytes.
  const std::string undo = changes_.undoLeftByLibrary() + cursorAfterEnd(cursorAt);
  std::fwrite(undo.data(), 1, undo.size(), stdout);
  std::fflush(stdout);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &savedModes_);
  // A type loaded after the start took the program's modes for the shell's.
  if (outputApart_ && !replacedTypes_.empty()) {
    tcsetattr(STDOUT_FILENO, TCSADRAIN, &savedOutputModes_);
  }
}

// The modes are the program's own, never those found now: a job-control
// shell sets its own while a job is stopped.
bool TerminalSession::takeBack() {
  tcsetattr(STDIN_FILENO, TCSADRAIN, &programModes_);
  return readSize();
}

void TerminalSession::resumeModes() { tcsetattr(STDIN_FILENO, TCSADRAIN, &programModes_); }

void TerminalSession::end() {
  signals_.reset();
  if (screen_ != nullptr && !screenBroken_) {
    delscreen(screen_);
    for (::term* const type : replacedTypes_) {
      deleteTerminalType(type);
    }
  }
  replacedTypes_.clear();
  screen_ = nullptr;
}

// endwin leaves the cursor on the terminal's last row. Only a move puts it
// anywhere else: a line end there would scroll the game's screen. In a
// window too small for the game, a position the window cuts off gets the
// prompt below it as after any other end.
std::string TerminalSession::cursorAfterEnd(std::optional<Position> cursorAt) const {
  const std::string address = capability("cup");
  if (address.empty()) {
    return "\r\n";
  }
  if (cursorAt && cursorAt->row <= std::min(LINES, screenRows) && cursorAt->column <= COLS) {
    const int row = std::max(cursorAt->row, 1);
    const int column = std::clamp(cursorAt->column, 1, screenColumns);
    return sendable(tiparm(address.c_str(), row - 1, column - 1));
  }
  if (LINES > screenRows) {
    return sendable(tiparm(address.c_str(), screenRows, 0));
  }
  // The whole of the last row, and the move to it from wherever the cursor
  // is, come before the line end.
  return sendable(tiparm(address.c_str(), LINES - 1, 0)) + "\r\n";
}

void TerminalSession::outputAt(std::optional<Position> position) {
  if (outputAt_ == position) {
    return;
  }
  outputAt_ = position;
  // Column 81 is the output position after the last column.
  if (position && position->row >= 1 && position->row <= screenRows && position->column >= 1 &&
      position->column <= screenColumns + 1) {
    signals_->placeCursor(endMoveFrom(*position));
  } else {
    signals_->placeCursor(cursorAfterEnd(outputAt_));
  }
}

const std::string& TerminalSession::endMoveFrom(Position position) {
  constexpr int positionColumns = screenColumns + 1;
  if (endMovesLines_ != LINES || endMovesColumns_ != COLS) {
    endMoves_.assign(static_cast<std::size_t>(screenRows * positionColumns), std::string{});
    endMovesLines_ = LINES;
    endMovesColumns_ = COLS;
  }
  std::string& move = endMoves_[static_cast<std::size_t>((position.row - 1) * positionColumns + position.column - 1)];
  if (move.empty()) {
    move = cursorAfterEnd(position);
  }
  return move;
}

// What a signal's handler writes: every change undone, and the cursor where
// the game's own end would leave it, at the output position of its screen.
void TerminalSession::armSignals() {
  signals_->arm({changes_.undo(), savedModes_, outputApart_, savedOutputModes_});
  signals_->placeCursor(cursorAfterEnd(outputAt_));
}

}  // namespace sowpits
