// SPDX-License-Identifier: MIT
// The keys that still act behind the too-small notice: the ways out of the
// state the game is in, and nothing that plays; after a break, any key.
#include "host/keys/keys_behind_notice.h"

#include <gtest/gtest.h>

#include <vector>

namespace sowpits {
namespace {

KeyEvent key(Key k) { return {KeyEvent::Kind::key, std::move(k)}; }
KeyEvent character(char c) { return key(Key(1, c)); }
// The kind marks this event, not its text, which is empty. The table below tells it from
// character(keyCode::escape), which has the kind of a key and is expected to leave only after a
// break.
const KeyEvent loneEscape{KeyEvent::Kind::escape, {}};

TEST(WaysOut, OnlyTheWaysOutOfTheStateLeave) {
  struct Case {
    const char* name;
    KeyEvent event;
    bool inPlay;        // leaves at the board, the result or the wipe
    bool atLinePrompt;  // leaves while a name is typed
    // True unless a row says otherwise: after a break every row but the click is expected to
    // leave, so the click alone spells out a fifth value.
    bool afterBreak = true;
  };
  const Case cases[] = {
      {"lone Esc", loneEscape, true, true},
      {"Ctrl+C", character(keyCode::ctrlC), false, true},
      {"Ctrl+Break", key(scanKey(scanCode::ctrlBreak)), false, true},
      {"a move", character('5'), false, false},
      {"an arrow step", character('4'), false, false},
      {"a letter of a name", character('A'), false, false},
      {"Enter", character(keyCode::enter), false, false},
      {"Esc with a modifier, a key of its own", character(keyCode::escape), false, false},
      {"Left", key(scanKey(scanCode::left)), false, false},
      {"a character the code page lacks", key(scanKey(scanCode::foreignCharacter)), false, false},
      {"Ctrl+2", key(scanKey(scanCode::ctrlTwo)), false, false},
      {"a click, which is no key", key(clickKey({10, 35})), false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(leavesGame(c.event, LeaveBy::esc), c.inPlay) << c.name << " in play";
    EXPECT_EQ(leavesGame(c.event, LeaveBy::ctrlC), c.atLinePrompt) << c.name << " at a line prompt";
    EXPECT_EQ(leavesGame(c.event, LeaveBy::anyKey), c.afterBreak) << c.name << " after a break";
  }
}

TEST(WaysOut, DropsTheRestFromWhereTheNewKeysBegin) {
  const std::vector<KeyEvent> before{character('6'), character('5')};
  std::vector<KeyEvent> events = before;
  for (const KeyEvent& event :
       {character('4'), loneEscape, character('5'), character(keyCode::ctrlC), character('x')}) {
    events.push_back(event);
  }
  // The size taken before the new keys is 2, so the first two events stay although neither is a
  // way out. Of the five after them only the lone Esc is kept; Ctrl+C goes with the rest, since
  // under LeaveBy::esc it does not leave.
  keepWaysOut(events, before.size(), LeaveBy::esc);
  EXPECT_EQ(events, (std::vector<KeyEvent>{character('6'), character('5'), loneEscape}))
      << "events before `first` are the game's already";

  // At a line prompt both Ctrl+C and the lone Esc leave, and they stay in the order they came.
  events = {character('a'), character(keyCode::ctrlC), character('b'), loneEscape};
  keepWaysOut(events, 0, LeaveBy::ctrlC);
  EXPECT_EQ(events, (std::vector<KeyEvent>{character(keyCode::ctrlC), loneEscape}));

  events = {character('a'), character('5')};
  keepWaysOut(events, 0, LeaveBy::anyKey);
  EXPECT_EQ(events, (std::vector<KeyEvent>{character('a'), character('5')})) << "after a break";

  // With one event in the list, 5 lies past its end. The 'a' would be dropped with a first of 0,
  // so its staying shows that nothing was looked at.
  events = {character('a')};
  keepWaysOut(events, 5, LeaveBy::ctrlC);
  EXPECT_EQ(events, std::vector<KeyEvent>{character('a')}) << "a first past the end drops nothing";
}

}  // namespace
}  // namespace sowpits
