// SPDX-License-Identifier: MIT
// What the width probe writes and how its answer and the locale choose the
// board's glyphs.
#include "host/queries/glyph_width.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace sowpits {
namespace {

TEST(GlyphWidth, ProbeWritesTheDoubleLineAtColumnOneComesBackAndErasesIt) {
  EXPECT_EQ(widthProbe("\x1b[6n", "\x1b[K"), "\r\xE2\x95\x91\x1b[6n\r\x1b[K");
  EXPECT_EQ(widthProbe("\x1b[6n", ""), "\r\xE2\x95\x91\x1b[6n\r \r") << "without el, a blank over it";
}

TEST(GlyphWidth, AnswerOfTheTerminal) {
  struct Case {
    const char* name;
    std::optional<int> column;
    bool oneCell;
  };
  const Case cases[] = {
      {"no answer keeps the glyphs", std::nullopt, true},
      {"column 2: one cell", 2, true},
      {"column 3: two cells (GNU screen with cjkwidth on)", 3, false},
      {"column 1: the glyph took no cell", 1, false},
      {"anywhere else: not the probe's one cell", 4, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(answerGivesOneCell(c.column), c.oneCell) << c.name;
  }
}

TEST(GlyphWidth, UnicodeLocaleGivesOneCell) {
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  EXPECT_TRUE(localeGivesOneCell());
  // The C locale knows no character beyond ASCII: its width is not 1.
  std::setlocale(LC_CTYPE, "C");
  EXPECT_FALSE(localeGivesOneCell());
  std::setlocale(LC_CTYPE, saved.c_str());
}

}  // namespace
}  // namespace sowpits
