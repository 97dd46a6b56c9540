// SPDX-License-Identifier: MIT
#include "host/terminal_host.h"

// ncurses defines many of its functions as macros too (timeout, clear,
// erase, move); the explicit window forms are used instead.
#define NCURSES_NOMACROS
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string_view>

#include "host/glyph_width.h"
#include "host/terminfo.h"

namespace sowpits {

namespace {

using std::chrono::milliseconds;

// DECSCUSR's shapes; the PC's cursor blinks. 0 is the terminal's own default.
constexpr int terminalDefaultShape = 0;
constexpr int blinkingBlock = 1;
constexpr int blinkingUnderline = 3;
// curs_set's visibilities.
constexpr int invisible = 0;
constexpr int normal = 1;
constexpr int veryVisible = 2;

// Kitty's keyboard protocol: the query for its flags, then push and pop of
// disambiguation, which sends Esc as CSI 27 u. The cursor's shape: DECRQSS
// asking for DECSCUSR. The primary device attributes query goes last: every
// terminal answers it, and after its answers to the others.
constexpr std::string_view askKeyboardProtocol = "\x1b[?u";
constexpr std::string_view askCursorShape = "\x1bP$q q\x1b\\";
constexpr std::string_view askDeviceAttributes = "\x1b[c";
constexpr std::string_view pushDisambiguation = "\x1b[>1u";
constexpr std::string_view popKeyboardProtocol = "\x1b[<u";
// The answers normally come at once; a terminal that sends none delays the
// start by this much.
constexpr milliseconds replyWait{200};
constexpr milliseconds inputCheckInterval{1};
// Bytes decoded in one look for keys at most, so that a flood cannot hold
// the program up.
constexpr std::size_t inputPiece = TtyInput::capacity;
constexpr char suspendKey = '\x1a';  // Ctrl+Z

// Bytes of our own, after ncurses has written what it holds.
void writeBytes(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

// What ncurses' raw(), noecho() and nonl() change in the input modes, for
// an input terminal that ncurses does not set.
// Whether the terminal, as ncurses sizes it, is smaller than the game's screen.
bool windowTooSmall() { return LINES < screenRows || COLS < screenColumns; }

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

// A job-control shell runs each job in a process group of its own; the
// shell's own group, or a group where SIGTSTP is ignored, has no one to
// continue it.
bool underJobControl() {
  struct sigaction stop {};
  sigaction(SIGTSTP, nullptr, &stop);
  const bool ignored = (stop.sa_flags & SA_SIGINFO) == 0 && stop.sa_handler == SIG_IGN;
  return !ignored && getpgrp() != getsid(0);
}

bool isKeyEvent(const KeyEvent& event) { return event.kind != KeyEvent::Kind::escape; }

// The locale's own characters for the bytes from 0x80 up.
EightBitSet localeEightBitSet() {
  constexpr int firstHighByte = 0x80;
  EightBitSet set{};
  for (std::size_t index = 0; index < set.size(); ++index) {
    const wint_t character = btowc(firstHighByte + static_cast<int>(index));
    set[index] = character == WEOF ? 0 : static_cast<char32_t>(character);
  }
  return set;
}

}  // namespace

TerminalHost::TerminalHost() {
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
  unicode_ = utf8_ && localeGivesOneCell();
  painter_.useUnicode(unicode_);
  const TerminalType type = chooseTerminalType();
  if (!type.problem.empty()) {
    throw HostError(type.problem, type.unknown ? xtermStandIn : "");
  }
  if (tcgetattr(STDIN_FILENO, &savedModes_) != 0) {
    throw HostError("the terminal's modes cannot be read");
  }
  outputApart_ = !sameTerminal(STDIN_FILENO, STDOUT_FILENO);
  if (outputApart_ && tcgetattr(STDOUT_FILENO, &savedOutputModes_) != 0) {
    throw HostError("the output terminal's modes cannot be read");
  }
  jobControl_ = underJobControl();
  // Before newterm, so that ncurses keeps out of the signals it would catch.
  signals_.emplace();
  // ncurses starts at the terminal type's size, never the window's, which
  // may be absurdly large; readSize tells it the size to use.
  use_env(FALSE);
  screen_ = newterm(type.name.c_str(), stdout, stdin);
  if (screen_ == nullptr) {
    signals_.reset();
    throw HostError("the terminal cannot be initialised");
  }
  set_term(screen_);
  setUpTerminal();
}

TerminalHost::~TerminalHost() { restore(); }

void TerminalHost::setUpTerminal() {
  readSize();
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
  blankCapability("smm");
  blankCapability("rmm");
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  // Otherwise ncurses holds output back while input is waiting.
  typeahead(-1);
  scrollok(stdscr, FALSE);
  if (has_colors() && !colorRefused(std::getenv("NO_COLOR"))) {
    start_color();
    painter_.useColors(colorDepthOf(COLORS, hasDirectColor()), COLOR_PAIRS);
    // Default colours keep endwin from blanking the terminal's bottom row;
    // pair 0 stays the terminal's own until the game clears its screen.
    use_default_colors();
  }
  curs_set(invisible);
  decoder_ = KeyDecoder(terminfoKeyStrings(), utf8_ ? std::nullopt : std::optional{localeEightBitSet()});
  setShape_ = capability("Ss");
  tooSmall_ = windowTooSmall();
  armHandBack();
  // The width probe starts where ncurses knows the cursor to be, on a blank
  // screen.
  wmove(stdscr, 0, 0);
  refresh();
  askTerminal();
  if (tooSmall_) {
    drawNotice();
    refresh();
  }
}

// ncurses switches to the alternate screen, whose contents vanish at the end.
// endwin switches back at once; with the strings ncurses reads for both
// blanked, the refresh that resumes stays on the terminal's own screen and
// clears it. Once resumed, ncurses no longer flushes its output after every
// cursor move as it does before (so a present is one write, not one for each
// move). Done before raw mode, as the terminal's own modes hold until then.
void TerminalHost::leaveAlternateScreen() {
  wrefresh(stdscr);
  endwin();
  blankCapability("smcup");
  blankCapability("rmcup");
  wrefresh(stdscr);
}

// Asks how wide the board's glyphs are, whether kitty's keyboard protocol is
// spoken and which cursor shape the terminal starts with, the device
// attributes query last. Asks on the terminal's own screen, since kitty keeps
// the protocol's modes apart for each screen. Keys typed while the answers
// come are kept for the first collectKeys; answers that come later are
// swallowed by the decoder.
void TerminalHost::askTerminal() {
  const std::string askPosition = capability("u7");
  // The probe needs room for a glyph two cells wide and the cursor after it.
  const bool probeWidth = unicode_ && !askPosition.empty() && COLS >= 3;
  std::string queries;
  if (probeWidth) {
    queries = widthProbe(askPosition);
    decoder_.awaitCursorPosition();
  }
  queries += askKeyboardProtocol;
  // A terminal without DECSCUSR gets no shape changed and needs no answer.
  // GNU screen (which names its session in STY) passes a device control
  // string it does not know on to its own terminal as text.
  const char* screenSession = std::getenv("STY");
  const bool insideScreen = screenSession != nullptr && *screenSession != '\0';
  if (!setShape_.empty() && !insideScreen) {
    queries += askCursorShape;
  }
  queries += askDeviceAttributes;
  writeBytes(queries);
  const milliseconds deadline = now() + replyWait;
  while (!decoder_.deviceAttributesReplied() && earlyEvents_.size() < KeyQueue::capacity) {
    const milliseconds left = deadline - now();
    if (left <= milliseconds{0}) {
      break;
    }
    waitForInput(left);
    takeInput(earlyEvents_, KeyQueue::capacity - earlyEvents_.size(), true);
  }
  if (probeWidth) {
    unicode_ = answerGivesOneCell(decoder_.cursorColumn());
    painter_.useUnicode(unicode_);
    // The probe's glyph stands where ncurses takes the top row to be blank:
    // the next refresh draws that row again.
    wredrawln(stdscr, 0, 1);
  }
  // An answer that comes later may not be the terminal's: keys are arriving.
  if (decoder_.deviceAttributesReplied()) {
    startShape_ = decoder_.cursorShape();
  }
  if (decoder_.keyboardFlagsReplied()) {
    writeBytes(pushDisambiguation);
    keyboardProtocolOn_ = true;
    armHandBack();
  }
}

void TerminalHost::present(const Screen& screen, TextCursor cursor) {
  if (restored_) {
    return;
  }
  serveSignals();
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

void TerminalHost::collectKeys(std::vector<KeyEvent>& events, milliseconds wait, std::size_t room) {
  if (restored_) {
    return;
  }
  serveSignals();
  const std::size_t first = events.size();
  events.insert(events.end(), earlyEvents_.begin(), earlyEvents_.end());
  earlyEvents_.clear();
  const auto keysSoFar = static_cast<std::size_t>(std::count_if(events.begin() + static_cast<std::ptrdiff_t>(first), events.end(), isKeyEvent));
  const std::size_t roomLeft = room > keysSoFar ? room - keysSoFar : 0;
  if (room == 0 || roomLeft > 0) {
    takeInput(events, roomLeft, false);
  }
  if (events.size() == first && wait > milliseconds{0}) {
    std::optional<milliseconds> limit;
    if (wait != untilInput) {
      limit = wait;
    }
    if (const auto deadline = decoder_.deadline()) {
      const milliseconds left = std::max(*deadline - now(), milliseconds{0});
      limit = std::min(limit.value_or(left), left);
    }
    if (!limit || *limit > milliseconds{0}) {
      waitForInput(limit);
      serveSignals();
      takeInput(events, room, true);
    }
  }
  decoder_.expire(now(), events);
  stopOnSuspendKey(events, first);
}

void TerminalHost::beep() {
  if (!restored_) {
    ::beep();
  }
}

void TerminalHost::restore() { finish(std::nullopt); }

void TerminalHost::restore(Position cursorAt) { finish(cursorAt); }

void TerminalHost::finish(std::optional<Position> cursorAt) {
  if (restored_) {
    return;
  }
  restored_ = true;
  handBack(cursorAt);
  signals_.reset();
  if (!screenBroken_) {
    delscreen(screen_);
  }
  screen_ = nullptr;
}

void TerminalHost::handBack(std::optional<Position> cursorAt) {
  signals_->disarm();
  if (tooSmall_) {
    // The game's own last screen stays, as much of it as the window holds.
    werase(stdscr);
    painter_.paintAll(std::min(LINES, screenRows), std::min(COLS, screenColumns));
  }
  curs_set(normal);
  wrefresh(stdscr);
  // endwin leaves the bottom row alone only when pair 0 is the terminal's
  // own colours, and the prompt's line end must come in them.
  painter_.usePairZeroAsDefault();
  if (shapeChanged_) {
    putp(startShape().c_str());
  }
  if (keyboardProtocolOn_) {
    writeBytes(popKeyboardProtocol);
  }
  std::fflush(stdout);
  endwin();
  putp(wholeScrollingRegion().c_str());
  // endwin leaves the cursor on the terminal's last row. Only a move puts it
  // anywhere else: a line end there would scroll the game's screen. In a
  // window too small for the game, a position the window cuts off gets the
  // prompt below it as after any other end.
  const std::string address = capability("cup");
  if (cursorAt && cursorAt->row <= std::min(LINES, screenRows) && cursorAt->column <= COLS) {
    const int row = std::max(cursorAt->row, 1);
    const int column = std::clamp(cursorAt->column, 1, screenColumns);
    putp(tiparm(address.c_str(), row - 1, column - 1));
  } else if (LINES > screenRows) {
    putp(tiparm(address.c_str(), screenRows, 0));
  } else {
    std::fputs("\n", stdout);
  }
  std::fflush(stdout);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &savedModes_);
}

// The modes are the program's own, never those found now: a job-control
// shell sets its own while a job is stopped. A job continued in the
// background is stopped again by the kernel here (SIGTTOU) until the shell
// brings it back.
void TerminalHost::takeBack() {
  tcsetattr(STDIN_FILENO, TCSADRAIN, &programModes_);
  readSize();
  // The refresh after endwin resumes ncurses, with its own modes, while
  // pair 0 is still the terminal's own colours, as it was when the terminal
  // was handed back; it shows a cleared terminal, then the usual pair 0 and
  // a clear redraw every cell.
  werase(stdscr);
  refresh();
  resized();
  if (keyboardProtocolOn_) {
    writeBytes(pushDisambiguation);
  }
  shownShape_ = CursorShape::hidden;
  setCursorShape(cursor_.shape);
  armHandBack();
}

void TerminalHost::stop() {
  handBack(std::nullopt);
  signals_->stopProcess();
  signals_->takeResume();
  takeBack();
}

// Stops and continues come between the host's own steps; the end signals
// have ended the program in their handlers already.
void TerminalHost::serveSignals() {
  if (signals_->takeStop()) {
    stop();
  }
  if (signals_->takeResume()) {
    // Stopped from outside (SIGSTOP), which could not be caught: the
    // terminal is handed back now, for ncurses to resume from. A job
    // continued in the background is stopped again by the modes (SIGTTOU)
    // before it writes a byte, until the shell brings it back.
    tcsetattr(STDIN_FILENO, TCSADRAIN, &programModes_);
    handBack(std::nullopt);
    takeBack();
  }
  if (signals_->takeResize()) {
    readSize();
    resized();
  }
}

// Bytes already read come first, then what the tty holds, in bounded
// pieces: the terminal is asked at most once a millisecond, as the game
// writes every few microseconds while it works and a key taken a millisecond
// late is not felt.
void TerminalHost::takeInput(std::vector<KeyEvent>& events, std::size_t room, bool now) {
  const milliseconds at = this->now();
  bool asked = false;
  std::size_t keys = 0;
  for (std::size_t decoded = 0; decoded < inputPiece && (room == 0 || keys < room); ++decoded) {
    if (input_.pending().empty()) {
      if (asked || (!now && at < nextInputCheck_)) {
        return;
      }
      asked = true;
      nextInputCheck_ = at + inputCheckInterval;
      switch (input_.fill()) {
        case TtyInput::Read::nothing:
          return;
        case TtyInput::Read::bytes:
          break;
        case TtyInput::Read::hungUp:
          endByHangUp();
          return;
        case TtyInput::Read::failed: {
          const std::string reason = std::strerror(errno);
          restore();
          throw HostError("standard input cannot be read: " + reason);
        }
      }
    }
    const std::size_t before = events.size();
    decoder_.feed(input_.pending().substr(0, 1), at, events);
    input_.take(1);
    keys += static_cast<std::size_t>(std::count_if(events.begin() + static_cast<std::ptrdiff_t>(before), events.end(), isKeyEvent));
  }
}

// Sleeps until input comes, a stop, a continue or a resize, or `limit` has
// passed (no limit: only those; the signals that end the program end it in
// their handlers). True when there may be something to read. The signals
// are held off from the look at their notes until the sleep begins, so that
// one arriving in between still cuts the sleep short.
bool TerminalHost::waitForInput(std::optional<milliseconds> limit) {
  if (!input_.pending().empty()) {
    return true;
  }
  const sigset_t held = SignalGuard::notedSignals();
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &held, &previous);
  bool ready = signals_->noted();
  if (!ready) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    timespec timeout{};
    if (limit) {
      timeout.tv_sec = static_cast<time_t>(limit->count() / 1000);
      timeout.tv_nsec = static_cast<long>(limit->count() % 1000 * 1000000);
    }
    ready = ppoll(&input, 1, limit ? &timeout : nullptr, &previous) > 0;
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return ready;
}

// Where the shell has job control, Ctrl+Z stops the program as the terminal
// would have stopped it outside raw mode.
void TerminalHost::stopOnSuspendKey(std::vector<KeyEvent>& events, std::size_t first) {
  if (!jobControl_) {
    return;
  }
  const auto from = events.begin() + static_cast<std::ptrdiff_t>(first);
  const auto suspend = std::find_if(from, events.end(), [](const KeyEvent& event) {
    return event.kind == KeyEvent::Kind::key && event.key == Key(1, suspendKey);
  });
  if (suspend == events.end()) {
    return;
  }
  events.erase(suspend);
  stop();
}

// A hung-up terminal ends the program as SIGHUP would.
void TerminalHost::endByHangUp() {
  constexpr int signal = SIGHUP;
  restore();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t unblocked;
  sigemptyset(&unblocked);
  sigaddset(&unblocked, signal);
  sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
  raise(signal);
  _exit(128 + signal);
}

// ncurses is told of the terminal's size up to a row and a column past the
// game's screen: enough to tell whether the screen fills the terminal and to
// keep the game's last cell off the terminal's corner, and no cell more.
void TerminalHost::readSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    rows_ = LINES;
    columns_ = COLS;
    return;
  }
  rows_ = size.ws_row;
  columns_ = size.ws_col;
  const int lines = std::min(rows_, screenRows + 1);
  const int columns = std::min(columns_, screenColumns + 1);
  if (lines != LINES || columns != COLS) {
    if (resizeterm(lines, columns) != OK) {
      screenBroken_ = true;
      restore();
      throw HostError("no memory for the terminal's new size");
    }
  }
}

