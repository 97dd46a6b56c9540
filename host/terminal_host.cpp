// SPDX-License-Identifier: MIT
#include "host/terminal_host.h"

// ncurses defines many of its functions as macros too (timeout, clear,
// erase, move); the explicit window forms are used instead.
#define NCURSES_NOMACROS
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "host/glyphs.h"
#include "host/terminfo.h"

namespace sowpits {

namespace {

using std::chrono::milliseconds;

constexpr int endSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int crashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// SIGWINCH is hooked too, in front of ncurses' own handler.
constexpr std::size_t handledSignalCount = std::size(endSignals) + std::size(crashSignals) + 1;

// What the signal handlers share with the host, and all that is global: the
// signal waiting to end the program, and what a crash must write and set to
// hand the terminal back.
volatile std::sig_atomic_t pendingSignal = 0;
constexpr std::size_t crashResetCapacity = 512;
char crashReset[crashResetCapacity];
volatile std::sig_atomic_t crashResetLength = 0;  // 0: nothing to hand back
termios crashModes;
// A resize that ncurses may have taken up as KEY_RESIZE, waiting for a read.
volatile std::sig_atomic_t resizePending = 0;

// The previous actions, to put back once the terminal is handed back.
struct SavedAction {
  int signal = 0;
  struct sigaction action {};
};
std::array<SavedAction, handledSignalCount> savedActions;
std::size_t savedActionCount = 0;

void noteEndSignal(int signal) { pendingSignal = signal; }

// Async-signal-safe only: write the reset string and set the saved modes,
// then hand the signal to whoever had it before (a sanitizer, or the default
// action). A signal sent by someone is raised again at once; a real fault
// recurs when the handler returns.
void handBackAfterCrash(int signal, siginfo_t* info, void*) {
  const auto length = static_cast<std::size_t>(crashResetLength);
  if (length > 0) {
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, crashReset, length);
    tcsetattr(STDIN_FILENO, TCSANOW, &crashModes);
    crashResetLength = 0;
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  const struct sigaction* previous = &fallback;
  for (std::size_t index = 0; index < savedActionCount; ++index) {
    if (savedActions[index].signal == signal) {
      previous = &savedActions[index].action;
    }
  }
  sigaction(signal, previous, nullptr);
  if (info == nullptr || info->si_code <= 0) {
    raise(signal);
  }
}

void saveAction(int signal, const struct sigaction& previous) {
  savedActions[savedActionCount++] = {signal, previous};
}

// Notes the resize for collectKeys, then lets ncurses' handler note it for
// the next update or read, which takes the new size.
void noteResize(int signal, siginfo_t* info, void* context) {
  resizePending = 1;
  for (std::size_t index = 0; index < savedActionCount; ++index) {
    const struct sigaction& previous = savedActions[index].action;
    if (savedActions[index].signal != signal) {
      continue;
    }
    if ((previous.sa_flags & SA_SIGINFO) != 0) {
      previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
      previous.sa_handler(signal);
    }
  }
}

// After newterm, which installs ncurses' handler. Its action is saved before
// ours takes over, so that no resize misses it.
void hookResizeSignal() {
  struct sigaction previous {};
  sigaction(SIGWINCH, nullptr, &previous);
  saveAction(SIGWINCH, previous);
  struct sigaction action {};
  action.sa_sigaction = noteResize;
  // Like ncurses' own: a resize cuts a wait for keys short.
  action.sa_flags = SA_SIGINFO;
  action.sa_mask = previous.sa_mask;
  resizePending = 0;
  sigaction(SIGWINCH, &action, nullptr);
}

void installSignalHandlers() {
  pendingSignal = 0;
  for (const int signal : endSignals) {
    struct sigaction previous {};
    sigaction(signal, nullptr, &previous);
    // An ignored end signal (nohup) stays ignored.
    if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN) {
      continue;
    }
    struct sigaction action {};
    action.sa_handler = noteEndSignal;
    // No SA_RESTART: a signal cuts a wait for keys short.
    action.sa_flags = 0;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, &previous);
    saveAction(signal, previous);
  }
  for (const int signal : crashSignals) {
    struct sigaction action {};
    action.sa_sigaction = handBackAfterCrash;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    sigaction(signal, &action, &previous);
    saveAction(signal, previous);
  }
}

