// SPDX-License-Identifier: MIT
// The too-small notice: the sizes it names, the way out it gives, and its
// paragraphs folded to the window's width.
#include "host/too_small_notice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sowpits {
namespace {

using Lines = std::vector<std::string>;

TEST(TooSmallNotice, LinesForTheStateAndTheSize) {
  struct Case {
    const char* name;
    bool lineInput;
    int columns;
    int rows;
    int width;
    Lines expected;
  };
  const Case cases[] = {
      {"at the board, one row short",
       false,
       80,
       24,
       80,
       {"The terminal is too small for Sowpits.",
        "It needs 80 x 25, this one is 80 x 24.",
        "",
        "Enlarge the window to 80 x 25 or more (most terminals open at 80 x 24, one row",
        "short): the game waits and carries on where it was.",
        "",
        "Esc leaves the game."}},
      {"at a name prompt, narrow",
       true,
       40,
       30,
       40,
       {"The terminal is too small for Sowpits.",
        "It needs 80 x 25, this one is 40 x 30.",
        "",
        "Enlarge the window to 80 x 25 or more",
        "(most terminals open at 80 x 24, one row",
        "short): the game waits and carries on",
        "where it was.",
        "",
        "Ctrl+C leaves the game."}},
      // A fold at the width itself: the space there is dropped, not carried.
      {"folded exactly at a space",
       false,
       22,
       5,
       22,
       {"The terminal is too",
        "small for Sowpits.",
        "It needs 80 x 25, this",
        "one is 22 x 5.",
        "",
        "Enlarge the window to",
        "80 x 25 or more (most",
        "terminals open at 80 x",
        "24, one row short):",
        "the game waits and",
        "carries on where it",
        "was.",
        "",
        "Esc leaves the game."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tooSmallNotice(c.lineInput, c.columns, c.rows, c.width), c.expected);
  }
}

// However narrow the window, no line is wider than it and no character but
// the spaces folded at is lost: a word longer than the width is cut.
TEST(TooSmallNotice, EveryWidthKeepsTheTextWithinIt) {
  auto withoutSpaces = [](const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) {
      for (const char c : line) {
        if (c != ' ') {
          text += c;
        }
      }
    }
    return text;
  };
  const std::string whole = withoutSpaces(tooSmallNotice(false, 10, 10, 1000));
  for (int width = 0; width <= 80; ++width) {
    SCOPED_TRACE("width " + std::to_string(width));
    const Lines lines = tooSmallNotice(false, 10, 10, width);
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), static_cast<std::size_t>(std::max(width, 1))) << line;
      EXPECT_FALSE(line.starts_with(' ')) << line;
    }
    EXPECT_EQ(withoutSpaces(lines), whole);
  }
}

}  // namespace
}  // namespace sowpits