// ncurses has already taken the new size (LINES and COLS).
void TerminalHost::resized() {
  painter_.choosePairZero();
  tooSmall_ = windowTooSmall();
  armHandBack();
  wclear(stdscr);
  if (tooSmall_) {
    drawNotice();
  } else {
    painter_.paintAll(screenRows, screenColumns);
    placeCursor();
  }
  refresh();
}

// A shown cursor is the console's line input at work.
bool TerminalHost::lineInput() const { return cursor_.shape != CursorShape::hidden; }

// What the size is and how to go on from here, each paragraph folded at
// spaces to the window's width; as many rows as the window holds.
void TerminalHost::drawNotice() {
  noticeForLineInput_ = lineInput();
  curs_set(invisible);
  wattrset(stdscr, A_NORMAL);
  werase(stdscr);
  const std::string size = std::to_string(screenColumns) + " x " + std::to_string(screenRows);
  const std::string paragraphs[] = {
      "The terminal is too small for Sowpits.",
      "It needs " + size + ", this one is " + std::to_string(columns_) + " x " + std::to_string(rows_) + ".",
      "",
      "Enlarge the window to " + size + " or more (most terminals open at 80 x 24, one row short): the "
          "game waits and carries on where it was.",
      "",
      noticeForLineInput_ ? "Ctrl+C leaves the game." : "Esc leaves the game.",
  };
  const auto width = static_cast<std::size_t>(std::max(COLS, 1));
  int row = 0;
  for (const std::string& paragraph : paragraphs) {
    std::string_view rest = paragraph;
    do {
      std::size_t length = std::min(rest.size(), width);
      if (length < rest.size()) {
        const std::size_t space = rest.rfind(' ', length);
        length = space != std::string_view::npos && space > 0 ? space : length;
      }
      if (row < LINES) {
        mvwaddnstr(stdscr, row, 0, rest.data(), static_cast<int>(length));
      }
      ++row;
      rest.remove_prefix(length);
      if (!rest.empty() && rest.front() == ' ') {
        rest.remove_prefix(1);
      }
    } while (!rest.empty());
  }
}