void uninstallSignalHandlers() {
  while (savedActionCount > 0) {
    const SavedAction& saved = savedActions[--savedActionCount];
    sigaction(saved.signal, &saved.action, nullptr);
  }
}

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

// Bytes of our own, after ncurses has written what it holds.
void writeBytes(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

constexpr short hangUpEvents = POLLHUP | POLLERR | POLLNVAL;

constexpr short largestPair = 32767;
// The colours nearly every cell is drawn in, the PC's light grey on blue.
// ncurses ends every update in pair 0 and starts the next one by setting
// the colours again; with these as pair 0 an update that writes only them
// needs no colour change at all.
constexpr ColorPair usualColors{7, 1};
constexpr std::size_t lookCount = 256;
constexpr int colorsPerLook = 16;

}  // namespace

TerminalHost::TerminalHost() {
  if (isatty(STDIN_FILENO) == 0) {
    throw HostError("standard input is not a terminal");
  }
  if (isatty(STDOUT_FILENO) == 0) {
    throw HostError("standard output is not a terminal");
  }
  // Only the character type: the console formats its own numbers.
  std::setlocale(LC_CTYPE, "");
  unicode_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  if (const auto problem = terminalTypeProblem()) {
    throw HostError(*problem);
  }
  if (tcgetattr(STDIN_FILENO, &savedModes_) != 0) {
    throw HostError("the terminal's modes cannot be read");
  }
  crashModes = savedModes_;
  // Before newterm, so that ncurses keeps out of SIGINT and SIGTERM.
  installSignalHandlers();
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    uninstallSignalHandlers();
    throw HostError("the terminal cannot be initialised");
  }
  set_term(screen_);
  hookResizeSignal();
  setUpTerminal();
}

TerminalHost::~TerminalHost() { restore(); }

TerminalHost::Cells TerminalHost::unknownCells() {
  // PC colours go up to 15 only.
  constexpr Cell unknown{0, {0xFF, 0xFF}};
  Cells cells;
  for (auto& row : cells) {
    row.fill(unknown);
  }
  return cells;
}

