// SPDX-License-Identifier: MIT
// The look of each PC colour pair: bold where an 8-colour terminal has no
// bright foreground, pairs numbered from 1 as first needed and told to the
// terminal once, and pair 0 for the usual colours only while it shows them.
// ANSI numbers come from swapping the PC's blue and red bits (PC 1 blue is
// ANSI 4); xterm's 256-colour entries nearest the PC's colours are 19 for
// blue and 248 for light grey.
#include "host/paint/pair_looks.h"

#include <gtest/gtest.h>

#include <optional>

namespace sowpits {
namespace {

constexpr ColorPair greyOnBlue{7, 1};
constexpr ColorPair whiteOnBlue{15, 1};
constexpr ColorPair yellowOnRed{14, 4};

struct Chosen {
  Look look;
  std::optional<PairDefinition> define;
};

Chosen choose(Looks& looks, ColorPair color) {
  Chosen chosen;
  chosen.look = looks.of(color, chosen.define);
  return chosen;
}

TEST(Looks, WithoutColourOnlyBoldIsLeft) {
  Looks looks;
  EXPECT_EQ(choose(looks, greyOnBlue).look, (Look{false, 0}));
  const Chosen bright = choose(looks, whiteOnBlue);
  EXPECT_EQ(bright.look, (Look{true, 0}));
  EXPECT_FALSE(bright.define);
  looks.setPairZero(greyOnBlue);
  EXPECT_FALSE(looks.pairZero());
}

TEST(Looks, PairsAreNumberedAsFirstNeededAndDefinedOnce) {
  Looks looks(ColorDepth::ansi8, 64);
  const Chosen first = choose(looks, greyOnBlue);
  EXPECT_EQ(first.look, (Look{false, 1}));
  EXPECT_EQ(first.define, (PairDefinition{1, 7, 4}));
  const Chosen again = choose(looks, greyOnBlue);
  EXPECT_EQ(again.look, (Look{false, 1}));
  EXPECT_FALSE(again.define);
  // Yellow is brown made bright: bold on 8 colours, in ANSI 3 on ANSI 1.
  const Chosen second = choose(looks, yellowOnRed);
  EXPECT_EQ(second.look, (Look{true, 2}));
  EXPECT_EQ(second.define, (PairDefinition{2, 3, 1}));
}

TEST(Looks, TheUsualColoursTakePairZeroWhileItShowsThem) {
  Looks looks(ColorDepth::palette256, 256);
  // A look chosen before pair 0 changed is chosen again.
  EXPECT_EQ(choose(looks, greyOnBlue).look.pair, 1);
  looks.setPairZero(greyOnBlue);
  EXPECT_EQ(looks.pairZero(), (TerminalColor{248, 19, false}));
  const Chosen usual = choose(looks, greyOnBlue);
  EXPECT_EQ(usual.look, (Look{false, 0}));
  EXPECT_FALSE(usual.define);
  EXPECT_EQ(choose(looks, whiteOnBlue).look.pair, 2);
  looks.setPairZero(std::nullopt);
  EXPECT_FALSE(looks.pairZero());
  EXPECT_EQ(choose(looks, greyOnBlue).look, (Look{false, 1}));
}

TEST(Looks, OnEightColoursABrightForegroundOnTheUsualBackgroundIsPairZeroInBold) {
  Looks looks(ColorDepth::ansi8, 64);
  looks.setPairZero(greyOnBlue);
  const Chosen bright = choose(looks, whiteOnBlue);
  EXPECT_EQ(bright.look, (Look{true, 0}));
  EXPECT_FALSE(bright.define);
}

TEST(Looks, NoColorRefusesWhenSetAndNotEmpty) {
  EXPECT_FALSE(colorRefused(nullptr));
  EXPECT_FALSE(colorRefused(""));
  EXPECT_TRUE(colorRefused("1"));
  EXPECT_TRUE(colorRefused("0"));
}

// What the terminal said wins where its type can send it; NO_COLOR wins
// over all.
TEST(Looks, TheColoursToPaintIn) {
  using enum ColorDepth;
  struct Case {
    const char* name;
    ColorDepth own;
    std::optional<ColorDepth> said;
    bool refused;
    ColorDepth expected;
  };
  const Case cases[] = {
      {"nothing said", palette256, std::nullopt, false, palette256},
      {"said what the type has", direct, direct, false, direct},
      {"said fewer", palette256, ansi16, false, ansi16},
      {"said fewer than direct colour", direct, palette256, false, direct},
      {"said 8 to direct colour", direct, ansi8, false, ansi8},
      {"said more than the type sends", ansi8, direct, false, ansi8},
      {"said none", palette256, none, false, none},
      {"NO_COLOR over RGB said", direct, direct, true, none},
      {"NO_COLOR over nothing said", palette256, std::nullopt, true, none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colorsToPaint(c.own, c.said, c.refused), c.expected) << c.name;
  }
}

TEST(Looks, PairZeroMayShowTheUsualColoursOnlyInATerminalOfTheScreensSize) {
  EXPECT_TRUE(screenFillsTerminal(25, 80));
  EXPECT_FALSE(screenFillsTerminal(26, 80));
  EXPECT_FALSE(screenFillsTerminal(25, 81));
  EXPECT_FALSE(screenFillsTerminal(24, 80));
  EXPECT_FALSE(screenFillsTerminal(25, 79));
}

TEST(Looks, PairZeroShowsTheColoursOfTheLatestClearWhileTheScreenFillsTheTerminal) {
  constexpr ColorPair blackOnCyan{0, 3};
  struct Case {
    std::optional<ColorPair> cleared;
    int lines;
    int columns;
    std::optional<ColorPair> usual;
  };
  const Case cases[] = {
      {std::nullopt, 25, 80, std::nullopt},
      {greyOnBlue, 25, 80, greyOnBlue},
      {blackOnCyan, 25, 80, blackOnCyan},
      {greyOnBlue, 26, 81, std::nullopt},
      {greyOnBlue, 24, 80, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lines << " x " << c.columns);
    EXPECT_EQ(usualColorsFor(c.cleared, c.lines, c.columns), c.usual);
  }
}

TEST(Looks, TheUsualColoursAreThoseGivenToPairZero) {
  Looks looks(ColorDepth::ansi8, 64);
  EXPECT_EQ(looks.usual(), std::nullopt);
  looks.setPairZero(greyOnBlue);
  EXPECT_EQ(looks.usual(), greyOnBlue);
  looks.setPairZero(yellowOnRed);
  EXPECT_EQ(looks.usual(), yellowOnRed);
  EXPECT_EQ(choose(looks, yellowOnRed).look, (Look{true, 0}));
  EXPECT_EQ(choose(looks, greyOnBlue).look.pair, 1);
  looks.setPairZero(std::nullopt);
  EXPECT_EQ(looks.usual(), std::nullopt);
  Looks plain;
  plain.setPairZero(greyOnBlue);
  EXPECT_EQ(plain.usual(), std::nullopt) << "without colour pair 0 is never changed";
}

}  // namespace
}  // namespace sowpits
