// SPDX-License-Identifier: MIT
// What the play side's tests share: a console over the fake terminal and
// clock, which drawing a present ended, and the goodbye screen as it must be;
// with them, boards as text (tests/support/board_text.h) and whether the build
// is sanitized. Keys that come only once the game has gone idle are typed by
// the fake terminal's onIdle; the board screen itself is read back by
// tests/support/board_on_screen.h.
//
// Rows and columns count from 1, as on the screen.
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "game/model/state.h"
#include "game/play/leave.h"
#include "tests/support/board_on_screen.h"
#include "tests/support/board_text.h"
#include "tests/support/fake_terminal.h"
#include "tests/support/sanitized.h"
#include "tests/support/screen_rows.h"

namespace sowpits::testing {

// A console on the fake terminal.
struct Table {
  FakeClock clock;
  FakeTerminal terminal{clock};
  Console console{terminal, clock};
};

// Thrown by a test's own Esc handler to leave a key loop that never returns.
struct LeftLoop {};

// Each time the game goes idle the next batch of keys arrives, so that a key
// in a batch of its own acts even if it repeats the one before; once the
// batches are spent, Esc.
inline void typeBatchesThenEscape(FakeTerminal& terminal, std::vector<std::vector<Key>> batches) {
  terminal.onIdle = [&terminal, batches = std::move(batches), next = std::size_t{0}]() mutable {
    if (next == batches.size()) {
      terminal.pressEscape();
      return;
    }
    for (const Key& key : batches[next]) {
      terminal.press(key);
    }
    ++next;
  };
}

// Whether the write just presented was drawNumbers' last count (store 13,
// whose number form fills columns 75 to 77 or 78).
inline bool numbersJustDrawn(const Screen& screen) {
  return screen.position().row == 13 && screen.position().column >= 78;
}

// Whether the write just presented was drawCursor's arrow head (it ends its
// line, and no other write leaves an arrow head on the row above).
inline bool arrowJustDrawn(const Screen& screen) {
  const Position at = screen.position();
  if (at.column != 1 || (at.row != 12 && at.row != 16)) {
    return false;
  }
  const int headRow = at.row - 1;
  const int headCode = headRow == 11 ? 24 : 25;
  for (int column = 8; column <= 69; ++column) {
    if (screen.cell(headRow, column).code == headCode) {
      return true;
    }
  }
  return false;
}

// The goodbye screen with `credits`, colours of every cell included: "" when
// it is exactly as it must be, else the first difference.
inline std::string goodbyeScreenDifference(const Screen& screen, const CreditLines& credits = creditLines) {
  const std::array<std::string, screenRows> expected{"",
                                                     "Bye Bye....",
                                                     "",
                                                     std::string(credits[0]),
                                                     std::string(credits[1]),
                                                     std::string(credits[2]),
                                                     "",
                                                     std::string(signatureLine)};
  for (int row = 1; row <= screenRows; ++row) {
    const std::string shown = rowPicture(screen, row);
    const std::string& wanted = expected[static_cast<std::size_t>(row - 1)];
    if (shown != wanted) {
      return "row " + std::to_string(row) + " shows \"" + shown + "\", expected \"" + wanted + "\"";
    }
    for (int column = 1; column <= screenColumns; ++column) {
      const ColorPair color = screen.cell(row, column).color;
      if (color != ColorPair{7, 1}) {
        return "row " + std::to_string(row) + ", column " + std::to_string(column) + " has colours " +
               std::to_string(color.foreground) + " on " + std::to_string(color.background);
      }
    }
  }
  if (screen.position() != Position{9, 1}) {
    return "output position row " + std::to_string(screen.position().row) + ", column " +
           std::to_string(screen.position().column);
  }
  return {};
}

}  // namespace sowpits::testing
