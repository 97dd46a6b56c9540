// SPDX-License-Identifier: MIT
// The spans a present hands on: for each written row, the first to the last
// cell that differs from what the terminal was given, and nothing for a row
// written with what it already showed.
#include "host/paint/changed_spans.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace sowpits {

void PrintTo(const Span& span, std::ostream* out) {
  *out << "{row " << span.row << ", columns " << span.first << " to " << span.last << "}";
}

namespace {

struct Write {
  int row;
  int column;
  std::string text;
  ColorPair color{7, 0};
};

struct SpanCase {
  const char* name;
  std::vector<Write> writes;
  std::vector<Span> spans;
};

// A blank screen in the console's first colours, all given already.
class ChangedSpansTest : public testing::TestWithParam<SpanCase> {
 protected:
  ChangedSpansTest() {
    shown_.takeChanges(screen_, spans_);
    screen_.markPresented();
  }

  Screen screen_;
  ShownCells shown_;
  std::vector<Span> spans_;
};

void PrintTo(const SpanCase& spanCase, std::ostream* out) { *out << spanCase.name; }

const SpanCase spanCases[] = {
    {"NothingWritten", {}, {}},
    {"FirstColumn", {{3, 1, "x"}}, {{3, 1, 1}}},
    {"LastColumn", {{3, 80, "x"}}, {{3, 80, 80}}},
    {"LastRow", {{25, 40, "x"}}, {{25, 40, 40}}},
    {"AWordAtItsOwnColumns", {{7, 12, "seeds"}}, {{7, 12, 16}}},
    {"TheSameTextAgainIsNoSpan", {{4, 10, "   "}}, {}},
    {"UnchangedEndsOfAWriteAreLeftOut", {{4, 10, "  ab  "}}, {{4, 12, 13}}},
    {"TwoCellsApartMakeOneSpanAcrossTheCellsBetween", {{5, 3, "a"}, {5, 70, "b"}}, {{5, 3, 70}}},
    {"RowsTopToBottom", {{9, 5, "b"}, {2, 6, "a"}}, {{2, 6, 6}, {9, 5, 5}}},
    {"ALookChangedWithoutItsCode", {{6, 20, " ", {7, 1}}}, {{6, 20, 20}}},
    {"ABrightForegroundAlone", {{6, 20, " ", {15, 0}}}, {{6, 20, 20}}},
    {"WrittenAndPutBackIsNoSpan", {{8, 30, "x"}, {8, 30, " "}}, {}},
    // A cell's last byte, its background, at either end of a row, and where
    // it straddles the eight bytes compared at a time.
    {"TheFirstColumnsBackgroundAlone", {{10, 1, " ", {7, 2}}}, {{10, 1, 1}}},
    {"TheLastColumnsBackgroundAlone", {{10, 80, " ", {7, 2}}}, {{10, 80, 80}}},
    {"BackgroundsAtBothEndsSpanTheRow", {{10, 1, " ", {7, 2}}, {10, 80, " ", {7, 2}}}, {{10, 1, 80}}},
    {"ABackgroundAcrossEightBytes", {{11, 3, " ", {7, 3}}}, {{11, 3, 3}}},
    {"NeighboursAcrossEightBytes", {{11, 3, "ab"}}, {{11, 3, 4}}},
};

TEST_P(ChangedSpansTest, SpansOfTheCellsThatDiffer) {
  for (const Write& write : GetParam().writes) {
    screen_.setColor(write.color.foreground, write.color.background);
    screen_.setPosition(write.row, write.column);
    screen_.printText(write.text, false);
  }
  shown_.takeChanges(screen_, spans_);
  EXPECT_EQ(spans_, GetParam().spans);
}

INSTANTIATE_TEST_SUITE_P(Writes, ChangedSpansTest, testing::ValuesIn(spanCases),
                         [](const testing::TestParamInfo<SpanCase>& param) { return std::string(param.param.name); });

TEST(ChangedSpans, AFirstPresentSpansEveryRowWhole) {
  const Screen screen;
  ShownCells shown;
  std::vector<Span> spans;
  shown.takeChanges(screen, spans);
  ASSERT_EQ(spans.size(), static_cast<std::size_t>(screenRows));
  for (int row = 1; row <= screenRows; ++row) {
    EXPECT_EQ(spans[static_cast<std::size_t>(row - 1)], (Span{row, 1, screenColumns}));
  }
}

TEST(ChangedSpans, TakenCellsCountAsGiven) {
  Screen screen;
  ShownCells shown;
  std::vector<Span> spans;
  shown.takeChanges(screen, spans);
  screen.markPresented();
  screen.setColor(14, 1);
  screen.setPosition(12, 33);
  screen.printText("q", false);
  shown.takeChanges(screen, spans);
  EXPECT_EQ(shown.cell(12, 33), (Cell{'q', {14, 1}}));
  // The row stays marked until the screen is told it was presented; the
  // same cells a second time differ from nothing given.
  shown.takeChanges(screen, spans);
  EXPECT_TRUE(spans.empty());
}

}  // namespace
}  // namespace sowpits