void TerminalHost::setUpTerminal() {
  leaveAlternateScreen();
  raw();
  noecho();
  nonl();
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
  if (has_colors()) {
    start_color();
    colors_ = COLORS;
    pairs_ = ColorPairs(std::min<int>(COLOR_PAIRS, largestPair));
    // Default colours keep endwin from blanking the terminal's bottom row.
    use_default_colors();
    usualColors_ = terminalColorOf(usualColors.foreground, usualColors.background, colors_);
  }
  curs_set(invisible);
  decoder_ = KeyDecoder(terminfoKeyStrings());
  setShape_ = capability("Ss");
  choosePairZero();
  tooSmall_ = LINES < screenRows || COLS < screenColumns;
  if (tooSmall_) {
    drawNotice();
  }
  prepareCrashReset();
  wrefresh(stdscr);
  useKeyboardProtocol();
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

// Asks on the terminal's own screen, since kitty keeps the protocol's modes
// apart for each screen. Keys typed while the answers come are kept for the
// first collectKeys; answers that come later are swallowed by the decoder.
void TerminalHost::useKeyboardProtocol() {
  std::string queries(askKeyboardProtocol);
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
  while (!decoder_.deviceAttributesReplied() && pendingSignal == 0) {
    const milliseconds left = deadline - now();
    if (left <= milliseconds{0}) {
      break;
    }
    wtimeout(stdscr, static_cast<int>(left.count()));
    const int input = wgetch(stdscr);
    if (input == ERR && hungUp()) {
      break;
    }
    takeInput(input, earlyEvents_);
  }
  // An answer that comes later may not be the terminal's: keys are arriving.
  if (decoder_.deviceAttributesReplied()) {
    startShape_ = decoder_.cursorShape();
  }
  if (decoder_.keyboardFlagsReplied()) {
    writeBytes(pushDisambiguation);
    keyboardProtocolOn_ = true;
    prepareCrashReset();
  }
}

void TerminalHost::present(const Screen& screen, TextCursor cursor) {
  if (restored_) {
    return;
  }
  endOnSignal();
  const std::uint32_t changed = screen.changedRows();
  bool drawn = false;
  for (int row = 1; row <= screenRows; ++row) {
    if ((changed & (1U << (row - 1))) == 0) {
      continue;
    }
    // A written row mostly differs in a cell or two: only the span from the
    // first to the last changed cell is converted and handed to ncurses.
    auto& kept = cells_[static_cast<std::size_t>(row - 1)];
    int first = screenColumns + 1;
    int last = 0;
    for (int column = 1; column <= screenColumns; ++column) {
      const Cell& cell = screen.cell(row, column);
      Cell& shown = kept[static_cast<std::size_t>(column - 1)];
      if (cell != shown) {
        shown = cell;
        first = std::min(first, column);
        last = column;
      }
    }
    if (!tooSmall_ && first <= last) {
      drawCells(row, first, last);
      drawn = true;
    }
  }
  // A write of what the terminal already shows (the same text again) would
  // cost a whole update that sends nothing.
  const bool moved = cursor != cursor_;
  cursor_ = cursor;
  if (tooSmall_) {
    // The way out that the notice gives depends on whether a line is typed.
    if (lineInput() != noticeForLineInput_) {
      drawNotice();
      wrefresh(stdscr);
    }
    return;
  }
  if (!drawn && !moved) {
    return;
  }
  placeCursor();
  wrefresh(stdscr);
  setCursorShape(cursor_.shape);
}

void TerminalHost::collectKeys(std::vector<KeyEvent>& events, milliseconds wait) {
  if (restored_) {
    return;
  }
  endOnSignal();
  events.insert(events.end(), earlyEvents_.begin(), earlyEvents_.end());
  earlyEvents_.clear();
  readArrived(events);
  if (events.empty() && wait > milliseconds{0}) {
    std::optional<milliseconds> limit;
    if (wait != untilInput) {
      limit = wait;
    }
    if (const auto deadline = decoder_.deadline()) {
      const milliseconds left = std::max(*deadline - now(), milliseconds{0});
      limit = std::min(limit.value_or(left), left);
    }
    if (!limit || *limit > milliseconds{0}) {
      if (waitForInput(limit)) {
        resizePending = 0;
        readBytes(events);
      }
      endOnSignal();
      endIfHungUp();
    }
  }
  decoder_.expire(now(), events);
}

// Sleeps until input comes, a resize or an end signal arrives, or `limit`
// has passed (no limit: only those). True when there may be something to
// read, a resize waiting as KEY_RESIZE among it. The signals are held off
// from the look at their flags until the sleep begins, so that one arriving
// in between still cuts the sleep short.
bool TerminalHost::waitForInput(std::optional<milliseconds> limit) {
  sigset_t held;
  sigemptyset(&held);
  for (const int signal : endSignals) {
    sigaddset(&held, signal);
  }
  sigaddset(&held, SIGWINCH);
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &held, &previous);
  bool ready = pendingSignal != 0 || resizePending != 0;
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
  return ready || resizePending != 0;
}

void TerminalHost::beep() {
  if (!restored_) {
    ::beep();
  }
}

void TerminalHost::restore() { handBack(std::nullopt); }

void TerminalHost::restore(Position cursorAt) { handBack(cursorAt); }

