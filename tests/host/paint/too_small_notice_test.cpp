// SPDX-License-Identifier: MIT
// The too-small notice: its lines for the states and sizes a player meets,
// and, for every state at every size down to 1 x 1, lines that fit the
// window, whole words only, the most important first and none untrue.
#include "host/paint/too_small_notice.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace sowpits {
namespace {

using Lines = std::vector<std::string>;

std::string show(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += "|" + line + "|\n";
  }
  return text;
}

TEST(TooSmallNotice, LinesForTheStatesAndSizesMet) {
  struct Case {
    const char* name;
    LeaveBy leaveBy;
    int columns;
    int rows;
    Lines expected;
  };
  const Case cases[] = {
      {"at the board, one row short, as most terminals open",
       LeaveBy::esc,
       80,
       24,
       {"Sowpits needs a terminal of 80 x 25; this one is 80 x 24.", "",
        "Most terminals open at 80 x 24, one row short: enlarge the window by one row,",
        "and the game carries on where it was.", "", "Esc leaves the game."}},
      {"at a name prompt, one row short: Esc would wait for the line's end",
       LeaveBy::ctrlC,
       80,
       24,
       {"Sowpits needs a terminal of 80 x 25; this one is 80 x 24.", "",
        "Most terminals open at 80 x 24, one row short: enlarge the window by one row,",
        "and the game carries on where it was.", "", "Ctrl+C leaves the game."}},
      {"after a break, one row short: any key ends it",
       LeaveBy::anyKey,
       80,
       24,
       {"Sowpits needs a terminal of 80 x 25; this one is 80 x 24.", "",
        "Most terminals open at 80 x 24, one row short: enlarge the window by one row,",
        "and the game carries on where it was.", "", "Any key leaves the game."}},
      {"narrow and tall: no word of 80 x 24",
       LeaveBy::ctrlC,
       40,
       30,
       {"Sowpits needs a terminal of 80 x 25;", "this one is 40 x 30.", "", "Enlarge the window to 80 x 25 or more,",
        "and the game carries on where it was.", "", "Ctrl+C leaves the game."}},
      {"wide but short: no blank lines, all three paragraphs",
       LeaveBy::esc,
       120,
       3,
       {"Sowpits needs a terminal of 80 x 25; this one is 120 x 3.",
        "Enlarge the window to 80 x 25 or more, and the game carries on where it was.", "Esc leaves the game."}},
      {"small: the short forms", LeaveBy::esc, 16, 4, {"Needs 80 x 25,", "has 16 x 4.", "Enlarge it.", "Esc leaves."}},
      {"small after a break",
       LeaveBy::anyKey,
       16,
       4,
       {"Needs 80 x 25,", "has 16 x 4.", "Enlarge it.", "Any key leaves."}},
      {"two rows: the size needed first", LeaveBy::esc, 12, 2, {"80 x 25", "needed"}},
      {"one cell: no word fits, nothing is cut", LeaveBy::esc, 1, 1, {}},
  };
  for (const Case& c : cases) {
    // The window shows the whole terminal here, ncurses being told of no
    // more than 81 columns.
    const Lines lines = tooSmallNotice(c.leaveBy, c.columns, c.rows, std::min(c.columns, 81), c.rows);
    EXPECT_EQ(lines, c.expected) << c.name << ":\n" << show(lines);
  }
}

// Every word the notice may use, for a terminal of this size.
std::set<std::string> vocabulary(int columns, int rows) {
  std::set<std::string> words;
  std::istringstream text(
      "Sowpits needs a terminal of 80 x 25; this one is is . Most terminals open at 80 x 24, one row short: enlarge "
      "the window by one row, and the game carries on where it was. Enlarge the window to 80 x 25 or more, "
      "window. it. One more will do. more. Ctrl+C Esc Any key leaves the game. leaves. Needs 25, has needed");
  for (std::string word; text >> word;) {
    words.insert(word);
  }
  for (const std::string& size : {std::to_string(columns), std::to_string(rows)}) {
    for (const char* end : {"", ".", ",", ";"}) {
      words.insert(size + end);
    }
  }
  return words;
}

TEST(TooSmallNotice, TrueAndWholeInEveryStateAtEverySize) {
  const int widths[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 16, 20, 30, 40, 60, 79, 80, 81};
  const int heights[] = {1, 2, 3, 4, 5, 6, 8, 10, 12, 24, 25, 26};
  struct State {
    LeaveBy leaveBy;
    const char* name;
    const char* wayOut;  // the word that starts the way out; no other may stand
    const char* whole;   // its longest form
  };
  const State states[] = {
      {LeaveBy::esc, "in play", "Esc", "Esc leaves the game."},
      {LeaveBy::ctrlC, "at a line prompt", "Ctrl+C", "Ctrl+C leaves the game."},
      {LeaveBy::anyKey, "after a break", "Any", "Any key leaves the game."},
  };
  for (const State& state : states) {
    for (const int columns : widths) {
      for (const int rows : heights) {
        if (columns >= 80 && rows >= 25) {
          continue;  // large enough: no notice
        }
        const std::string where =
            std::string(state.name) + ", " + std::to_string(columns) + " x " + std::to_string(rows);
        const Lines lines = tooSmallNotice(state.leaveBy, columns, rows, columns, rows);
        const std::string shown = where + ":\n" + show(lines);
        EXPECT_LE(lines.size(), static_cast<std::size_t>(rows)) << shown;
        const std::set<std::string> words = vocabulary(columns, rows);
        std::string all;
        for (const std::string& line : lines) {
          EXPECT_LE(line.size(), static_cast<std::size_t>(columns)) << shown;
          EXPECT_FALSE(line.starts_with(' ') || line.ends_with(' ')) << shown;
          std::istringstream text(line);
          for (std::string word; text >> word;) {
            EXPECT_TRUE(words.contains(word)) << "cut or stray word '" << word << "' " << shown;
          }
          all += line + "\n";
        }
        // The size needed leads wherever its words fit, before what to do
        // and how to leave.
        if (columns >= 7) {
          const std::size_t size = all.find("80");
          ASSERT_NE(size, std::string::npos) << shown;
          for (const char* later : {"Enlarge", "Most", "One", "Esc", "Ctrl+C", "Any"}) {
            EXPECT_LT(size, all.find(later)) << shown;
          }
        }
        EXPECT_EQ(all.find("80 x 24") != std::string::npos, columns == 80 && rows == 24) << shown;
        // Esc, for one, waits at a line for the line's end.
        for (const State& other : states) {
          if (&other != &state) {
            EXPECT_EQ(all.find(other.wayOut), std::string::npos) << shown;
          }
        }
        // With room for every paragraph, the way out is among them.
        if (columns >= 30 && rows >= 8) {
          EXPECT_NE(all.find(state.whole), std::string::npos) << shown;
        }
      }
    }
  }
}

}  // namespace
}  // namespace sowpits
