// SPDX-License-Identifier: MIT
#include "host/pc_colors.h"

namespace sowpits {

namespace {

constexpr int brightBit = 8;
constexpr int darkColors = 8;
constexpr int fullPaletteColors = 16;
constexpr int paletteColors = 256;

}  // namespace

// ANSI counts red, green, blue where the PC counts blue, green, red: bits 0
// and 2 swap. xterm-direct's setaf and setab send colour numbers below 8 as
// ANSI's palette colours, so black goes as the nearest colour above them.
const std::array<PcColor, pcColorCount> pcColors = {{
    {"black", 0x000000, 0x010101, 16, 0},
    {"blue", 0x0000AA, 0x0000AA, 19, 4},
    {"green", 0x00AA00, 0x00AA00, 34, 2},
    {"cyan", 0x00AAAA, 0x00AAAA, 37, 6},
    {"red", 0xAA0000, 0xAA0000, 124, 1},
    {"magenta", 0xAA00AA, 0xAA00AA, 127, 5},
    {"brown", 0xAA5500, 0xAA5500, 130, 3},
    {"light grey", 0xAAAAAA, 0xAAAAAA, 248, 7},
    {"dark grey", 0x555555, 0x555555, 240, 8},
    {"light blue", 0x5555FF, 0x5555FF, 63, 12},
    {"light green", 0x55FF55, 0x55FF55, 83, 10},
    {"light cyan", 0x55FFFF, 0x55FFFF, 87, 14},
    {"light red", 0xFF5555, 0xFF5555, 203, 9},
    {"light magenta", 0xFF55FF, 0xFF55FF, 207, 13},
    {"yellow", 0xFFFF55, 0xFFFF55, 227, 11},
    {"white", 0xFFFFFF, 0xFFFFFF, 231, 15},
}};

ColorDepth colorDepthOf(int colors, bool direct) {
  if (colors < darkColors) {
    return ColorDepth::none;
  }
  if (direct) {
    return ColorDepth::direct;
  }
  // 88-colour terminals number their entries above 15 otherwise.
  if (colors >= paletteColors) {
    return ColorDepth::palette256;
  }
  return colors >= fullPaletteColors ? ColorDepth::ansi16 : ColorDepth::ansi8;
}

TerminalColor terminalColorOf(int pcForeground, int pcBackground, ColorDepth depth) {
  const PcColor& foreground = pcColors[static_cast<std::size_t>(pcForeground % fullPaletteColors)];
  const PcColor& background = pcColors[static_cast<std::size_t>(pcBackground % fullPaletteColors)];
  switch (depth) {
    case ColorDepth::direct:
      return {static_cast<int>(foreground.direct), static_cast<int>(background.direct), false};
    case ColorDepth::palette256:
      return {foreground.palette256, background.palette256, false};
    case ColorDepth::ansi16:
      return {foreground.ansi, background.ansi, false};
    case ColorDepth::ansi8:
    case ColorDepth::none:
      break;
  }
  const bool bright = (pcForeground & brightBit) != 0;
  return {foreground.ansi % darkColors, background.ansi % darkColors, bright};
}

}  // namespace sowpits
