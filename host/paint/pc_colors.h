// SPDX-License-Identifier: MIT
// The PC's 16 text colours, and what each becomes on a terminal.
//
// A terminal's first 16 palette entries are the ones colour themes remap, so
// the game asks for them only where a terminal has nothing else (8 or 16
// colours). With 256 colours the nearest entry above 15 (the 6 x 6 x 6 cube
// or the grey ramp) stands in, which themes leave alone; with direct colour
// (terminfo's RGB) the colour itself. The palette is never redefined.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "console/screen.h"

namespace sowpits {

enum class ColorDepth { none, ansi8, ansi16, palette256, direct };

// What a terminal of `colors` colours offers; `direct`: its colour numbers
// are 0xRRGGBB values.
ColorDepth colorDepthOf(int colors, bool direct);

// Whether a terminal type of `own` colours can send those of `wanted`: its
// own, none, 8, or fewer palette colours than it has. A direct-colour
// type's numbers from 8 up are colours themselves, no palette entries.
bool sendsColors(ColorDepth own, ColorDepth wanted);

// NO_COLOR's value, set and not empty: the user wants no colour from any
// program.
bool colorRefused(const char* noColor);

// The colours to paint in on a terminal type whose entry gives `own`, for a
// terminal that said it shows those of `said` (nothing where it said
// nothing): what it said, where the type can send that, or else the type's
// own; none where colour is refused, whatever it said.
ColorDepth colorsToPaint(ColorDepth own, std::optional<ColorDepth> said, bool refused);

struct PcColor {
  const char* name;
  std::uint32_t rgb;  // the PC's own, 0xRRGGBB
  int palette256;     // the nearest xterm 256-colour entry above 15
  int ansi;           // ANSI's number, 0 to 15: ANSI counts red, green, blue, the PC blue, green, red
};

// In the PC's order. Made at build time from web/page/pc-colours.json, which
// the web page shows its terminal's colours by.
extern const std::array<PcColor, pcColorCount> pcColors;

struct TerminalColor {
  int foreground = 7;
  int background = 0;
  bool bold = false;
  friend bool operator==(const TerminalColor&, const TerminalColor&) = default;
};

// A PC foreground and background (0 to 15) as the terminal's colour numbers.
// With 8 colours a bright foreground becomes bold and a bright background the
// dark one; with no colour at all only that bold is left.
TerminalColor terminalColorOf(int pcForeground, int pcBackground, ColorDepth depth);

}  // namespace sowpits
