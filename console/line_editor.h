// SPDX-License-Identifier: MIT
// The line being typed at a prompt: its characters, the cursor and the
// insert mode, changed one key at a time, and the rule that turns an accepted
// line into the stored text.
//
// The cursor is an index into the line, 0 to its length. The editor draws
// nothing; it knows the screen column (1 to 80) of the line's first character
// only so that Tab can stop where the screen's tab stops (console/screen.h)
// are.
#pragma once

#include <cstddef>
#include <optional>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text.h"

namespace sowpits {

inline constexpr std::size_t maxLineLength = 255;

enum class EditResult {
  edited,       // the key did its work (perhaps nothing: Left at the start)
  beep,         // the key is refused, or stopped at the length limit
  ignored,      // the key means nothing here
  accepted,     // Enter
  interrupted,  // Ctrl+C or Ctrl+Break
};

class LineEditor {
 public:
  explicit LineEditor(int firstColumn);

  EditResult apply(const Key& key);

  const Text& line() const { return line_; }
  std::size_t cursor() const { return cursor_; }
  bool insertMode() const { return insertMode_; }

 private:
  EditResult applyCharacter(unsigned char code);
  EditResult applyScanCode(unsigned char code);
  bool type(char character);
  EditResult typeTab();

  int firstColumn_;
  Text line_;
  std::size_t cursor_ = 0;
  bool insertMode_ = false;
};

// Letters (those of code page 437's accented and Greek sets included) and
// digits; Ctrl+Left and Ctrl+Right jump between runs of them.
bool isWordCharacter(unsigned char code);

// The text an accepted line stores, or nullopt when the line must be typed
// again. Leading spaces are skipped. A line opening with a double quote keeps
// everything up to the next double quote (or the end) as typed, and only
// spaces may follow; any other line loses its trailing spaces and may hold no
// comma.
std::optional<Text> storedText(const Text& line);

}  // namespace sowpits
