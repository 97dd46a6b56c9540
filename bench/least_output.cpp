// SPDX-License-Identifier: MIT
#include "bench/least_output.h"

#include <algorithm>

#include "host/paint/glyphs.h"

namespace sowpits::bench {

namespace {

constexpr int none = TerminalCosts::none;

// Must agree with appendUtf8 on the size of every character, since runs are priced by this and
// recorded by that. U+00E9 takes 2 bytes and U+2588 takes 3.
int utf8Length(char32_t character) {
  if (character < 0x80) {
    return 1;
  }
  if (character < 0x800) {
    return 2;
  }
  return character < 0x10000 ? 3 : 4;
}

// The lead byte carries the highest bits and each following byte the next six: U+2588 becomes E2
// 96 88.
void appendUtf8(std::string& text, char32_t character) {
  const auto byte = [](char32_t value) { return static_cast<char>(static_cast<unsigned char>(value)); };
  if (character < 0x80) {
    text.push_back(byte(character));
  } else if (character < 0x800) {
    text.push_back(byte(0xC0 | (character >> 6)));
    text.push_back(byte(0x80 | (character & 0x3F)));
  } else if (character < 0x10000) {
    text.push_back(byte(0xE0 | (character >> 12)));
    text.push_back(byte(0x80 | ((character >> 6) & 0x3F)));
    text.push_back(byte(0x80 | (character & 0x3F)));
  } else {
    text.push_back(byte(0xF0 | (character >> 18)));
    text.push_back(byte(0x80 | ((character >> 12) & 0x3F)));
    text.push_back(byte(0x80 | ((character >> 6) & 0x3F)));
    text.push_back(byte(0x80 | (character & 0x3F)));
  }
}

char32_t glyph(const Cell& cell) { return glyphOf(cell.code); }
// Judged by the glyph, not the code, so a code other than 32 that is drawn as a space is blank
// too.
bool blank(const Cell& cell) { return glyph(cell) == U' '; }

// Turns a row or column counted from 1 into an array index, while count() below leaves its number
// alone: the cost tables are indexed by the length or the position itself.
std::size_t at(int rowOrColumn) { return static_cast<std::size_t>(rowOrColumn - 1); }
std::size_t count(int n) { return static_cast<std::size_t>(n); }

enum class Fill { glyphs, eraseCharacters, eraseToLineEnd };

}  // namespace

long long LeastOutput::present(const Screen& screen, std::string& glyphs) {
  bool allBlank = true;
  for (int row = 1; row <= screenRows && allBlank; ++row) {
    for (int column = 1; column <= screenColumns && allBlank; ++column) {
      const Cell& cell = screen.cell(row, column);
      // A clear leaves one colour everywhere, so every cell must share the colour of the top left
      // one.
      allBlank = blank(cell) && cell.color == screen.cell(1, 1).color;
    }
  }
  if (allBlank && costs_.backColorErase && costs_.clearScreen < none) {
    // writeRuns changes the state it is given, so the trial runs on a copy, with no glyphs
    // recorded. A tie goes to the runs, and a screen that is already blank costs 0 that way and is
    // never cleared.
    State scratch = state_;
    const long long byRuns = writeRuns(screen, scratch, nullptr);
    if (byRuns > costs_.clearScreen) {
      for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
          state_.shown[at(row)][at(column)] = screen.cell(row, column);
        }
      }
      state_.cursor = Cursor{true, true, 1, 1};
      return costs_.clearScreen;
    }
  }
  return writeRuns(screen, state_, &glyphs);
}

