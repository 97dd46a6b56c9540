// SPDX-License-Identifier: MIT
#include "wasm/page_output.h"

#include "host/paint/glyphs.h"
#include "host/paint/pc_colors.h"

namespace sowpits {

namespace {

constexpr std::string_view csi = "\x1b[";
constexpr std::string_view hideCursor = "\x1b[?25l";
constexpr std::string_view showCursorNow = "\x1b[?25h";
// DECSCUSR: the PC's cursor blinks; xterm.js has no half block, so its block
// stands for it.
constexpr std::string_view blinkingBlock = "\x1b[1 q";
constexpr std::string_view blinkingUnderline = "\x1b[3 q";
constexpr std::string_view terminalsOwnShape = "\x1b[0 q";

std::string withNumber(int number, std::string_view final) {
  return std::string(csi) + std::to_string(number) + std::string(final);
}

}  // namespace

OutputStrings xtermOutputStrings() {
  OutputStrings strings;
  strings.moveTo = [](int row, int column) {
    return std::string(csi) + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  };
  strings.moveToColumn = [](int column) { return withNumber(column + 1, "G"); };
  strings.moveToRow = [](int row) { return withNumber(row + 1, "d"); };
  strings.moveRight = [](int count) { return withNumber(count, "C"); };
  strings.moveLeft = [](int count) { return withNumber(count, "D"); };
  strings.moveUp = [](int count) { return withNumber(count, "A"); };
  strings.moveDown = [](int count) { return withNumber(count, "B"); };
  strings.right = "\x1b[C";
  strings.left = "\b";
  strings.up = "\x1b[A";
  // xterm's cud1 is a line feed, which xterm.js may take for a line end.
  strings.down = "\x1b[B";
  strings.resetLook = "\x1b[m";
  strings.bold = "\x1b[1m";
  // xterm-256color's setaf and setab.
  strings.foreground = [](int color) {
    return color < 8    ? withNumber(30 + color, "m")
           : color < 16 ? withNumber(90 + color - 8, "m")
                        : withNumber(color, "m").insert(2, "38;5;");
  };
  strings.background = [](int color) {
    return color < 8    ? withNumber(40 + color, "m")
           : color < 16 ? withNumber(100 + color - 8, "m")
                        : withNumber(color, "m").insert(2, "48;5;");
  };
  return strings;
}

PageOutput::PageOutput() : out_(xtermOutputStrings()) {
  for (std::size_t code = 0; code < glyphs_.size(); ++code) {
    glyphs_[code] = utf8Of(glyphOf(static_cast<std::uint8_t>(code)));
  }
}

std::string PageOutput::present(const Screen& screen, TextCursor cursor) {
  std::string bytes;
  if (first_) {
    // A fresh terminal: its cursor hidden until the game shows one, its
    // look and place not known to the cell output yet.
    first_ = false;
    bytes += hideCursor;
    out_.forget();
  }
  shown_.takeChanges(screen, spans_);
  for (const Span& span : spans_) {
    out_.moveTo(span.row, span.first);
    for (int column = span.first; column <= span.last; ++column) {
      const Cell& cell = shown_.cell(span.row, column);
      out_.look(terminalColorOf(cell.color.foreground, cell.color.background, ColorDepth::palette256), true);
      out_.glyph(glyphs_[cell.code]);
    }
  }
  // A hidden cursor too goes to its cell: a screen reader follows it.
  out_.moveTo(cursor.at.row, cursor.at.column);
  bytes += out_.take();
  if (cursor.shape != shape_) {
    if (cursor.shape == CursorShape::hidden) {
      bytes += hideCursor;
    } else {
      bytes += cursor.shape == CursorShape::underline ? blinkingUnderline : blinkingBlock;
      if (shape_ == CursorShape::hidden) bytes += showCursorNow;
    }
    shape_ = cursor.shape;
  }
  return bytes;
}

std::string PageOutput::leave(Position at) {
  out_.moveTo(at.row, at.column);
  std::string bytes = out_.take();
  bytes += "\x1b[m";
  bytes += terminalsOwnShape;
  bytes += showCursorNow;
  out_.forget();
  return bytes;
}

}  // namespace sowpits
