// SPDX-License-Identifier: MIT
// The look each PC colour pair gets on the terminal: bold or not, and the
// terminal's colour pair that shows it, numbered as pairs are first needed.
//
// Pair 0 is the terminal's own colours, except while the game's screen fills
// the terminal: then pair 0 may show the usual colours, the ones the screen
// was last cleared in and nearly every cell is drawn in, and the cells in
// them need no colour change at all. With no colour (a terminal without it,
// or NO_COLOR) only bold is left.
#pragma once

#include <array>
#include <optional>

#include "console/screen.h"
#include "host/paint/color_pairs.h"
#include "host/paint/pc_colors.h"

namespace sowpits {

struct Look {
  bool bold = false;
  short pair = 0;
  friend bool operator==(const Look&, const Look&) = default;
};

// A pair the terminal must be told of before a look that uses it is drawn.
struct PairDefinition {
  short pair = 0;
  int foreground = 0;
  int background = 0;
  friend bool operator==(const PairDefinition&, const PairDefinition&) = default;
};

// Whether pair 0 may show the usual colours in a terminal of this size: the
// terminal takes the cells around the game's screen for blanks in pair 0,
// and would clear them in the game's colours.
bool screenFillsTerminal(int lines, int columns);

// The usual colours for pair 0, for a screen last cleared in `cleared` in a
// terminal of this size; none for the terminal's own, as before the first
// clear.
std::optional<ColorPair> usualColorsFor(std::optional<ColorPair> cleared, int lines, int columns);

class PairLooks {
 public:
  // No colour: looks are bold or not.
  PairLooks() = default;
  // A terminal of `depth` with `terminalPairs` pairs, pair 0 included.
  PairLooks(ColorDepth depth, int terminalPairs);

  bool colored() const { return depth_ != ColorDepth::none; }
  // Pair 0 shows `usual` (a PC colour pair) from now, or with nothing the
  // terminal's own colours; looks chosen before are chosen again.
  void setPairZero(std::optional<ColorPair> usual);
  // The usual colours pair 0 shows, if any.
  std::optional<ColorPair> usual() const { return usual_; }
  // The terminal's colours that pair 0 shows, while it shows the usual ones.
  std::optional<TerminalColor> pairZero() const { return pairZero_; }

  // `define` gets the pair to tell the terminal of first, if any.
  Look of(ColorPair color, std::optional<PairDefinition>& define);

 private:
  struct Known {
    bool known = false;
    Look look;
  };

  ColorDepth depth_ = ColorDepth::none;
  ColorPairs pairs_{0};
  std::optional<ColorPair> usual_;
  std::optional<TerminalColor> pairZero_;
  std::array<Known, pcColorCount * pcColorCount> known_{};
};

}  // namespace sowpits
