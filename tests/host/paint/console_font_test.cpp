// SPDX-License-Identifier: MIT
// The console font's map: which codes get look-alikes, for maps made here
// in memory as a font's would be.
#include "host/paint/console_font.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <vector>

#include "host/paint/glyphs.h"

namespace sowpits {
namespace {

// The board's glyphs: the double line and the two arrows.
constexpr std::uint8_t doubleLine = 186;
constexpr std::uint8_t upArrow = 24;
constexpr std::uint8_t downArrow = 25;

// A map listing every glyph of the code page, less those given.
std::vector<char32_t> fullMapWithout(const std::vector<char32_t>& missing) {
  std::vector<char32_t> map;
  for (int code = 0; code < cellCodes; ++code) {
    const char32_t glyph = glyphOf(static_cast<std::uint8_t>(code));
    if (std::find(missing.begin(), missing.end(), glyph) == missing.end()) {
      map.push_back(glyph);
    }
  }
  return map;
}

std::vector<int> codesWithLookAlikes(const LookAlikes& lookAlikes) {
  std::vector<int> codes;
  for (int code = 0; code < cellCodes; ++code) {
    if (lookAlikes[static_cast<std::size_t>(code)]) {
      codes.push_back(code);
    }
  }
  return codes;
}

TEST(ConsoleFont, LookAlikesForTheGlyphsAFontLacks) {
  struct Case {
    const char* reason;
    std::vector<char32_t> map;
    std::vector<int> lookAlikes;
  };
  // Latin-1 and the ASCII range only, as some Western fonts list.
  std::vector<char32_t> latin1;
  for (char32_t character = 0x20; character <= 0xFF; ++character) {
    latin1.push_back(character);
  }
  const std::vector<int> latin1Lacks = codesWithLookAlikes(lookAlikesFor(latin1));
  const Case cases[] = {
      {"a font with the whole code page", fullMapWithout({}), {}},
      {"a font without the double line", fullMapWithout({U'\u2551'}), {doubleLine}},
      {"a font without the arrows, listed in another order",
       [] {
         std::vector<char32_t> map = fullMapWithout({U'\u2191', U'\u2193'});
         std::reverse(map.begin(), map.end());
         return map;
       }(),
       {upArrow, downArrow}},
      {"the same glyph listed twice, for two font positions",
       [] {
         std::vector<char32_t> map = fullMapWithout({});
         map.push_back(U'\u2551');
         return map;
       }(),
       {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(codesWithLookAlikes(lookAlikesFor(c.map)), c.lookAlikes) << c.reason;
  }
  // Latin-1 lacks the board's glyphs, keeps its own letters, and ASCII is
  // never replaced.
  for (const int code : {int{doubleLine}, int{upArrow}, int{downArrow}}) {
    EXPECT_NE(std::find(latin1Lacks.begin(), latin1Lacks.end(), code), latin1Lacks.end()) << code;
  }
  const int eAcute = 130;  // é is Latin-1's too
  EXPECT_EQ(std::find(latin1Lacks.begin(), latin1Lacks.end(), eAcute), latin1Lacks.end());
  const LookAlikes none = lookAlikesFor({});
  for (int code = 32; code < 127; ++code) {
    EXPECT_FALSE(none[static_cast<std::size_t>(code)]) << "ASCII " << code << " with an empty map";
  }
  EXPECT_TRUE(none[doubleLine]) << "an empty map lists no glyph beyond ASCII";
}

TEST(ConsoleFont, LinuxConsoleTypes) {
  for (const char* name : {"linux", "linux-16color", "linux-m1b", "linux-basic"}) {
    EXPECT_TRUE(isLinuxConsole(name)) << name;
  }
  for (const char* name : {"linuxish", "screen.linux", "xterm", "", "linu"}) {
    EXPECT_FALSE(isLinuxConsole(name)) << name;
  }
}

}  // namespace
}  // namespace sowpits
