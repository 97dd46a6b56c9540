// SPDX-License-Identifier: MIT
#include "console/line_editor.h"

#include <cassert>

namespace sowpits {

namespace {

constexpr unsigned char firstPrintable = 32;
constexpr unsigned char deleteCode = 127;
constexpr char space = ' ';
constexpr char quote = '"';
constexpr char comma = ',';

// The letters fall into three unbroken runs of scan codes, 10 from altQ, 9 from altA and 7 from
// altZ, so three range tests cover all 26.
bool isAltLetter(unsigned char code) {
  return (code >= scanCode::altQ && code <= scanCode::altQ + 9) ||
         (code >= scanCode::altA && code <= scanCode::altA + 8) ||
         (code >= scanCode::altZ && code <= scanCode::altZ + 6);
}

}  // namespace

bool isWordCharacter(unsigned char code) {
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')) {
    return true;
  }
  // The upper half's letters by their Unicode category: the accented Latin
  // letters (Ç to Ü, ƒ, á to º) and the Greek ones (α to δ, φ, ε).
  return (code >= 128 && code <= 154) || code == 159 || (code >= 160 && code <= 167) || (code >= 224 && code <= 235) ||
         code == 237 || code == 238;
}

LineEditor::LineEditor(int firstColumn) : firstColumn_(firstColumn) {
  // typeTab subtracts 1 from this column and casts to an unsigned type, so a column of 0 would
  // wrap to a huge offset.
  assert(firstColumn >= 1 && firstColumn <= screenColumns);
}

EditResult LineEditor::apply(const Key& key) {
  if (key.size() == 1) {
    return applyCharacter(static_cast<unsigned char>(key[0]));
  }
  // A scan code arrives as a zero byte and then the code. An empty key fails both size tests
  // before a byte is read and ends up ignored.
  if (key.size() == 2 && key[0] == '\0') {
    return applyScanCode(static_cast<unsigned char>(key[1]));
  }
  return EditResult::ignored;
}

EditResult LineEditor::applyCharacter(unsigned char code) {
  switch (static_cast<char>(code)) {
    case keyCode::ctrlC:
      return EditResult::interrupted;
    case keyCode::enter:
      return EditResult::accepted;
    case keyCode::tab:
      return typeTab();
    case keyCode::backspace:
      if (cursor_ > 0) {
        --cursor_;
        line_.erase(cursor_, 1);
      } else if (!line_.empty()) {
        // At the start of the line Backspace takes the first character instead: "AB" with the
        // cursor at 0 becomes "B", and the cursor stays.
        line_.erase(0, 1);
      }
      return EditResult::edited;
    case keyCode::escape:
      line_.clear();
      cursor_ = 0;
      insertMode_ = false;
      return EditResult::edited;
    default:
      break;
  }
  // The code is unsigned, so the upper half, 128 to 255, passes this test and can be typed.
  if (code < firstPrintable || code == deleteCode) {
    return EditResult::ignored;
  }
  return type(static_cast<char>(code)) ? EditResult::edited : EditResult::beep;
}