// A hidden cursor rests on its cell too: screen readers and braille displays
// follow it. The output position's column 81 is the last column's cell.
void TerminalHost::placeCursor() {
  const int row = std::clamp(cursor_.at.row, 1, screenRows);
  const int column = std::clamp(cursor_.at.column, 1, screenColumns);
  wmove(stdscr, row - 1, column - 1);
  if (cursor_.shape == CursorShape::hidden) {
    curs_set(invisible);
    return;
  }
  // Without DECSCUSR the terminal's more visible cursor stands for the half block.
  curs_set(setShape_.empty() && cursor_.shape == CursorShape::halfBlock ? veryVisible : normal);
}

void TerminalHost::setCursorShape(CursorShape shape) {
  if (setShape_.empty() || shape == CursorShape::hidden || shape == shownShape_) {
    return;
  }
  putp(tiparm(setShape_.c_str(), shape == CursorShape::halfBlock ? blinkingBlock : blinkingUnderline));
  std::fflush(stdout);
  shownShape_ = shape;
  if (!shapeChanged_) {
    shapeChanged_ = true;
    armHandBack();
  }
}

// ncurses sets the scrolling region to the rows it is told of, which may be
// fewer than the terminal's: the whole terminal's, for what comes after.
std::string TerminalHost::wholeScrollingRegion() const {
  const std::string region = capability("csr");
  if (region.empty() || rows_ <= LINES) {
    return "";
  }
  return tiparm(region.c_str(), 0, rows_ - 1);
}

