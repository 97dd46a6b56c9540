// SPDX-License-Identifier: MIT
#include "host/tty/presenter.h"

// ncurses defines many of its functions as macros too; the explicit window
// forms are used instead.
#define NCURSES_NOMACROS
#include <curses.h>

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <unordered_map>

#include "host/paint/too_small_notice.h"
#include "host/session/terminfo.h"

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

// Whether a line feed only moves down: ncurses' nonl() turns off the
// output's line ends, but the terminal's modes decide.
bool lineFeedMovesDown() {
  termios modes{};
  return tcgetattr(STDOUT_FILENO, &modes) == 0 && ((modes.c_oflag & OPOST) == 0 || (modes.c_oflag & ONLCR) == 0);
}

bool usable(const std::string& move) { return move.find('\n') == std::string::npos || lineFeedMovesDown(); }

// A capability with a number, each string made once: filling one in is
// costly beside a write. Nothing where the terminal cannot use it.
std::function<std::string(int)> withNumber(const char* name) {
  std::string format = capability(name);
  if (format.empty() || !usable(format)) {
    return {};
  }
  auto made = std::make_shared<std::unordered_map<int, std::string>>();
  return [format, made](int number) {
    auto [entry, isNew] = made->try_emplace(number);
    if (isNew) {
      entry->second = sendable(tiparm(format.c_str(), number));
    }
    return entry->second;
  };
}

std::string move(const char* name) {
  const std::string move = capability(name);
  return usable(move) ? sendable(move) : "";
}

OutputStrings terminalStrings() {
  OutputStrings strings;
  const std::string address = capability("cup");
  strings.moveTo = [address](int row, int column) { return sendable(tiparm(address.c_str(), row, column)); };
  strings.moveToColumn = withNumber("hpa");
  strings.moveToRow = withNumber("vpa");
  strings.moveRight = withNumber("cuf");
  strings.moveLeft = withNumber("cub");
  strings.moveUp = withNumber("cuu");
  strings.moveDown = withNumber("cud");
  strings.right = move("cuf1");
  strings.left = move("cub1");
  strings.up = move("cuu1");
  strings.down = move("cud1");
  strings.resetLook = sendable(capability("sgr0"));
  strings.bold = sendable(capability("bold"));
  strings.foreground = withNumber("setaf");
  strings.background = withNumber("setab");
  return strings;
}

// All of it, however the terminal takes it in.
void writeAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno != EINTR && errno != EAGAIN) {
      return;
    }
  }
}

}  // namespace

Presenter::Presenter(TerminalSession& session)
    : session_(session), output_(terminalStrings()), setShape_(capability("Ss")) {}

void Presenter::colorsStarted() {
  output_ = CellOutput(terminalStrings());
  if (const auto depth = session_.colorDepth()) {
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
  outputAt_ = screen.position();
  // Behind the notice the game's screen is not there to end on.
  session_.outputAt(tooSmall_ ? std::nullopt : outputAt_);
  const bool drawn = painter_.paint(screen, !tooSmall_, output_);
  const bool shapeChanged = cursor.shape != cursor_.shape;
  cursor_ = cursor;
  if (tooSmall_) {
    // The way out that the notice gives depends on where the game stands.
    if (leaveBy() != noticeFor_) {
      drawNotice();
      refresh();
    }
    return;
  }
  if (cursor_.shape != CursorShape::hidden) {
    moveToCursor();
  }
  if (drawn || !output_.bytes().empty()) {
    write();
  }
  if (shapeChanged) {
    showCursor();
    setCursorShape(cursor_.shape);
  }
}

void Presenter::park() {
  if (tooSmall_ || cursor_.shape != CursorShape::hidden) {
    return;
  }
  moveToCursor();
  if (!output_.bytes().empty()) {
    write();
  }
}

// The output position's column 81 is the last column's cell.
void Presenter::moveToCursor() {
  painter_.moveTo(output_, std::clamp(cursor_.at.row, 1, screenRows), std::clamp(cursor_.at.column, 1, screenColumns));
}

void Presenter::write() {
  session_.signals().writing(true);
  writeAll(output_.bytes());
  session_.signals().writing(false);
  output_.clear();
  outputSinceRefresh_ = true;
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
  session_.outputAt(tooSmall_ ? std::nullopt : outputAt_);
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
  refresh();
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

// Until a break, a shown cursor is the console's line input at work.
LeaveBy Presenter::leaveBy() const {
  if (anyKeyEnds_) {
    return LeaveBy::anyKey;
  }
  return cursor_.shape != CursorShape::hidden ? LeaveBy::ctrlC : LeaveBy::esc;
}

void Presenter::anyKeyEnds() {
  anyKeyEnds_ = true;
  if (tooSmall_ && noticeFor_ != LeaveBy::anyKey) {
    drawNotice();
    refresh();
  }
}

// The notice, as the window holds it.
void Presenter::drawNotice() {
  noticeFor_ = leaveBy();
  curs_set(invisible);
  wattrset(stdscr, A_NORMAL);
  werase(stdscr);
  int row = 0;
  for (const std::string& line : tooSmallNotice(noticeFor_, session_.columns(), session_.rows(), COLS, LINES)) {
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
  showCursor();
}

void Presenter::showCursor() {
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
  writeAll(sendable(tiparm(setShape_.c_str(), shape == CursorShape::halfBlock ? blinkingBlock : blinkingUnderline)));
  shownShape_ = shape;
  if (!session_.has(TerminalChange::cursorShape)) {
    session_.changed(TerminalChange::cursorShape,
                     sendable(tiparm(setShape_.c_str(), startShape_.value_or(terminalDefaultShape))));
  }
}

// What this wrote itself ncurses has not seen: the game's screen is given to
// it as the terminal shows it, so that whatever ncurses takes the terminal
// to show, what it sends leaves the same; the terminal is left as ncurses
// expects to find it, in pair 0's look with the cursor where ncurses last
// put it.
void Presenter::refresh() {
  if (outputSinceRefresh_) {
    if (!tooSmall_) {
      painter_.paintAll(screenRows, screenColumns);
    }
    output_.forget();
    const std::optional<TerminalColor> zero = painter_.pairZeroColors();
    output_.look(zero.value_or(TerminalColor{}), zero.has_value());
    output_.moveTo(getcury(curscr) + 1, getcurx(curscr) + 1);
    write();
    outputSinceRefresh_ = false;
  }
  session_.signals().writing(true);
  wrefresh(stdscr);
  session_.signals().writing(false);
  output_.forget();
}

}  // namespace sowpits
