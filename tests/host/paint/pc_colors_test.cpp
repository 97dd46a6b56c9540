// SPDX-License-Identifier: MIT
// The 16 PC colours on terminals of every colour depth, checked against
// outside facts: the PC's (CGA's) own colour values, xterm's 256-colour
// palette as xterm computes it, and ANSI's order of red, green and blue.
#include "host/paint/pc_colors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

namespace sowpits {
namespace {

struct Rgb {
  int red;
  int green;
  int blue;
};

Rgb rgbOf(std::uint32_t value) {
  return {static_cast<int>(value >> 16), static_cast<int>((value >> 8) & 0xFF), static_cast<int>(value & 0xFF)};
}

// xterm's palette above 15: a 6 x 6 x 6 cube of levels 0, 95, 135, 175, 215
// and 255, then a grey ramp of 8 + 10 n.
Rgb xtermPalette(int entry) {
  constexpr int levels[] = {0, 95, 135, 175, 215, 255};
  if (entry >= 232) {
    const int grey = 8 + 10 * (entry - 232);
    return {grey, grey, grey};
  }
  const int cube = entry - 16;
  return {levels[cube / 36], levels[cube / 6 % 6], levels[cube % 6]};
}

int distance(Rgb a, Rgb b) {
  return (a.red - b.red) * (a.red - b.red) + (a.green - b.green) * (a.green - b.green) +
         (a.blue - b.blue) * (a.blue - b.blue);
}

std::string hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(value));
  return text;
}

// The PC's colour values, as its CGA and VGA text modes show them, and the
// ANSI colour each is (SGR 30 to 37, then the bright 90 to 97).
struct Expected {
  std::uint32_t rgb;
  int ansi;
};
constexpr Expected pcFacts[16] = {
    {0x000000, 0}, {0x0000AA, 4},  {0x00AA00, 2},  {0x00AAAA, 6},  {0xAA0000, 1},  {0xAA00AA, 5},
    {0xAA5500, 3}, {0xAAAAAA, 7},  {0x555555, 8},  {0x5555FF, 12}, {0x55FF55, 10}, {0x55FFFF, 14},
    {0xFF5555, 9}, {0xFF55FF, 13}, {0xFFFF55, 11}, {0xFFFFFF, 15},
};

TEST(PcColors, EachColourInEachDepth) {
  for (std::size_t index = 0; index < pcColors.size(); ++index) {
    const PcColor& color = pcColors[index];
    SCOPED_TRACE("PC colour " + std::to_string(index) + " (" + color.name + ")");
    EXPECT_EQ(hex(color.rgb), hex(pcFacts[index].rgb));
    EXPECT_EQ(color.ansi, pcFacts[index].ansi);

    // Direct colour: the value itself, except where xterm-direct's setaf and
    // setab would send it as a palette colour (numbers below 8); then a value
    // no eye tells from it.
    const auto direct = static_cast<std::uint32_t>(
        terminalColorOf(static_cast<int>(index), static_cast<int>(index), ColorDepth::direct).foreground);
    if (color.rgb >= 8) {
      EXPECT_EQ(hex(direct), hex(color.rgb));
    } else {
      EXPECT_GE(direct, 8U);
      EXPECT_LE(distance(rgbOf(direct), rgbOf(color.rgb)), 3);
    }

    // 256 colours: an entry themes leave alone, and none of those nearer.
    ASSERT_GE(color.palette256, 16);
    ASSERT_LE(color.palette256, 255);
    const int chosen = distance(xtermPalette(color.palette256), rgbOf(color.rgb));
    for (int entry = 16; entry <= 255; ++entry) {
      EXPECT_GE(distance(xtermPalette(entry), rgbOf(color.rgb)), chosen)
          << "entry " << entry << " is nearer than " << color.palette256;
    }
  }
  // The game's own colours, as xterm's palette lists them.
  EXPECT_EQ(pcColors[7].palette256, 248);  // #A8A8A8
  EXPECT_EQ(pcColors[1].palette256, 19);   // #0000AF
}

