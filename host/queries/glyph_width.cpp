// SPDX-License-Identifier: MIT
#include "host/queries/glyph_width.h"

#include <cwchar>

#include "console/screen.h"
#include "host/paint/glyphs.h"

namespace sowpits {

namespace {

// U+2551, code 186: the board's double line.
constexpr char probeGlyph[] = "\xE2\x95\x91";
constexpr int probeColumn = 1;

}  // namespace

std::string widthProbe(const std::string& askPosition, const std::string& eraseLine) {
  // The leading return puts the glyph in column 1 wherever the cursor stood, which
  // answerGivesOneCell counts on.
  return "\r" + std::string(probeGlyph) + askPosition + "\r" + (eraseLine.empty() ? " \r" : eraseLine);
}

bool localeGivesOneCell() {
  for (int code = 0; code < cellCodes; ++code) {
    // wcwidth gives -1 for a character the locale cannot print, so that fails here just as a width
    // of 2 does.
    if (wcwidth(static_cast<wchar_t>(glyphOf(static_cast<std::uint8_t>(code)))) != 1) {
      return false;
    }
  }
  return true;
}

bool answerGivesOneCell(std::optional<int> answeredColumn) {
  // An answer of 2 passes; 3 means the glyph took two cells.
  return !answeredColumn || *answeredColumn == probeColumn + 1;
}

}  // namespace sowpits