// The shape the terminal said its cursor had at the start, or else its own
// default: never a shape of our choosing.
std::string TerminalHost::startShape() const {
  return tiparm(setShape_.c_str(), startShape_.value_or(terminalDefaultShape));
}

void TerminalHost::refresh() {
  signals_->writing(true);
  wrefresh(stdscr);
  signals_->writing(false);
}

// What a signal's handler writes: attributes, colours, cursor, keypad and
// keyboard protocol back to normal, and the cursor below the screen.
void TerminalHost::armHandBack() {
  std::string reset = capability("sgr0") + (painter_.colored() ? capability("op") : "") +
                      capability("cnorm") + capability("rmkx");
  if (shapeChanged_) {
    reset += startShape();
  }
  if (keyboardProtocolOn_) {
    reset += popKeyboardProtocol;
  }
  reset += wholeScrollingRegion();
  const std::string address = capability("cup");
  if (!address.empty()) {
    reset += tiparm(address.c_str(), std::min(LINES - 1, screenRows), 0);
  }
  if (LINES <= screenRows) {
    reset += "\r\n";
  }
  signals_->arm({reset, savedModes_, outputApart_, savedOutputModes_});
}

KeyDecoder::Milliseconds TerminalHost::now() const {
  return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start_);
}

}  // namespace sowpits
