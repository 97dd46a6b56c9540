// SPDX-License-Identifier: MIT
#include "host/paint/pair_looks.h"

#include <algorithm>
#include <cstddef>

namespace sowpits {

namespace {

// ncurses' colour pair numbers are shorts.
constexpr int largestPair = 32767;

}  // namespace

bool screenFillsTerminal(int lines, int columns) { return lines == screenRows && columns == screenColumns; }

// Nothing is returned both before the first clear and whenever the sizes differ, even in a larger
// terminal.
std::optional<ColorPair> usualColorsFor(std::optional<ColorPair> cleared, int lines, int columns) {
  return screenFillsTerminal(lines, columns) ? cleared : std::nullopt;
}

PairLooks::PairLooks(ColorDepth depth, int terminalPairs)
    : depth_(depth), pairs_(std::min(terminalPairs, largestPair)) {}

// Each remembered look may name pair 0 or avoid it, so all are dropped. The pairs already numbered
// in pairs_ stay, and are not handed out for definition again.
void PairLooks::setPairZero(std::optional<ColorPair> usual) {
  usual_.reset();
  pairZero_.reset();
  if (usual && colored()) {
    usual_ = usual;
    pairZero_ = terminalColorOf(usual->foreground, usual->background, depth_);
  }
  known_.fill(Known{});
}

// `define` is filled only on the call that first numbers a pair; later calls return the same
// number without it, so the caller must act on it at once.
Look PairLooks::of(ColorPair color, std::optional<PairDefinition>& define) {
  define.reset();
  const auto index =
      static_cast<std::size_t>((color.foreground % pcColorCount) * pcColorCount + color.background % pcColorCount);
  Known& entry = known_[index];
  if (!entry.known) {
    const TerminalColor terminal = terminalColorOf(color.foreground, color.background, depth_);
    entry.look.bold = terminal.bold;
    entry.look.pair = 0;
    // Bold is left out of the match: it travels in the look, so a bright foreground can share pair
    // 0 with its dark partner.
    const bool usual =
        pairZero_ && terminal.foreground == pairZero_->foreground && terminal.background == pairZero_->background;
    if (colored() && !usual) {
      const ColorPairs::Choice choice = pairs_.pairFor(terminal.foreground, terminal.background);
      if (choice.isNew) {
        define = PairDefinition{choice.pair, terminal.foreground, terminal.background};
      }
      entry.look.pair = choice.pair;
    }
    entry.known = true;
  }
  return entry.look;
}

}  // namespace sowpits
