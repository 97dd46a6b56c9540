// SPDX-License-Identifier: MIT
// Replies told from keys in one place: which sequences would answer, and
// whether what came is taken as an answer given what is awaited.
#include "host/terminal_replies.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace sowpits {
namespace {

// Follows a terminal reply from bytes to accepted answer. replyOfSequence sorts a split sequence
// by its form alone, TerminalReplies::take then accepts or refuses that kind by what is awaited,
// and cursorShapeOfAnswer reads the shape from its own answer text. The second step is needed
// because a cursor position can have the same form as a key.
TEST(TerminalReplies, WhatASequenceWouldAnswer) {
  struct Case {
    char introducer;
    std::string parameters;
    char final;
    Reply reply;
    int value;
  };
  // Of a position only the column is handed out: 25;80 gives 80.
  const Case cases[] = {
      {'[', "?1", 'u', Reply::keyboardFlags, 0},
      {'[', "?62;22", 'c', Reply::deviceAttributes, 0},
      {'[', "1;2", 'R', Reply::cursorPosition, 2},
      {'[', "25;80", 'R', Reply::cursorPosition, 80},
      {'[', "", 'R', Reply::none, 0},      // F3
      {'[', "1;2;3", 'R', Reply::none, 0},
      {'[', "0;2", 'R', Reply::none, 0},
      {'[', "?1;2", 'R', Reply::none, 0},  // a private report
      {'O', "1;2", 'R', Reply::none, 0},   // SS3 R is F3 too
      {'[', "1", 'u', Reply::none, 0},     // CSI u: a key
  };
  for (const Case& c : cases) {
    // Starts at 0 for each case, so a row expecting 0 passes whether the call leaves it alone or
    // writes 0.
    int value = 0;
    EXPECT_EQ(replyOfSequence(c.introducer, c.parameters, c.final, value), c.reply)
        << c.introducer << c.parameters << c.final;
    EXPECT_EQ(value, c.value) << c.introducer << c.parameters << c.final;
  }
}

TEST(TerminalReplies, ACursorPositionIsAnAnswerOnlyWhileOneIsAwaited) {
  TerminalReplies replies;
  EXPECT_FALSE(replies.take(Reply::cursorPosition, 2)) << "not awaited: a key";
  replies.awaitCursorPosition();
  EXPECT_TRUE(replies.take(Reply::cursorPosition, 3));
  EXPECT_EQ(replies.cursorColumn(), 3);
  EXPECT_FALSE(replies.take(Reply::cursorPosition, 2)) << "only the first";
  EXPECT_EQ(replies.cursorColumn(), 3);

  // A fresh object, since the first has already spent its one awaited position.
  TerminalReplies late;
  late.awaitCursorPosition();
  EXPECT_TRUE(late.take(Reply::deviceAttributes, 0));
  EXPECT_FALSE(late.take(Reply::cursorPosition, 2)) << "after the device attributes none will come";
  EXPECT_EQ(late.cursorColumn(), std::nullopt);
  EXPECT_TRUE(late.deviceAttributesReplied());
  EXPECT_FALSE(late.take(Reply::none, 0));
}

TEST(TerminalReplies, TheCursorShapeAnswer) {
  struct Case {
    std::string answer;
    std::optional<int> shape;
  };
  // One digit from 1 to 6 before " q" counts, and 7 or 22 does not; the status before $r may be 0,
  // 1 or absent.
  const Case cases[] = {
      {"1$r2 q", 2}, {"0$r6 q", 6}, {"$r1 q", 1}, {"1$r7 q", std::nullopt},
      {"1$r q", std::nullopt}, {"1$r2 p", std::nullopt}, {"12$r2 q", std::nullopt}, {"1$r22 q", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cursorShapeOfAnswer(c.answer), c.shape) << c.answer;
  }
}

}  // namespace
}  // namespace sowpits
