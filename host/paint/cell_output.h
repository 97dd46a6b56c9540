// SPDX-License-Identifier: MIT
// The bytes that put cells on the terminal: cursor moves, looks and glyphs,
// built from the terminal's own strings, with the cursor and the look the
// terminal shows kept track of so that nothing is sent twice. Plain code:
// the strings come from terminfo in the host and are written by hand in
// tests.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/paint/pc_colors.h"

namespace sowpits {

// Rows and columns from 0, as terminfo counts them; an empty function or
// string is a capability the terminal lacks.
// The moves leave out any string with a line feed where the terminal's
// output modes turn it into a line end.
struct OutputStrings {
  std::function<std::string(int row, int column)> moveTo;  // cup
  std::function<std::string(int column)> moveToColumn;     // hpa
  std::function<std::string(int row)> moveToRow;           // vpa
  std::function<std::string(int count)> moveRight;         // cuf
  std::function<std::string(int count)> moveLeft;          // cub
  std::function<std::string(int count)> moveUp;            // cuu
  std::function<std::string(int count)> moveDown;          // cud
  std::string right;                                       // cuf1
  std::string left;                                        // cub1
  std::string up;                                          // cuu1
  std::string down;                                        // cud1
  std::string resetLook;                                   // sgr0
  std::string bold;
  std::function<std::string(int color)> foreground;  // setaf
  std::function<std::string(int color)> background;  // setab
};

// Every move the game's screen can need is made once, at the start: filling
// a string in costs more than the write it goes into.
class CellOutput {
 public:
  explicit CellOutput(const OutputStrings& strings);

  // Where the cursor stands and what look is set are no longer known (some
  // other code wrote to the terminal).
  void forget();

  // Rows and columns from 1; 0 while not known.
  int row() const { return row_; }
  int column() const { return column_; }
  bool cursorAt(int row, int column) const { return row_ == row && column_ == column; }
  void moveTo(int row, int column);
  // What the shortest move there costs.
  std::size_t moveCost(int row, int column) const { return cursorAt(row, column) ? 0 : bestMove(row, column).size(); }
  void look(const TerminalColor& color, bool colored);
  bool showsLook(const TerminalColor& color, bool colored) const;
  // One cell's glyph, in the look set, at the cursor.
  void glyph(std::string_view bytes);

  const std::string& bytes() const { return bytes_; }
  // The bytes so far, the buffer emptied: for a host that sends them on
  // itself, as the tests read them.
  std::string take();
  void clear() { bytes_.clear(); }

 private:
  struct Move {
    std::string_view along;  // the column, or the whole move
    std::string_view across;
    std::size_t size() const { return along.size() + across.size(); }
  };
  using Table = std::vector<std::string>;

  Move bestMove(int row, int column) const;
  std::string_view rowMove(int to) const;
  std::string_view columnMove(int from, int to) const;
  std::string_view address(int row, int column) const;

  Table addresses_;  // cup for every cell, row by row
  Table toColumn_;   // hpa, vpa
  Table toRow_;
  // By count: the shortest of the relative move and its one-step form
  // repeated; empty where the terminal has neither.
  Table right_;
  Table left_;
  Table up_;
  Table down_;
  std::string resetLook_;
  std::string boldLook_;
  // Colours run to 2^24 in direct colour: made when needed.
  std::function<std::string(int)> foreground_;
  std::function<std::string(int)> background_;
  std::string bytes_;
  int row_ = 0;  // 0: not known
  int column_ = 0;
  bool lookKnown_ = false;
  bool bold_ = false;
  int shownForeground_ = -1;  // -1: the terminal's own
  int shownBackground_ = -1;
};

// A code point in UTF-8.
std::string utf8Of(char32_t character);

}  // namespace sowpits
