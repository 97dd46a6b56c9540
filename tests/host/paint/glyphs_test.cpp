// SPDX-License-Identifier: MIT
// The code page 437 glyph table, its way back for typed characters, the ASCII
// look-alikes, and the terminal colour pairs they are drawn in.
#include "host/paint/glyphs.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <cwchar>
#include <string>

#include "host/paint/color_pairs.h"

namespace sowpits {
namespace {

std::string hex(char32_t character) {
  // Room enough for any value: "U+", at most eight hex digits and the closing zero make 11
  // characters.
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
  return text;
}

TEST(Glyphs, NamedCodesShowTheirGlyphs) {
  struct Case {
    const char* name;
    std::uint8_t code;
    char32_t glyph;
  };
  const Case cases[] = {
      {"up arrow", 24, U'\u2191'},    {"down arrow", 25, U'\u2193'},  {"double vertical", 186, U'\u2551'},
      {"zero is a blank", 0, U' '},   {"255 is a blank", 255, U' '},  {"house", 127, U'\u2302'},
      {"smiling face", 1, U'\u263A'}, {"full block", 219, U'\u2588'}, {"right arrow", 26, U'\u2192'},
      {"letter", 'A', U'A'},          {"space", ' ', U' '},           {"e acute", 130, U'\u00E9'},
  };
  for (const Case& c : cases) {
    // The code is widened to int because a stream would print a std::uint8_t as a character.
    EXPECT_EQ(glyphOf(c.code), c.glyph) << c.name << ": code " << int{c.code} << " expected " << hex(c.glyph) << " got "
                                        << hex(glyphOf(c.code));
  }
}

// glibc's IBM437 converter knows the upper half (it takes 0 to 31 and 127
// as controls, so only 128 to 254 can be checked against it).
TEST(Glyphs, UpperHalfMatchesTheSystemConverter) {
  // The byte order is named so that the converter writes no byte order mark, which would take up
  // the four bytes meant for the character.
  iconv_t converter = iconv_open("UTF-32LE", "IBM437");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    GTEST_SKIP() << "the C library has no IBM437 converter";
  }
  for (int code = 128; code <= 254; ++code) {
    char in = static_cast<char>(code);
    std::array<unsigned char, 4> out{};
    // iconv moves both pointers and lowers both counts as it converts, so they are set up afresh
    // for each code.
    char* inPointer = &in;
    char* outPointer = reinterpret_cast<char*>(out.data());
    std::size_t inLeft = 1;
    std::size_t outLeft = out.size();
    ASSERT_NE(iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft), static_cast<std::size_t>(-1))
        << "code " << code;
    // The lowest byte comes first: code 130 arrives as E9 00 00 00 and makes U+00E9. The fourth
    // byte can be left out because Unicode ends at U+10FFFF.
    const char32_t expected = static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16));
    EXPECT_EQ(glyphOf(static_cast<std::uint8_t>(code)), expected)
        << "code " << code << " expected " << hex(expected) << " got " << hex(glyphOf(static_cast<std::uint8_t>(code)));
  }
  iconv_close(converter);
}

