// SPDX-License-Identifier: MIT
// The wipe between rounds: where each placement may land at each step, how
// many random draws it makes, how exact halves round, and that it repeats
// itself from the same state.
#include "game/play/wipe.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "console/random.h"
#include "tests/support/game_harness.h"

namespace sowpits::testing {
namespace {

constexpr int steps = 77;
constexpr int fillPlacements = steps * 80;                                      // 6160
constexpr int blankOutPlacements = 2 * (steps * (steps + 1) / 2) + 30 * steps;  // sum of 2i + 30: 8316

struct Placement {
  int row = 0;
  int column = 0;
  int code = 0;   // the letter placed, or ' ' for a run of three blanks
  int width = 0;  // columns the write took
  friend bool operator==(const Placement&, const Placement&) = default;
};

// Every write of the wipe presents once; the position after it tells where
// it started, as no write of the wipe may end its line (a line end would
// leave the position in column 1 and the start before column 1).
// The hidden cursor rests at the output position throughout, also after a
// round whose board rested it on a pit.
std::vector<Placement> recordWipe(Table& table) {
  std::vector<Placement> placements;
  placements.reserve(fillPlacements + blankOutPlacements);
  table.console.restCursor(10, 46);
  table.terminal.onPresent = [&](const Screen& screen) {
    const Position after = screen.position();
    EXPECT_EQ(table.terminal.cursor, (TextCursor{CursorShape::hidden, after, true})) << "update " << placements.size();
    Placement placement;
    placement.width = placements.size() < fillPlacements ? 1 : 3;
    placement.row = after.row;
    placement.column = after.column - placement.width;
    placement.code = placement.column >= 1 ? screen.cell(after.row, placement.column).code : -1;
    placements.push_back(placement);
  };
  wipeScreen(table.console);
  table.terminal.onPresent = nullptr;
  return placements;
}

// The step each placement belongs to, for both passes.
std::vector<int> stepsOf() {
  std::vector<int> stepOf;
  for (int step = 1; step <= steps; ++step) {
    stepOf.insert(stepOf.end(), 80, step);
  }
  for (int step = 1; step <= steps; ++step) {
    stepOf.insert(stepOf.end(), static_cast<std::size_t>(2 * step + 30), step);
  }
  return stepOf;
}

TEST(Wipe, PlacesWithinTheGrowingCorner) {
  Table table;
  table.console.seedRandom(43200.0F);
  const std::vector<Placement> placements = recordWipe(table);
  ASSERT_EQ(placements.size(), static_cast<std::size_t>(fillPlacements + blankOutPlacements));

  const std::vector<int> stepOf = stepsOf();
  bool row25 = false;
  bool column78 = false;
  bool code65 = false;
  bool code125 = false;
  for (std::size_t p = 0; p < placements.size(); ++p) {
    const Placement& at = placements[p];
    const int step = stepOf[p];
    const int lastRow = (step > 24 ? 24 : step) + 1;
    const bool fill = p < fillPlacements;
    ASSERT_TRUE(at.row >= 1 && at.row <= lastRow && at.column >= 1 && at.column <= step + 1)
        << (fill ? "fill" : "blank-out") << " step " << step << ": row " << at.row << ", column " << at.column;
    if (fill) {
      ASSERT_TRUE(at.code >= 65 && at.code <= 125) << "step " << step << ": code " << at.code;
      code65 = code65 || at.code == 65;
      code125 = code125 || at.code == 125;
    } else {
      ASSERT_EQ(at.code, ' ') << "step " << step;
    }
    row25 = row25 || at.row == 25;
    column78 = column78 || at.column == 78;
  }
  EXPECT_TRUE(row25 && column78) << "the corner reaches row 25 and column 78";
  EXPECT_TRUE(code65 && code125) << "both end codes come up";

  // Step 1 of the fill pass: its 80 letters in rows 1 to 2 and columns 1 to 2.
  for (int p = 0; p < 80; ++p) {
    EXPECT_LE(placements[static_cast<std::size_t>(p)].row, 2);
    EXPECT_LE(placements[static_cast<std::size_t>(p)].column, 2);
  }
}

// Replaying the placements onto the screen as it was gives the screen as it
// is: nothing scrolled and no write spilled onto another row, also where a
// letter went into row 25 or three blanks ran to column 80.
TEST(Wipe, WritesRow25AndColumn80WithoutScrolling) {
  Table table;
  table.console.seedRandom(43200.0F);
  for (int row = 1; row <= screenRows; ++row) {
    table.console.setPosition(row, 1);
    table.console.printText(std::string(row < screenRows ? 80 : 79, static_cast<char>('a' + row)), false);
  }
  std::vector<std::string> replay;
  for (int row = 1; row <= screenRows; ++row) {
    replay.push_back(rowCodes(table.console.screen(), row));
  }

  const std::vector<Placement> placements = recordWipe(table);
  bool blanksToColumn80 = false;
  for (const Placement& at : placements) {
    ASSERT_GE(at.column, 1);
    ASSERT_LE(at.column + at.width - 1, 80);
    replay[static_cast<std::size_t>(at.row - 1)].replace(
        static_cast<std::size_t>(at.column - 1), static_cast<std::size_t>(at.width), static_cast<std::size_t>(at.width),
        static_cast<char>(at.code));
    blanksToColumn80 = blanksToColumn80 || (at.width == 3 && at.column == 78);
  }
  EXPECT_TRUE(blanksToColumn80);
  for (int row = 1; row <= screenRows; ++row) {
    EXPECT_EQ(rowCodes(table.console.screen(), row), replay[static_cast<std::size_t>(row - 1)]) << "row " << row;
  }
}

TEST(Wipe, DrawsThreeValuesPerLetterAndTwoPerBlankRun) {
  Table table;
  wipeScreen(table.console);
  RandomSequence expected;
  for (int draw = 0; draw < 3 * fillPlacements + 2 * blankOutPlacements; ++draw) {
    expected.randomUnit();
  }
  EXPECT_EQ(table.console.randomUnit(), expected.randomUnit());
}

// Exact halves: the row adds 1 after rounding (0.5 rounds to 0: row 1), the
// column before it (1.5 rounds to 2: column 2). The seeds put 0.5 (state
// 2^23) on the first placement's row draw and on its column draw; they were
// found by running the sequence backwards from 2^23, and the draws before
// seeding set the low byte that seeding keeps. A second console brought to
// the same state wipes alike, placement for placement: the wipe depends on
// the random state alone, not on anything an earlier wipe left.
TEST(Wipe, ExactHalvesRoundAsWrittenAndRepeatFromTheSameState) {
  struct Case {
    const char* name;
    int drawsBeforeSeeding;
    std::uint64_t seedBits;
    int row;
    int column;  // 0: not the point of the case
  };
  constexpr Case cases[]{
      {"u1 = 0.5 at step 1 gives row 1", 255, 0x3FF0720600000000, 1, 0},
      {"u2 = 0.5 at step 1 gives column 2", 254, 0x3FF023DA00000000, 0, 2},
  };
  const auto bringToState = [](Table& table, const Case& c) {
    for (int draw = 0; draw < c.drawsBeforeSeeding; ++draw) {
      table.console.randomUnit();
    }
    table.console.seedRandom(std::bit_cast<double>(c.seedBits));
  };
  for (const Case& c : cases) {
    Table table;
    bringToState(table, c);
    const std::vector<Placement> placements = recordWipe(table);
    if (c.row != 0) {
      EXPECT_EQ(placements.front().row, c.row) << c.name;
    }
    if (c.column != 0) {
      EXPECT_EQ(placements.front().column, c.column) << c.name;
    }

    Table again;
    bringToState(again, c);
    EXPECT_TRUE(recordWipe(again) == placements) << c.name << ": the same state wiped otherwise";
    for (int row = 1; row <= screenRows; ++row) {
      EXPECT_EQ(rowCodes(again.console.screen(), row), rowCodes(table.console.screen(), row))
          << c.name << ": row " << row;
    }
  }
}

TEST(Wipe, LeavesKeysTypedDuringItQueued) {
  Table table;
  int presents = 0;
  table.terminal.onPresent = [&](const Screen&) {
    if (++presents == 5000) {
      table.terminal.type("5");
    }
  };
  wipeScreen(table.console);
  EXPECT_EQ(table.console.pollKey(), "5");
}

}  // namespace
}  // namespace sowpits::testing