TEST(PcColors, DepthOfATerminal) {
  struct Case {
    const char* name;
    int colors;
    bool direct;
    ColorDepth expected;
  };
  const Case cases[] = {
      {"no colours", 0, false, ColorDepth::none},
      {"monochrome with a stray RGB flag", 0, true, ColorDepth::none},
      {"xterm, screen, tmux, linux", 8, false, ColorDepth::ansi8},
      {"16 colours", 16, false, ColorDepth::ansi16},
      {"88 colours number their cube otherwise", 88, false, ColorDepth::ansi16},
      {"the -256color entries", 256, false, ColorDepth::palette256},
      {"xterm-direct", 0x1000000, true, ColorDepth::direct},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colorDepthOf(c.colors, c.direct), c.expected) << c.name;
  }
}

// Rows are the type's colours, columns those wanted, from none to direct.
TEST(PcColors, WhatATypeCanSend) {
  constexpr ColorDepth depths[] = {ColorDepth::none, ColorDepth::ansi8, ColorDepth::ansi16, ColorDepth::palette256,
                                   ColorDepth::direct};
  constexpr bool sends[5][5] = {
      {true, true, false, false, false}, {true, true, false, false, false}, {true, true, true, false, false},
      {true, true, true, true, false},   {true, true, false, false, true},
  };
  for (std::size_t own = 0; own < std::size(depths); ++own) {
    for (std::size_t wanted = 0; wanted < std::size(depths); ++wanted) {
      EXPECT_EQ(sendsColors(depths[own], depths[wanted]), sends[own][wanted]) << own << " sending " << wanted;
    }
  }
}

TEST(PcColors, NoColorRefusesWhenSetAndNotEmpty) {
  EXPECT_FALSE(colorRefused(nullptr));
  EXPECT_FALSE(colorRefused(""));
  EXPECT_TRUE(colorRefused("1"));
  EXPECT_TRUE(colorRefused("0"));
}

// What the terminal said wins where its type can send it; NO_COLOR wins
// over all.
TEST(PcColors, TheColoursToPaintIn) {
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

TEST(PcColors, PairsOnTerminals) {
  struct Case {
    const char* name;
    int foreground;
    int background;
    ColorDepth depth;
    TerminalColor expected;
  };
  const Case cases[] = {
      {"the game's grey on blue, 8 colours", 7, 1, ColorDepth::ansi8, {7, 4, false}},
      {"the game's grey on blue, 256 colours", 7, 1, ColorDepth::palette256, {248, 19, false}},
      {"the game's grey on blue, direct", 7, 1, ColorDepth::direct, {0xAAAAAA, 0x0000AA, false}},
      {"black in direct colour stays out of the palette", 0, 0, ColorDepth::direct, {0x010101, 0x010101, false}},
      {"blue swaps with red", 1, 4, ColorDepth::ansi16, {4, 1, false}},
      {"brown is ANSI yellow", 6, 0, ColorDepth::ansi16, {3, 0, false}},
      {"bright white with 16 colours", 15, 1, ColorDepth::ansi16, {15, 4, false}},
      {"bright white with 8 colours is bold", 15, 1, ColorDepth::ansi8, {7, 4, true}},
      {"bright white with 256 colours", 15, 1, ColorDepth::palette256, {231, 19, false}},
      {"bright background with 8 colours falls back", 0, 12, ColorDepth::ansi8, {0, 1, false}},
      {"bright background with 16 colours", 0, 14, ColorDepth::ansi16, {0, 11, false}},
      {"no colour keeps bold", 14, 0, ColorDepth::none, {3, 0, true}},
  };
  for (const Case& c : cases) {
    const TerminalColor actual = terminalColorOf(c.foreground, c.background, c.depth);
    EXPECT_EQ(actual, c.expected) << c.name << ": got " << actual.foreground << " on " << actual.background
                                  << (actual.bold ? " bold" : "");
  }
}

}  // namespace
}  // namespace sowpits