EditResult LineEditor::applyScanCode(unsigned char code) {
  switch (code) {
    case scanCode::ctrlBreak:
      return EditResult::interrupted;
    case scanCode::insert:
      insertMode_ = !insertMode_;
      // The text is unchanged, but this result makes readLine set the cursor shape again.
      return EditResult::edited;
    case scanCode::del:
      if (cursor_ < line_.size()) {
        line_.erase(cursor_, 1);
      }
      return EditResult::edited;
    case scanCode::up:
    case scanCode::down:
    // A character the line could not hold.
    case scanCode::foreignCharacter:
      return EditResult::beep;
    case scanCode::left:
    case scanCode::right:
    case scanCode::home:
    case scanCode::end:
    case scanCode::ctrlLeft:
    case scanCode::ctrlRight:
    case scanCode::ctrlEnd:
      break;
    default:
      return isAltLetter(code) ? EditResult::beep : EditResult::ignored;
  }

  // Each key that reaches this point ends insert mode, even one that then moves nothing or beeps.
  // Insert, Delete and the refused keys have already returned.
  insertMode_ = false;
  switch (code) {
    case scanCode::left:
      if (cursor_ > 0) {
        --cursor_;
      }
      break;
    case scanCode::right:
      if (cursor_ < line_.size()) {
        // At the end of the line Right types a space, so it can lengthen the line until the limit.
        ++cursor_;
      } else if (!type(space)) {
        return EditResult::beep;
      }
      break;
    case scanCode::home:
      cursor_ = 0;
      break;
    case scanCode::end:
      cursor_ = line_.size();
      break;
    case scanCode::ctrlLeft:
      // First back over separators, then over the word, to stop on its first character. In "AB,
      // CD" the cursor goes from 6 to 4, then to 0.
      while (cursor_ > 0 && !isWordCharacter(static_cast<unsigned char>(line_[cursor_ - 1]))) {
        --cursor_;
      }
      while (cursor_ > 0 && isWordCharacter(static_cast<unsigned char>(line_[cursor_ - 1]))) {
        --cursor_;
      }
      break;
    case scanCode::ctrlRight:
      // The mirror order stops at the start of the next word or at the line's end: in "AB, CD"
      // from 0 to 4, then to 6.
      while (cursor_ < line_.size() && isWordCharacter(static_cast<unsigned char>(line_[cursor_]))) {
        ++cursor_;
      }
      while (cursor_ < line_.size() && !isWordCharacter(static_cast<unsigned char>(line_[cursor_]))) {
        ++cursor_;
      }
      break;
    case scanCode::ctrlEnd:
      line_.erase(cursor_);
      break;
    default:
      break;
  }
  return EditResult::edited;
}

// Puts one character in at the cursor; false when the line is full.
bool LineEditor::type(char character) {
  // Overwriting keeps the length, so it still works in a full line. At the end of the line both
  // modes append.
  if (!insertMode_ && cursor_ < line_.size()) {
    line_[cursor_++] = character;
    return true;
  }
  if (line_.size() >= maxLineLength) {
    return false;
  }
  line_.insert(cursor_++, 1, character);
  return true;
}

// Spaces up to the next tab stop after the cursor's screen column: at least
// one, at most a full stop's width.
EditResult LineEditor::typeTab() {
  constexpr auto width = static_cast<std::size_t>(tabWidth);
  // Taken before the loop, because type moves the cursor. With first column 3 and cursor 0 the
  // offset is 2, so 6 spaces lead to column 9; an offset of 8 gives a full 8.
  const std::size_t offset = static_cast<std::size_t>(firstColumn_ - 1) + cursor_;
  std::size_t spaces = width - offset % width;
  for (; spaces > 0; --spaces) {
    if (!type(space)) {
      return EditResult::beep;
    }
  }
  return EditResult::edited;
}

std::optional<Text> storedText(const Text& line) {
  const std::size_t start = line.find_first_not_of(space);
  if (start == Text::npos) {
    // A blank line is accepted as empty text, not refused.
    return Text{};
  }
  if (line[start] == quote) {
    const std::size_t close = line.find(quote, start + 1);
    if (close == Text::npos) {
      return line.substr(start + 1);
    }
    // When the closing quote is the last character the search starts at the line's length and
    // finds nothing, so the line passes.
    if (line.find_first_not_of(space, close + 1) != Text::npos) {
      return std::nullopt;
    }
    return line.substr(start + 1, close - start - 1);
  }
  // Always found, since the character at start is not a space.
  const std::size_t last = line.find_last_not_of(space);
  Text text = line.substr(start, last - start + 1);
  if (text.find(comma) != Text::npos) {
    return std::nullopt;
  }
  return text;
}

}  // namespace sowpits
