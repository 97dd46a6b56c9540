// SPDX-License-Identifier: MIT
// Replies told from keys in one place: which sequences would answer, and
// whether what came is taken as an answer given what is awaited.
#include "host/keys/terminal_replies.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace sowpits {
namespace {

TEST(TerminalReplies, WhatASequenceWouldAnswer) {
  struct Case {
    char introducer;
    std::string parameters;
    char final;
    Reply reply;
    // What the reply carries: the column for a cursor position, so "25;80" gives 80 and the row is
    // left out, and the first number for secondary attributes, or -1 where no number stands there.
    // The other rows expect 0.
    int value;
  };
  const Case cases[] = {
      {'[', "?1", 'u', Reply::keyboardFlags, 0},
      {'[', "?62;22", 'c', Reply::deviceAttributes, 0},
      {'[', "1;2", 'R', Reply::cursorPosition, 2},
      {'[', "25;80", 'R', Reply::cursorPosition, 80},
      {'[', "", 'R', Reply::none, 0},  // F3
      {'[', "1;2;3", 'R', Reply::none, 0},
      {'[', "0;2", 'R', Reply::none, 0},
      {'[', "?1;2", 'R', Reply::none, 0},  // a private report
      {'O', "1;2", 'R', Reply::none, 0},   // SS3 R is F3 too
      {'[', "1", 'u', Reply::none, 0},     // CSI u: a key
      // Which terminal: tmux, GNU screen 4.9, xterm 379, and answers that
      // name none.
      {'[', ">84;0;0", 'c', Reply::secondaryAttributes, 84},
      {'[', ">83;40900;0", 'c', Reply::secondaryAttributes, 83},
      {'[', ">41;379;0", 'c', Reply::secondaryAttributes, 41},
      {'[', ">", 'c', Reply::secondaryAttributes, -1},
      {'[', ">x;1", 'c', Reply::secondaryAttributes, -1},
  };
  for (const Case& c : cases) {
    // Set anew for each row, so that a number read from one sequence cannot pass for the next
    // one's.
    int value = 0;
    EXPECT_EQ(replyOfSequence(c.introducer, c.parameters, c.final, value), c.reply)
        << c.introducer << c.parameters << c.final;
    EXPECT_EQ(value, c.value) << c.introducer << c.parameters << c.final;
  }
}

TEST(TerminalReplies, ACursorPositionIsAnAnswerOnlyWhileOneIsAwaited) {
  TerminalReplies replies;
  // xterm sends CSI 1;2 R for Shift+F3, the same bytes as a cursor at row 1, column 2. The
  // sequence alone cannot settle it, so take() goes by whether a position is awaited and refuses
  // it here.
  EXPECT_FALSE(replies.take(Reply::cursorPosition, 2)) << "not awaited: a key";
  replies.awaitCursorPosition();
  // Taking the answer also ends the wait. The same kind of reply is therefore refused just below,
  // and the stored column stays 3 instead of turning into 2.
  EXPECT_TRUE(replies.take(Reply::cursorPosition, 3));
  EXPECT_EQ(replies.cursorColumn(), 3);
  EXPECT_FALSE(replies.take(Reply::cursorPosition, 2)) << "only the first";
  EXPECT_EQ(replies.cursorColumn(), 3);

  TerminalReplies late;
  late.awaitCursorPosition();
  // Device attributes are taken without having been announced, and they end the wait for a
  // position. A position coming after them counts as a key again, and the column stays empty.
  EXPECT_TRUE(late.take(Reply::deviceAttributes, 0));
  EXPECT_FALSE(late.take(Reply::cursorPosition, 2)) << "after the device attributes none will come";
  EXPECT_EQ(late.cursorColumn(), std::nullopt);
  EXPECT_TRUE(late.deviceAttributesReplied());
  EXPECT_FALSE(late.take(Reply::none, 0));
}

TEST(TerminalReplies, TheCursorShapeAnswer) {
  struct Case {
    std::string answer;
    // Empty when the answer is not accepted. The rows accept one digit or none before "$r", then a
    // single digit for the shape, then " q"; 7 is refused as a shape, and so are two digits in
    // either place.
    std::optional<int> shape;
  };
  const Case cases[] = {
      {"1$r2 q", 2},
      {"0$r6 q", 6},
      {"$r1 q", 1},
      {"1$r7 q", std::nullopt},
      {"1$r q", std::nullopt},
      {"1$r2 p", std::nullopt},
      {"12$r2 q", std::nullopt},
      {"1$r22 q", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cursorShapeOfAnswer(c.answer), c.shape) << c.answer;
  }
}

// Names and values in hex, as xterm and kitty send them: "RGB" is 524742,
// "colors" 636F6C6F7273; xterm says RGB as bits a colour ("8", "8/8/8"),
// -1 without direct colour, and terminfo may have it as a flag.
TEST(TerminalReplies, TheCapabilityAnswer) {
  struct Case {
    const char* name;
    std::string answer;
    bool isAnswer;
    // First whether direct colour was said, then the count of colours; an empty value means the
    // answer did not speak of it. The hex 323536 spells "256" and so gives a count of 256, while
    // 2D31 spells "-1" and gives a plain false for direct colour.
    ColorsSaid said;
  };
  const Case cases[] = {
      {"RGB in bits", "1+r524742=38", true, {true, std::nullopt}},
      {"RGB in bits of each", "1+r524742=382F382F38", true, {true, std::nullopt}},
      {"RGB as a flag", "1+r524742", true, {true, std::nullopt}},
      {"no direct colour", "1+r524742=2D31", true, {false, std::nullopt}},
      {"no bits", "1+r524742=30", true, {false, std::nullopt}},
      {"256 colours", "1+r636F6C6F7273=323536", true, {std::nullopt, 256}},
      {"lower-case hex", "1+r636f6c6f7273=3136", true, {std::nullopt, 16}},
      {"both in one", "1+r636F6C6F7273=323536;524742=38", true, {true, 256}},
      {"unknown", "0+r", true, {}},
      {"unknown, named", "0+r524742", true, {}},
      {"another name", "1+r544E=787465726D", true, {}},
      {"a count that is no number", "1+r636F6C6F7273=6162", true, {}},
      {"a count in bits", "1+r636F6C6F7273=382F38", true, {}},
      {"hex cut short", "1+r636F6C6F7273=323", true, {}},
      {"no hex", "1+r636F6C6F7273=3G", true, {}},
      {"the cursor shape's", "1$r2 q", false, {}},
      {"no validity", "+r524742=38", false, {}},
      {"another validity", "2+r524742=38", false, {}},
      {"a request, not an answer", "+q524742", false, {}},
  };
  for (const Case& c : cases) {
    ColorsSaid said;
    // Being an answer and saying something are separate results. "0+r" is taken as an answer yet
    // leaves both values empty, so it must not be handed on as a key merely because nothing was
    // learnt.
    EXPECT_EQ(readCapabilityAnswer(c.answer, said), c.isAnswer) << c.name;
    // Compared for the refused rows too: a string that is no capability answer has to leave the
    // values as they were.
    EXPECT_EQ(said, c.said) << c.name;
  }
}

TEST(TerminalReplies, TheColoursSaid) {
  struct Case {
    const char* name;
    ColorsSaid said;
    // Empty is not the same as ColorDepth::none: a count of 2 is an answer that gives none, while
    // an empty depth means that nothing said settles it. Direct colour wins over a count, and a
    // count between two steps takes the lower one, so 88 gives ansi16.
    std::optional<ColorDepth> depth;
  };
  const Case cases[] = {
      {"RGB over a count", {true, 256}, ColorDepth::direct},
      {"RGB alone", {true, std::nullopt}, ColorDepth::direct},
      {"no RGB, 256", {false, 256}, ColorDepth::palette256},
      {"88", {std::nullopt, 88}, ColorDepth::ansi16},
      {"16", {std::nullopt, 16}, ColorDepth::ansi16},
      {"8", {std::nullopt, 8}, ColorDepth::ansi8},
      {"2", {std::nullopt, 2}, ColorDepth::none},
      {"no RGB and no count", {false, std::nullopt}, std::nullopt},
      {"nothing", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.said.depth(), c.depth) << c.name;
  }
}

}  // namespace
}  // namespace sowpits