// No code may reach the terminal as a control, and none may take two cells.
TEST(Glyphs, EveryGlyphIsOnePrintableCell) {
  // wcwidth goes by the current locale and knows few characters beyond ASCII in the plain "C" one.
  // Where C.UTF-8 is not installed the width check is left out, and the others still run.
  const bool wideLocale = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  for (int code = 0; code < 256; ++code) {
    const char32_t glyph = glyphOf(static_cast<std::uint8_t>(code));
    EXPECT_FALSE(glyph < U' ' || (glyph >= U'\x7f' && glyph <= U'\x9f')) << "code " << code << " is a control";
    if (wideLocale) {
      EXPECT_EQ(wcwidth(static_cast<wchar_t>(glyph)), 1) << "code " << code << " " << hex(glyph);
    }
    const char ascii = asciiGlyphOf(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(ascii >= ' ' && ascii <= '~') << "code " << code << " look-alike " << int{ascii};
    if (code >= ' ' && code < 127) {
      EXPECT_EQ(ascii, static_cast<char>(code)) << "printable ASCII stands for itself";
    }
  }
  // The locale belongs to the whole process, so it goes back to the one a C program starts in
  // before other tests run.
  std::setlocale(LC_CTYPE, "C");
}

TEST(Glyphs, AsciiLookAlikes) {
  const std::pair<std::uint8_t, char> cases[] = {
      {24, '^'},  {25, 'v'},  {186, '|'}, {205, '='}, {196, '-'}, {201, '+'},
      {219, '#'}, {130, 'e'}, {154, 'U'}, {0, ' '},   {255, ' '}, {127, '^'},
  };
  for (const auto& [code, expected] : cases) {
    EXPECT_EQ(asciiGlyphOf(code), expected) << "code " << int{code};
  }
}

TEST(Glyphs, TypedCharactersEnterTheirCodes) {
  struct Case {
    const char* name;
    char32_t character;
    // Empty where typing the character enters nothing. This is no plain inverse of glyphOf: code
    // 24 shows the up arrow, yet the arrow leads to no code, and 255 shows a blank but is reached
    // from the no-break space.
    std::optional<std::uint8_t> code;
  };
  const Case cases[] = {
      {"e acute", U'\u00E9', 130},
      {"u diaeresis", U'\u00FC', 129},
      {"n tilde", U'\u00F1', 164},
      {"pound", U'\u00A3', 156},
      {"one half", U'\u00BD', 171},
      {"letter", U'q', 'q'},
      {"space, not the blank of 0 or 255", U' ', ' '},
      {"no-break space", U'\u00A0', 255},
      {"house", U'\u2302', 127},
      {"euro is not in the code page", U'\u20AC', std::nullopt},
      {"emoji", U'\U0001F600', std::nullopt},
      {"a control code's glyph would act as Enter", U'\u266A', std::nullopt},
      {"up arrow's glyph", U'\u2191', std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(typedCode(c.character), c.code) << c.name << " " << hex(c.character);
  }
}

// A glyph listed twice would send a typed character to the wrong code.
TEST(Glyphs, EveryPrintableGlyphLeadsBackToItsCode) {
  // The ends are chosen: 255 shows the same blank as 32, and a typed space leads to 32, while
  // codes below 32 show glyphs that typing does not enter.
  for (int code = 32; code <= 254; ++code) {
    EXPECT_EQ(typedCode(glyphOf(static_cast<std::uint8_t>(code))), code) << "code " << code;
  }
}

TEST(Colors, PairsAreNumberedAsFirstNeeded) {
  ColorPairs pairs(64);
  EXPECT_EQ(pairs.pairFor(7, 4).pair, 1);
  // This takes pair 2, so the repeat of 7 on 4 below shows that a known combination keeps its
  // number after others were added.
  EXPECT_TRUE(pairs.pairFor(0, 4).isNew);
  const ColorPairs::Choice again = pairs.pairFor(7, 4);
  EXPECT_EQ(again.pair, 1);
  EXPECT_FALSE(again.isNew);
}

// Pair 0 is the terminal's default and cannot be defined, so an 8-colour
// terminal has 63 pairs for 64 combinations.
TEST(Colors, FullTableFallsBackToTheSameBackground) {
  ColorPairs pairs(64);
  int defined = 0;
  for (short background = 0; background < 8; ++background) {
    for (short foreground = 0; foreground < 8; ++foreground) {
      // Left out so that the other 63 combinations fill the table exactly and 7 on 7 is the one
      // that finds no room.
      if (foreground == 7 && background == 7) {
        continue;
      }
      const ColorPairs::Choice choice = pairs.pairFor(foreground, background);
      ASSERT_TRUE(choice.isNew) << foreground << " on " << background;
      // Numbers run in the order of asking, and the background is the outer loop, so background b
      // begins at pair 8 * b + 1. For background 7 that is 57, the number expected once the table
      // is full.
      ASSERT_EQ(choice.pair, ++defined);
    }
  }
  EXPECT_EQ(defined, 63);
  const ColorPairs::Choice overflow = pairs.pairFor(7, 7);
  EXPECT_FALSE(overflow.isNew);
  EXPECT_EQ(overflow.pair, 57) << "the first pair on background 7 (0 on 7)";

  // A table of one holds just pair 0, which cannot be defined, so the choice falls back to 0 and
  // is not reported as new, even the first time.
  ColorPairs none(1);
  EXPECT_EQ(none.pairFor(7, 4).pair, 0);
  EXPECT_FALSE(none.pairFor(7, 4).isNew);
}

}  // namespace
}  // namespace sowpits