void TerminalHost::handBack(std::optional<Position> cursorAt) {
  if (restored_) {
    return;
  }
  restored_ = true;
  crashResetLength = 0;
  if (tooSmall_) {
    // The game's own last screen stays, as much of it as the window holds.
    werase(stdscr);
    for (int row = 1; row <= std::min(LINES, screenRows); ++row) {
      drawCells(row, 1, std::min(COLS, screenColumns));
    }
  }
  curs_set(normal);
  wrefresh(stdscr);
  // endwin leaves the bottom row alone only when pair 0 is the terminal's
  // own colours, and the prompt's line end must come in them.
  usePairZeroAsDefault();
  if (shapeChanged_) {
    putp(startShape().c_str());
  }
  if (keyboardProtocolOn_) {
    writeBytes(popKeyboardProtocol);
  }
  std::fflush(stdout);
  endwin();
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
  uninstallSignalHandlers();
  delscreen(screen_);
  screen_ = nullptr;
}

// Reads through ncurses only when there is something to read: ncurses holds
// no bytes of its own between reads (without keypad mode it reads one byte
// and hands it over), and a resize that an update has taken up waits in its
// queue as KEY_RESIZE. A hung-up terminal ends the program as SIGHUP would.
// The terminal is asked at most once a millisecond: the game writes every few
// microseconds while it works, and a key taken a millisecond late is not felt.
void TerminalHost::readArrived(std::vector<KeyEvent>& events) {
  const milliseconds at = now();
  if (at < nextInputCheck_ && resizePending == 0) {
    return;
  }
  nextInputCheck_ = at + inputCheckInterval;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  const bool ready = poll(&input, 1, 0) > 0;
  if (ready && (input.revents & hangUpEvents) != 0) {
    pendingSignal = SIGHUP;
    endOnSignal();
  }
  if (ready || resizePending != 0) {
    resizePending = 0;
    readBytes(events);
  }
}

// Every byte that has arrived, without waiting.
void TerminalHost::readBytes(std::vector<KeyEvent>& events) {
  wtimeout(stdscr, 0);
  while (takeInput(wgetch(stdscr), events)) {
  }
}

// False when nothing came.
bool TerminalHost::takeInput(int input, std::vector<KeyEvent>& events) {
  if (input == ERR) {
    return false;
  }
  if (input == KEY_RESIZE) {
    resized();
  } else if (input >= 0 && input <= 0xFF) {
    const char byte = static_cast<char>(input);
    decoder_.feed(std::string_view(&byte, 1), now(), events);
  }
  return true;
}

void TerminalHost::endOnSignal() {
  const int signal = pendingSignal;
  if (signal == 0) {
    return;
  }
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

// A terminal that has hung up reads as endless end of input: end as SIGHUP
// would, rather than spin on it.
void TerminalHost::endIfHungUp() {
  if (hungUp()) {
    pendingSignal = SIGHUP;
    endOnSignal();
  }
}

bool TerminalHost::hungUp() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, 0) > 0 && (input.revents & hangUpEvents) != 0;
}

// ncurses has already taken the new size (LINES and COLS).
void TerminalHost::resized() {
  choosePairZero();
  tooSmall_ = LINES < screenRows || COLS < screenColumns;
  prepareCrashReset();
  wclear(stdscr);
  if (tooSmall_) {
    drawNotice();
  } else {
    for (int row = 1; row <= screenRows; ++row) {
      drawCells(row, 1, screenColumns);
    }
    placeCursor();
  }
  wrefresh(stdscr);
}

// Pair 0 shows the usual colours only while the game's screen fills the
// terminal: ncurses takes the cells around it for blanks in pair 0 and would
// clear them in the game's blue. ncurses itself then sends these colours
// whenever it enters pair 0 from another pair, after sgr0, and before it
// clears the screen.
void TerminalHost::choosePairZero() {
  const bool fills = LINES == screenRows && COLS == screenColumns;
  if (colors_ == 0 || fills == usualPairZero_) {
    return;
  }
  if (fills) {
    assume_default_colors(usualColors_.foreground, usualColors_.background);
    usualPairZero_ = true;
    looks_.fill(Look{});
  } else {
    usePairZeroAsDefault();
  }
  // Blanks in pair 0 have changed colour.
  clearok(curscr, TRUE);
}

