// SPDX-License-Identifier: MIT
// The console's line prompt, readLine: the prompt and "? ", the echo of the
// line as the line editor changes it, and what Enter, a line to be typed again
// ("Redo from start") and Break leave on the screen.
//
// The echo starts at the output position after "? " and follows the screen's
// rules: 80 characters a row, the next row at column 1, and rows 1 to 24
// scrolling up when a line would run past row 24, its start moving with them.
#include <algorithm>
#include <chrono>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/line_editor.h"
#include "console/program_end.h"

namespace sowpits {

namespace {

constexpr std::string_view promptEnd = "? ";
constexpr std::string_view redoMessage = "Redo from start";
constexpr std::string_view breakMessage = "*Break*";
constexpr std::string_view breakPrompt = "Hit any key to return to system";
constexpr char blank = ' ';

// Where the line's characters stand. Character i lies (start column - 1 + i)
// cells on from column 1 of the start row, so a start at column 81 (after a
// write into column 80) puts the first character on the next row.
class LineEcho {
 public:
  explicit LineEcho(Screen& screen)
      : screen_(screen),
        startOffset_(static_cast<std::size_t>(screen.position().column - 1)),
        rows_{screen.position().row} {}

  // The screen column of the line's first character.
  int firstColumn() const { return columnOf(0); }

  // Draws the line, blanks the cells a longer line used to hold, and makes
  // sure the cursor's cell is on the screen.
  void show(const Text& line, std::size_t cursor) {
    const std::size_t last = std::max(cursor, line.empty() ? 0 : line.size() - 1);
    reachRow(rowIndexOf(last));
    for (std::size_t i = 0; i < std::max(drawn_, line.size()); ++i) {
      const Position cell = cellOf(i);
      // Unreachable while a line is at most five rows, but a cell scrolled
      // off the top has nowhere to go.
      if (cell.row < 1) {
        continue;
      }
      screen_.setPosition(cell.row, cell.column);
      screen_.printCode(i < line.size() ? static_cast<unsigned char>(line[i]) : blank, false);
    }
    drawn_ = line.size();
  }

  Position cellOf(std::size_t index) const { return {rows_[rowIndexOf(index)], columnOf(index)}; }

  // The output position just after the line's last character, column 81
  // when that character is in column 80.
  Position endOf(const Text& line) const {
    if (line.empty()) {
      return {rows_.front(), static_cast<int>(startOffset_) + 1};
    }
    const Position last = cellOf(line.size() - 1);
    return {last.row, last.column + 1};
  }

 private:
  static constexpr auto rowLength = static_cast<std::size_t>(screenColumns);

  std::size_t rowIndexOf(std::size_t index) const { return (startOffset_ + index) / rowLength; }
  int columnOf(std::size_t index) const { return static_cast<int>((startOffset_ + index) % rowLength) + 1; }

  // Takes the line on to further rows; past row 24 (or from row 25, which
  // stays) the scrolling rows move up, and the line's rows with them.
  void reachRow(std::size_t rowIndex) {
    while (rows_.size() <= rowIndex) {
      if (rows_.back() < scrollingRows) {
        rows_.push_back(rows_.back() + 1);
        continue;
      }
      screen_.setPosition(scrollingRows, 1);
      screen_.lineEnd();
      for (int& row : rows_) {
        if (row <= scrollingRows) {
          --row;
        }
      }
      rows_.push_back(scrollingRows);
    }
  }

  Screen& screen_;
  std::size_t startOffset_;
  std::vector<int> rows_;  // the screen row of each row the line reaches
  std::size_t drawn_ = 0;
};

}  // namespace

Text Console::readLine(std::string_view prompt) {
  checkEscapeTrap();
  for (;;) {
    screen_.printText(prompt, false);
    screen_.printText(promptEnd, false);
    LineEcho echo(screen_);
    LineEditor editor(echo.firstColumn());
    EditResult result = EditResult::edited;
    bool changed = true;
    while (result != EditResult::accepted && result != EditResult::interrupted) {
      if (changed) {
        echo.show(editor.line(), editor.cursor());
        cursor_ = {editor.insertMode() ? CursorShape::halfBlock : CursorShape::underline, echo.cellOf(editor.cursor())};
      }
      // A refused key may still have done part of its work (Tab at the
      // length limit); one that changed nothing needs no redraw, which keeps
      // a long paste into a full line cheap.
      const std::size_t length = editor.line().size();
      const std::size_t cursor = editor.cursor();
      const bool insertMode = editor.insertMode();
      result = editor.apply(waitForKey());
      if (result == EditResult::beep) {
        terminal_.beep();
      }
      changed = result == EditResult::edited || editor.line().size() != length || editor.cursor() != cursor ||
                editor.insertMode() != insertMode;
    }
    cursor_ = TextCursor{};
    const Position end = echo.endOf(editor.line());

    if (result == EditResult::interrupted) {
      if (end.column <= screenColumns) {
        screen_.setPosition(end.row, end.column);
      } else {
        // Column 81: the message's first character would take the line end.
        screen_.setPosition(end.row, 1);
        screen_.lineEnd();
      }
      screen_.printText(breakMessage, true);
      screen_.printText(breakPrompt, false);
      terminal_.anyKeyEnds();
      present();
      waitForAnyKeyEvent();
      // The shell's prompt comes on the next row. The message's line end
      // left the prompt in the scrolling rows, so that row is on the screen
      // and no line end that could scroll it is needed.
      screen_.setPosition(screen_.position().row + 1, 1);
      throw ProgramEnd{breakStatus};
    }

    // A line end goes to the next row from any column of the line's last row.
    screen_.setPosition(end.row, 1);
    screen_.lineEnd();
    if (std::optional<Text> stored = storedText(editor.line())) {
      present();
      takeKeys(std::chrono::milliseconds{0});
      return *std::move(stored);
    }
    screen_.lineEnd();
    screen_.printText(redoMessage, true);
  }
}

void Console::waitForAnyKeyEvent() {
  // Keys already queued were typed after the break key.
  while (!keys_.empty()) {
    if (!clickedCell(keys_.pop())) {
      return;
    }
  }
  const auto ends = [](const KeyEvent& event) {
    return event.kind == KeyEvent::Kind::escape || !clickedCell(event.key);
  };
  do {
    arrived_.clear();
    terminal_.collectKeys(arrived_, Terminal::untilInput, keys_.room());
  } while (std::none_of(arrived_.begin(), arrived_.end(), ends));
}

}  // namespace sowpits
