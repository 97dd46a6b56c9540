// SPDX-License-Identifier: MIT
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace sowpits {
namespace {

// Feeds keys to a line editor one at a time and compares the line, cursor, insert mode and beep
// count it ends with, then checks the word-character test and the turning of a typed line into its
// stored text. The expectations sit in tables: keys() flattens a row's parts into single keys, and
// the test replays them on a fresh editor, so no row depends on the one before. The constants and
// keys() are used while the edit table is being initialised, so they must stay above it.
const Key ins = scanKey(scanCode::insert);
const Key del = scanKey(scanCode::del);
const Key left = scanKey(scanCode::left);
const Key right = scanKey(scanCode::right);
const Key home = scanKey(scanCode::home);
const Key end = scanKey(scanCode::end);
const Key up = scanKey(scanCode::up);
const Key down = scanKey(scanCode::down);
const Key ctrlLeft = scanKey(scanCode::ctrlLeft);
const Key ctrlRight = scanKey(scanCode::ctrlRight);
const Key ctrlEnd = scanKey(scanCode::ctrlEnd);
const Key escape(1, keyCode::escape);
// A line with no room left. The rows that expect cursor 255 beside it hold only while
// maxLineLength is 255.
const Text full(maxLineLength, 'a');

// A scan key stays one key; any other text is typed one character a key.
std::vector<Key> keys(std::initializer_list<Key> parts) {
  std::vector<Key> sequence;
  for (const Key& part : parts) {
    // The empty check keeps an empty part from being taken for a scan key; it goes to the loop
    // instead and adds nothing.
    if (!part.empty() && part[0] == '\0') {
      sequence.push_back(part);
    } else {
      for (char c : part) {
        sequence.emplace_back(1, c);
      }
    }
  }
  return sequence;
}

struct EditCase {
  std::string name;
  // Screen column, counted from 1, where the line's first character stands. Tab needs it: from
  // column 7 the next stop is 9, so two spaces go in.
  int firstColumn;
  std::vector<Key> keys;
  Text line;
  // Index into the line, counted from 0, so it equals the line's length when the cursor is behind
  // the last character.
  std::size_t cursor;
  bool insertMode;
  // Number of keys answered with EditResult::beep over the whole row.
  int beeps;
};

std::string describe(const EditCase& c) {
  return c.name + " (first column " + std::to_string(c.firstColumn) + ", " + std::to_string(c.keys.size()) + " keys)";
}

// Two rows worth tracing. Insert mode kept: "abcd" with the cursor at 2, Backspace gives "acd" at
// 1, Del gives "ad", and Tab inserts the 7 spaces from column 2 to column 9, leaving the cursor at
// 8. Tab after a wrap: from column 75, "abcdef" fills up to column 80 and "g" takes column 1 of
// the next row, so Tab adds 7 spaces from column 2 and the cursor ends at 14.
const std::vector<EditCase> editCases = {
    {"characters go in at the cursor", 1, keys({"Ann"}), "Ann", 3, false, 0},
    {"overtype overwrites", 1, keys({"abcd", home, "XY"}), "XYcd", 2, false, 0},
    {"overtype past the end appends", 1, keys({"abcd", left, "XYZ"}), "abcXYZ", 6, false, 0},
    {"insert mode inserts", 1, keys({"abcd", home, ins, "XY"}), "XYabcd", 2, true, 0},
    {"Ins toggles back to overtype", 1, keys({"ab", home, ins, ins, "X"}), "Xb", 1, false, 0},
    {"Backspace, Del and Tab keep insert mode", 1, keys({"abcd", left, left, ins, "\b", del, "\t"}), "a       d", 8,
     true, 0},

    {"Left stops at the start", 1, keys({"ab", left, left, left}), "ab", 0, false, 0},
    {"Right moves over the line", 1, keys({"abc", home, right}), "abc", 1, false, 0},
    {"Right at the end types a space", 1, keys({"ab", right, right}), "ab  ", 4, false, 0},
    {"Home and End", 1, keys({"abc", home, "X", end, "Y"}), "XbcY", 4, false, 0},

    {"Backspace deletes left of the cursor", 1, keys({"abc", left, "\b"}), "ac", 1, false, 0},
    {"Backspace at the start deletes under the cursor", 1, keys({"abc", home, "\b"}), "bc", 0, false, 0},
    {"Backspace on an empty line does nothing", 1, keys({"\b"}), "", 0, false, 0},
    {"Del deletes under the cursor", 1, keys({"abc", home, del}), "bc", 0, false, 0},
    {"Del at the end does nothing", 1, keys({"abc", del}), "abc", 3, false, 0},
    {"Ctrl+End deletes to the end", 1, keys({"hello world", home, ctrlRight, left, ctrlEnd}), "hello", 5, false, 0},
    {"Esc as a key clears the line", 1, keys({"abc", left, ins, escape}), "", 0, false, 0},

    {"Ctrl+Right goes to the next word start", 1, keys({"ab  cd,ef", home, ctrlRight}), "ab  cd,ef", 4, false, 0},
    {"Ctrl+Right skips punctuation", 1, keys({"ab  cd,ef", home, ctrlRight, ctrlRight}), "ab  cd,ef", 7, false, 0},
    {"Ctrl+Right after the last word goes to the end", 1, keys({"ab cd  ", home, ctrlRight, ctrlRight}), "ab cd  ", 7,
     false, 0},
    {"Ctrl+Left inside a word goes to its start", 1, keys({"ab cdef", left, ctrlLeft}), "ab cdef", 3, false, 0},
    {"Ctrl+Left at a word start goes to the one before", 1, keys({"ab, cd", end, ctrlLeft, ctrlLeft}), "ab, cd", 0,
     false, 0},
    {"accented letters are part of words", 1, keys({"\x82t\x82 ok", home, ctrlRight}), "\x82t\x82 ok", 4, false, 0},

    {"Tab from column 1 to column 9", 1, keys({"\t"}), "        ", 8, false, 0},
    {"Tab after three characters", 1, keys({"abc\t"}), "abc     ", 8, false, 0},
    {"Tab from column 7 stops at 9", 7, keys({"\t"}), "  ", 2, false, 0},
    {"Tab from column 8 types one space", 8, keys({"\t"}), " ", 1, false, 0},
    {"Tab on a stop types a full width", 9, keys({"\t"}), "        ", 8, false, 0},
    {"Tab on the next row after a wrap", 75, keys({"abcdefg\t"}), "abcdefg       ", 14, false, 0},
    {"Tab in overtype overwrites", 1, keys({"abcdefghij", home, "\t"}), "        ij", 8, false, 0},
    {"Tab in insert mode inserts", 1, keys({"ab", home, ins, "\t"}), "        ab", 8, true, 0},

    {"a character beyond 255 beeps", 1, keys({full, "b"}), full, 255, false, 1},
    {"overtype on a full line still works", 1, keys({full, home, "b"}), "b" + full.substr(1), 1, false, 0},
    {"insert on a full line beeps", 1, keys({full, home, ins, "b"}), full, 0, true, 1},
    {"Right at the end of a full line beeps", 1, keys({full, right}), full, 255, false, 1},
    {"Tab stops at 255 with a beep", 1, keys({full.substr(0, 250), "\t"}), full.substr(0, 250) + "     ", 255, false,
     1},

    {"Up, Down, Alt+letters and characters the code page lacks beep", 1,
     keys({"ab", up, down, scanKey(16), scanKey(25), scanKey(30), scanKey(38), scanKey(44), scanKey(50),
           scanKey(scanCode::foreignCharacter)}),
     "ab", 2, false, 9},
    {"function keys and other scan keys do nothing", 1,
     keys({"ab", left, ins, scanKey(59), scanKey(68), scanKey(133), scanKey(134), scanKey(scanCode::pageUp),
           scanKey(26), scanKey(51)}),
     "ab", 1, true, 0},
    {"control codes other than the editing ones are ignored", 1,
     keys({"a\x01\n\x1f\x7f"
           "b"}),
     "ab", 2, false, 0},
};

TEST(LineEditor, KeySequencesGiveLineCursorAndMode) {
  for (const EditCase& c : editCases) {
    SCOPED_TRACE(describe(c));
    LineEditor editor(c.firstColumn);
    int beeps = 0;
    for (const Key& key : c.keys) {
      const EditResult result = editor.apply(key);
      // No row holds Enter or a break key, so either result is an error. ASSERT leaves the whole
      // test function, so the rows after a failing one do not run.
      ASSERT_NE(result, EditResult::accepted);
      ASSERT_NE(result, EditResult::interrupted);
      beeps += result == EditResult::beep ? 1 : 0;
    }
    // The state is compared after the last key only; a wrong step in between shows only if it
    // changes the end state or the beep count.
    EXPECT_EQ(editor.line(), c.line);
    EXPECT_EQ(editor.cursor(), c.cursor);
    EXPECT_EQ(editor.insertMode(), c.insertMode);
    EXPECT_EQ(beeps, c.beeps);
  }
}

TEST(LineEditor, MovingAndClearingKeysEndInsertMode) {
  // Backspace, Del and Tab are left out because they keep insert mode, as a row of the edit table
  // shows.
  for (const Key& key : {left, right, home, end, ctrlLeft, ctrlRight, ctrlEnd, escape}) {
    SCOPED_TRACE(::testing::PrintToString(key));
    LineEditor editor(1);
    // Gives the moving and deleting keys a character to work on.
    editor.apply("a");
    editor.apply(ins);
    // Without this check the test would also pass if Ins had never switched the mode on.
    ASSERT_TRUE(editor.insertMode());
    editor.apply(key);
    EXPECT_FALSE(editor.insertMode());
  }
}

// One editor takes the three keys in turn, so the test also shows that it still answers after a
// line has been accepted.
TEST(LineEditor, EnterAcceptsAndBreakKeysInterrupt) {
  LineEditor editor(1);
  editor.apply("x");
  EXPECT_EQ(editor.apply(Key(1, keyCode::enter)), EditResult::accepted);
  EXPECT_EQ(editor.apply(Key(1, keyCode::ctrlC)), EditResult::interrupted);
  EXPECT_EQ(editor.apply(scanKey(scanCode::ctrlBreak)), EditResult::interrupted);
  EXPECT_EQ(editor.line(), "x") << "none of them changes the line";
}

TEST(LineEditor, WordCharactersAreLettersAndDigits) {
  // Digits, ASCII letters, Ç, é, Ü, ñ, ß, ε.
  for (int code : {int{'0'}, int{'9'}, int{'A'}, int{'z'}, 128, 130, 154, 164, 225, 238}) {
    // The codes are kept as int so that a failure prints the number and not a character. The cast
    // to unsigned char keeps codes from 128 up positive where plain char is signed.
    EXPECT_TRUE(isWordCharacter(static_cast<unsigned char>(code))) << code;
  }
  // Punctuation, ¢, box and block glyphs, ∩, ².
  for (int code :
       {int{' '}, int{','}, int{'-'}, int{'_'}, int{'@'}, int{'['}, int{'`'}, int{'{'}, 155, 179, 219, 239, 253}) {
    // The underscore is among these codes, so a word here is not the same as a C identifier.
    EXPECT_FALSE(isWordCharacter(static_cast<unsigned char>(code))) << code;
  }
}

struct StoredCase {
  std::string name;
  Text line;
  // std::nullopt means the line is refused. An empty text is a valid result and must not be
  // confused with it.
  std::optional<Text> stored;
};

TEST(StoredText, FollowsTheQuoteCommaAndSpaceRules) {
  // A quote counts only as the first character after leading spaces. Then commas and spaces up to
  // the closing quote are kept, and only spaces may follow it. Without a closing quote the text
  // runs to the end with its trailing spaces, so "Ann" and two spaces stay five characters, while
  // an unquoted line loses them.
  const std::vector<StoredCase> cases = {
      {"empty line", "", ""},
      {"only spaces", "   ", ""},
      {"plain name", "Ann", "Ann"},
      {"outer spaces dropped", "  Ann Lee  ", "Ann Lee"},
      {"a comma breaks a plain line", "Lee, Ann", std::nullopt},
      {"a trailing comma too", "Ann,", std::nullopt},
      {"quotes keep commas and spaces", "  \" Lee, Ann \"  ", " Lee, Ann "},
      {"an unclosed quote runs to the end", "\"Ann  ", "Ann  "},
      {"empty quotes", "\"\"", ""},
      {"a lone quote", "\"", ""},
      {"text after the closing quote", "\"Ann\" Lee", std::nullopt},
      {"a quote not first is a character", "O\"Neil", "O\"Neil"},
      {"a comma before a later quote", "x\"a,b\"", std::nullopt},
  };
  for (const StoredCase& c : cases) {
    EXPECT_EQ(storedText(c.line), c.stored) << c.name << ": line " << ::testing::PrintToString(c.line);
  }
}

}  // namespace
}  // namespace sowpits
