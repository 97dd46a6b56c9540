// SPDX-License-Identifier: MIT
// The wipe's two passes of 77 steps; rows and columns from 1, character
// codes 65 to 125.
#include "game/play/wipe.h"

#include "console/random.h"
#include "game/play/layout.h"

namespace sowpits {

namespace {

using namespace layout;

int rowRange(int step) { return step > wipeRowRange ? wipeRowRange : step; }

// The row adds 1 after rounding and the column before it; at exact halves the
// two forms round differently, so each stays as it is.
int randomRow(Console& console, int step) { return roundToInteger(console.randomUnit() * rowRange(step)) + 1; }
int randomColumn(Console& console, int step) { return roundToInteger(console.randomUnit() * step + 1); }

}  // namespace

void wipeScreen(Console& console) {
  console.restCursorAtOutput();
  for (int step = 1; step <= wipeSteps; ++step) {
    for (int placement = 1; placement <= fillPlacementsPerStep; ++placement) {
      const int row = randomRow(console, step);
      const int column = randomColumn(console, step);
      console.setPosition(row, column);
      const int code = roundToInteger(console.randomUnit() * wipeCodeSpan + wipeFirstCode);
      console.printCode(code, false);
    }
  }
  for (int step = 1; step <= wipeSteps; ++step) {
    const int placements = 2 * step + blankOutBasePlacements;
    for (int placement = 1; placement <= placements; ++placement) {
      const int row = randomRow(console, step);
      const int column = randomColumn(console, step);
      console.setPosition(row, column);
      console.printText(wipeBlanks, false);
    }
  }
}

}  // namespace sowpits