// Prices the changed runs in writing order and moves `state` along with them, because the next
// cursor move depends on where the last run left the cursor and on what the cells now show.
// `glyphs` may be null when only the price is wanted.
long long LeastOutput::writeRuns(const Screen& screen, State& state, std::string* glyphs) const {
  long long total = 0;
  for (int row = 1; row <= screenRows; ++row) {
    auto& shown = state.shown[at(row)];
    int column = 1;
    while (column <= screenColumns) {
      if (screen.cell(row, column) == shown[at(column)]) {
        ++column;
        continue;
      }
      const int first = column;
      const ColorPair color = screen.cell(row, first).color;
      int last = first;
      // One unchanged cell ends the run. The next run then pays for its own move, which may turn
      // out to be a rewrite of that cell.
      while (last < screenColumns && screen.cell(row, last + 1) != shown[at(last + 1)] &&
             screen.cell(row, last + 1).color == color) {
        ++last;
      }
      total += moveCost(state, row, first, color);
      // Runs of one glyph may go by the terminal's repeat string.
      long long cost = 0;
      bool allBlank = true;
      for (int start = first; start <= last;) {
        int end = start;
        while (end < last && glyph(screen.cell(row, end + 1)) == glyph(screen.cell(row, start))) {
          ++end;
        }
        const int repeats = end - start + 1;
        const int length = utf8Length(glyph(screen.cell(row, start)));
        // Ten one-byte glyphs cost 10 written out, but 1 + 4 = 5 if the tail for ten takes 4
        // bytes.
        const int repeated = repeats >= 2 ? length + costs_.repeatTail[count(repeats)] : none;
        cost += std::min(repeats * length, repeated);
        allBlank = allBlank && blank(screen.cell(row, start));
        start = end + 1;
      }
      Fill fill = Fill::glyphs;
      if (allBlank && costs_.backColorErase) {
        if (costs_.eraseCharacters[count(last - first + 1)] < cost) {
          cost = costs_.eraseCharacters[count(last - first + 1)];
          fill = Fill::eraseCharacters;
        }
        // Looks past `last` at unchanged cells as well, since the erase would wipe them too.
        bool blankToLineEnd = true;
        for (int c = first; c <= screenColumns && blankToLineEnd; ++c) {
          blankToLineEnd = blank(screen.cell(row, c)) && screen.cell(row, c).color == color;
        }
        if (blankToLineEnd && costs_.clearToLineEnd < cost) {
          cost = costs_.clearToLineEnd;
          fill = Fill::eraseToLineEnd;
        }
      }
      total += cost;
      // An erase to the line's end also settles later changed cells of the row. With a run at 10
      // to 12 and blanks up to 80, all of 10 to 80 is now shown and the scan of this row stops.
      const int updatedTo = fill == Fill::eraseToLineEnd ? screenColumns : last;
      for (int c = first; c <= updatedTo; ++c) {
        shown[at(c)] = screen.cell(row, c);
        if (glyphs != nullptr && fill == Fill::glyphs && !blank(shown[at(c)])) {
          appendUtf8(*glyphs, glyph(shown[at(c)]));
        }
      }
      if (fill != Fill::glyphs) {
        // An erase does not move the cursor, so it stays at the run's first cell.
        state.cursor = Cursor{true, true, row, first};
      } else if (last < screenColumns) {
        state.cursor = Cursor{true, true, row, last + 1};
      } else {
        // Written into the last column: the terminal may hold the cursor
        // there or at the start of the next row.
        state.cursor = Cursor{true, false, row, screenColumns};
      }
      column = updatedTo + 1;
    }
  }
  return total;
}

// Takes the least of the absolute and relative routes. A route that starts from the present row or
// column is tried only while that one is known; after a write into the last column, only the row
// is.
int LeastOutput::moveCost(const State& state, int row, int column, ColorPair color) const {
  const Cursor& cursor = state.cursor;
  if (cursor.rowKnown && cursor.columnKnown && cursor.row == row && cursor.column == column) {
    return 0;
  }
  // The way from column 1, shared by the routes that pass through home or a carriage return.
  const int fromStart = horizontalCost(state, row, 1, column, color);
  int best = costs_.cursorAddress[count(row)][count(column)];
  best = std::min(best, costs_.home + verticalCost(1, row) + fromStart);
  best = std::min(best, costs_.toRow[count(row)] + costs_.toColumn[count(column)]);
  best = std::min(best, costs_.toRow[count(row)] + costs_.carriageReturn + fromStart);
  if (cursor.rowKnown) {
    const int vertical = verticalCost(cursor.row, row);
    best = std::min(best, costs_.carriageReturn + vertical + fromStart);
    best = std::min(best, vertical + costs_.toColumn[count(column)]);
    if (cursor.columnKnown) {
      best = std::min(best, vertical + horizontalCost(state, row, cursor.column, column, color));
    }
  }
  if (cursor.columnKnown) {
    best = std::min(best, costs_.toRow[count(row)] + horizontalCost(state, row, cursor.column, column, color));
  }
  return best;
}

// Single steps against one counted move: three rows down cost min(3 * 1, 4) = 3 if a step takes 1
// byte and the counted move 4.
int LeastOutput::verticalCost(int from, int to) const {
  if (from == to) {
    return 0;
  }
  if (to > from) {
    const int n = to - from;
    return std::min(n * costs_.down1, costs_.down[count(n)]);
  }
  const int n = from - to;
  return std::min(n * costs_.up1, costs_.up[count(n)]);
}

// `row` is the row the cursor is on once any vertical move is done, as the cells rewritten are
// those shown there.
int LeastOutput::horizontalCost(const State& state, int row, int from, int to, ColorPair color) const {
  if (from == to) {
    return 0;
  }
  if (to < from) {
    const int n = from - to;
    return std::min(n * costs_.left1, costs_.left[count(n)]);
  }
  const int n = to - from;
  int best = std::min(n * costs_.right1, costs_.right[count(n)]);
  // Writing again what the cells already show moves the cursor too.
  int rewrite = 0;
  const auto& shown = state.shown[at(row)];
  // Stops before `to`, which the run itself writes, and gives up once rewriting is no cheaper. A
  // cell of another colour rules it out, as its colour would change. Passing three ASCII cells
  // costs 3, which beats a counted move of 4.
  for (int column = from; column < to && rewrite < best; ++column) {
    const Cell& cell = shown[at(column)];
    rewrite = cell.color == color ? rewrite + utf8Length(glyph(cell)) : none;
  }
  return std::min(best, rewrite);
}

}  // namespace sowpits::bench
