// SPDX-License-Identifier: MIT
#include "host/paint/pc_colors.h"

namespace sowpits {

namespace {

// Turns PC colours into terminal colour numbers in two stages: a depth is settled first, from the
// terminal type, what the terminal said and any refusal, and terminalColorOf then converts each
// pair of colours for that depth.
constexpr int brightBit = 8;
constexpr int darkColors = 8;
constexpr int fullPaletteColors = 16;
constexpr int paletteColors = 256;

// xterm-direct's setaf and setab send colour numbers below 8 as ANSI's
// palette colours, so black goes as the darkest grey above them.
constexpr std::uint32_t firstDirectNumber = 8;
constexpr std::uint32_t nearBlack = 0x010101;

int directColorOf(const PcColor& color) {
  // Black, 0, is sent as 0x010101; 8 and above pass unchanged.
  return static_cast<int>(color.rgb < firstDirectNumber ? nearBlack : color.rgb);
}

}  // namespace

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

bool sendsColors(ColorDepth own, ColorDepth wanted) {
  // Relies on ColorDepth running from fewest colours to most: a palette256 type can send ansi16,
  // but an ansi16 type cannot send palette256.
  return wanted == own || wanted <= ColorDepth::ansi8 || (own != ColorDepth::direct && wanted < own);
}

bool colorRefused(const char* noColor) { return noColor != nullptr && *noColor != '\0'; }

ColorDepth colorsToPaint(ColorDepth own, std::optional<ColorDepth> said, bool refused) {
  if (refused) {
    return ColorDepth::none;
  }
  return said && sendsColors(own, *said) ? *said : own;
}

TerminalColor terminalColorOf(int pcForeground, int pcBackground, ColorDepth depth) {
  // The remainder keeps the index within the table for any number from 0 up.
  const PcColor& foreground = pcColors[static_cast<std::size_t>(pcForeground % fullPaletteColors)];
  const PcColor& background = pcColors[static_cast<std::size_t>(pcBackground % fullPaletteColors)];
  switch (depth) {
    case ColorDepth::direct:
      return {directColorOf(foreground), directColorOf(background), false};
    case ColorDepth::palette256:
      return {foreground.palette256, background.palette256, false};
    case ColorDepth::ansi16:
      return {foreground.ansi, background.ansi, false};
    case ColorDepth::ansi8:
    case ColorDepth::none:
      break;
  }
  const bool bright = (pcForeground & brightBit) != 0;
  // ANSI's 9 as foreground becomes 1 with bold; as background it becomes 1 and its brightness is
  // lost.
  return {foreground.ansi % darkColors, background.ansi % darkColors, bright};
}

}  // namespace sowpits