// Each update ends in pair 0, and ncurses takes the terminal to be there
// still: the terminal gets its own colours from here.
void TerminalHost::usePairZeroAsDefault() {
  if (!usualPairZero_) {
    return;
  }
  use_default_colors();
  putp(capability("op").c_str());
  std::fflush(stdout);
  usualPairZero_ = false;
  looks_.fill(Look{});
}

void TerminalHost::drawCells(int row, int first, int last) {
  std::array<cchar_t, screenColumns> line{};
  const auto& cells = cells_[static_cast<std::size_t>(row - 1)];
  const auto count = static_cast<std::size_t>(last - first + 1);
  for (std::size_t index = 0; index < count; ++index) {
    const Cell& cell = cells[static_cast<std::size_t>(first - 1) + index];
    const wchar_t text[] = {
        unicode_ ? static_cast<wchar_t>(glyphOf(cell.code)) : static_cast<wchar_t>(asciiGlyphOf(cell.code)),
        L'\0'};
    const Look look = lookOf(cell.color);
    setcchar(&line[index], text, look.attributes, look.pair, nullptr);
  }
  mvwadd_wchnstr(stdscr, row - 1, first - 1, line.data(), static_cast<int>(count));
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
      "It needs " + size + ", this one is " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".",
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

void TerminalHost::placeCursor() {
  // A hidden cursor may stay wherever output left it, saving a move after
  // every write.
  leaveok(stdscr, cursor_.shape == CursorShape::hidden ? TRUE : FALSE);
  if (cursor_.shape == CursorShape::hidden) {
    curs_set(invisible);
    return;
  }
  const int row = std::clamp(cursor_.at.row, 1, screenRows);
  const int column = std::clamp(cursor_.at.column, 1, screenColumns);
  wmove(stdscr, row - 1, column - 1);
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
    prepareCrashReset();
  }
}

// The shape the terminal said its cursor had at the start, or else its own
// default: never a shape of our choosing.
std::string TerminalHost::startShape() const {
  return tiparm(setShape_.c_str(), startShape_.value_or(terminalDefaultShape));
}

TerminalHost::Look TerminalHost::lookOf(ColorPair color) {
  const std::size_t index =
      static_cast<std::size_t>((color.foreground % colorsPerLook) * colorsPerLook + color.background % colorsPerLook);
  Look& look = looks_[index % lookCount];
  if (!look.known) {
    const TerminalColor terminal = terminalColorOf(color.foreground, color.background, colors_);
    look.attributes = terminal.bold ? A_BOLD : A_NORMAL;
    const bool usual = usualPairZero_ && terminal.foreground == usualColors_.foreground &&
                       terminal.background == usualColors_.background;
    if (colors_ > 0 && !usual) {
      const ColorPairs::Choice choice = pairs_.pairFor(terminal.foreground, terminal.background);
      if (choice.isNew) {
        init_pair(choice.pair, terminal.foreground, terminal.background);
      }
      look.pair = choice.pair;
    }
    look.known = true;
  }
  return look;
}

// What a crash writes: attributes, colours, cursor, keypad and keyboard
// protocol back to normal, and the cursor below the screen.
void TerminalHost::prepareCrashReset() {
  std::string reset = capability("sgr0") + capability("op") + capability("cnorm") + capability("rmkx");
  if (shapeChanged_) {
    reset += startShape();
  }
  if (keyboardProtocolOn_) {
    reset += popKeyboardProtocol;
  }
  const std::string address = capability("cup");
  if (!address.empty()) {
    reset += tiparm(address.c_str(), std::min(LINES - 1, screenRows), 0);
  }
  if (LINES <= screenRows) {
    reset += "\r\n";
  }
  crashResetLength = 0;
  const std::size_t length = std::min(reset.size(), crashResetCapacity);
  std::memcpy(crashReset, reset.data(), length);
  crashResetLength = static_cast<std::sig_atomic_t>(length);
}

KeyDecoder::Milliseconds TerminalHost::now() const {
  return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start_);
}

}  // namespace sowpits
