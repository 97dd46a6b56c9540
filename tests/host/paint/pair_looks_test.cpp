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

Chosen choose(PairLooks& looks, ColorPair color) {
  Chosen chosen;
  chosen.look = looks.of(color, chosen.define);
  return chosen;
}

TEST(PairLooks, WithoutColourOnlyBoldIsLeft) {
  PairLooks looks;
  EXPECT_EQ(choose(looks, greyOnBlue).look, (Look{false, 0}));
  const Chosen bright = choose(looks, whiteOnBlue);
  EXPECT_EQ(bright.look, (Look{true, 0}));
  EXPECT_FALSE(bright.define);
  looks.setPairZero(greyOnBlue);
  EXPECT_FALSE(looks.pairZero());
}

TEST(PairLooks, PairsAreNumberedAsFirstNeededAndDefinedOnce) {
  PairLooks looks(ColorDepth::ansi8, 64);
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

TEST(PairLooks, TheUsualColoursTakePairZeroWhileItShowsThem) {
  PairLooks looks(ColorDepth::palette256, 256);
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

TEST(PairLooks, OnEightColoursABrightForegroundOnTheUsualBackgroundIsPairZeroInBold) {
  PairLooks looks(ColorDepth::ansi8, 64);
  looks.setPairZero(greyOnBlue);
  const Chosen bright = choose(looks, whiteOnBlue);
  EXPECT_EQ(bright.look, (Look{true, 0}));
  EXPECT_FALSE(bright.define);
}

TEST(PairLooks, PairZeroMayShowTheUsualColoursOnlyInATerminalOfTheScreensSize) {
  EXPECT_TRUE(screenFillsTerminal(25, 80));
  EXPECT_FALSE(screenFillsTerminal(26, 80));
  EXPECT_FALSE(screenFillsTerminal(25, 81));
  EXPECT_FALSE(screenFillsTerminal(24, 80));
  EXPECT_FALSE(screenFillsTerminal(25, 79));
}

TEST(PairLooks, PairZeroShowsTheColoursOfTheLatestClearWhileTheScreenFillsTheTerminal) {
  constexpr ColorPair blackOnCyan{0, 3};
  struct Case {
    std::optional<ColorPair> cleared;
    int lines;
    int columns;
    std::optional<ColorPair> usual;
  };
  const Case cases[] = {
      {std::nullopt, 25, 80, std::nullopt}, {greyOnBlue, 25, 80, greyOnBlue},   {blackOnCyan, 25, 80, blackOnCyan},
      {greyOnBlue, 26, 81, std::nullopt},   {greyOnBlue, 24, 80, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lines << " x " << c.columns);
    EXPECT_EQ(usualColorsFor(c.cleared, c.lines, c.columns), c.usual);
  }
}

TEST(PairLooks, TheUsualColoursAreThoseGivenToPairZero) {
  PairLooks looks(ColorDepth::ansi8, 64);
  EXPECT_EQ(looks.usual(), std::nullopt);
  looks.setPairZero(greyOnBlue);
  EXPECT_EQ(looks.usual(), greyOnBlue);
  looks.setPairZero(yellowOnRed);
  EXPECT_EQ(looks.usual(), yellowOnRed);
  EXPECT_EQ(choose(looks, yellowOnRed).look, (Look{true, 0}));
  EXPECT_EQ(choose(looks, greyOnBlue).look.pair, 1);
  looks.setPairZero(std::nullopt);
  EXPECT_EQ(looks.usual(), std::nullopt);
  PairLooks plain;
  plain.setPairZero(greyOnBlue);
  EXPECT_EQ(plain.usual(), std::nullopt) << "without colour pair 0 is never changed";
}

}  // namespace
}  // namespace sowpits
