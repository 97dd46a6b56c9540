// SPDX-License-Identifier: MIT
// The questions asked at start and what the terminal's answers, or their
// absence, say; the answers come through a key decoder, among keys.
#include "host/queries/startup_queries.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/key_bytes.h"
#include "tests/support/print.h"

namespace sowpits {
namespace {

using keys::key;

using std::chrono::milliseconds;
using Events = std::vector<KeyEvent>;

const std::string probe = "<probe>";
const std::string csi = "\x1b[";
const std::string deviceAttributes = csi + "?62;22c";

TEST(StartupQueries, AsksForWhatCanBeAnsweredWithTheDeviceAttributesLast) {
  struct Case {
    const char* name;
    StartupQuestions questions;
    std::string expected;
  };
  const Case cases[] = {
      {"everything", {probe, true}, probe + "\x1b[?u\x1bP$q q\x1b\\\x1b[c"},
      {"no width probe", {"", true}, "\x1b[?u\x1bP$q q\x1b\\\x1b[c"},
      {"no shape", {probe, false}, probe + "\x1b[?u\x1b[c"},
      {"colours", {"", false, true}, "\x1b[?u\x1bP+q636f6c6f7273\x1b\\\x1bP+q524742\x1b\\\x1b[c"},
      {"which terminal", {"", false, false, true}, "\x1b[?u\x1b[>c\x1b[c"},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    const StartupQueries queries(decoder, c.questions, milliseconds{0});
    EXPECT_EQ(queries.bytes(), c.expected) << c.name << ": " << describeBytes(queries.bytes());
  }
}

TEST(StartupQueries, TheAnswersAsTheTerminalGivesThem) {
  struct Case {
    const char* name;
    bool probed;
    std::string answers;
    std::optional<bool> oneCell;
    std::optional<int> shape;
    bool keyboardProtocol;
    Events keys;
  };
  const Case cases[] = {
      {"all of them", true, csi + "1;2R" + csi + "?1u" + "\x1bP1$r2 q\x1b\\" + deviceAttributes, true, 2, true, {}},
      {"glyphs two cells wide", true, csi + "1;3R" + deviceAttributes, false, std::nullopt, false, {}},
      {"no position said: one cell", true, deviceAttributes, true, std::nullopt, false, {}},
      {"keys typed meanwhile stay keys",
       true,
       "a" + csi + "1;2R" + "b" + deviceAttributes + "c",
       true,
       std::nullopt,
       false,
       {key("a"), key("b"), key("c")}},
      // Not asked, the position answer's form is Shift+F3.
      {"no probe",
       false,
       csi + "1;2R" + deviceAttributes,
       std::nullopt,
       std::nullopt,
       false,
       {{KeyEvent::Kind::key, scanKey(86)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder;
    const StartupQueries queries(decoder, {c.probed ? probe : "", true}, milliseconds{1000});
    Events events;
    decoder.feed(c.answers, milliseconds{1010}, events);
    EXPECT_EQ(queries.waitLeft(milliseconds{1010}), std::nullopt);
    EXPECT_EQ(queries.glyphsOneCell(), c.oneCell);
    EXPECT_EQ(queries.cursorShape(), c.shape);
    EXPECT_EQ(queries.keyboardProtocol(), c.keyboardProtocol);
    EXPECT_EQ(events, c.keys) << describe(events);
  }
}

// Answers as xterm gives them, one for each name asked; keys typed between
// them stay keys, and no byte of an answer becomes one.
TEST(StartupQueries, TheColoursTheTerminalSays) {
  const std::string colors256 = "\x1bP1+r636F6C6F7273=323536\x1b\\";
  const std::string rgb = "\x1bP1+r524742=38\x1b\\";
  const std::string noRgb = "\x1bP1+r524742=2D31\x1b\\";
  const std::string unknown = "\x1bP0+r\x1b\\";
  struct Case {
    const char* name;
    bool asked;
    std::string answers;
    std::optional<ColorDepth> depth;
    Events keys;
  };
  const Case cases[] = {
      {"RGB", true, colors256 + rgb + deviceAttributes, ColorDepth::direct, {}},
      {"256 colours, no RGB", true, colors256 + noRgb + deviceAttributes, ColorDepth::palette256, {}},
      {"256 colours, RGB unknown", true, colors256 + unknown + deviceAttributes, ColorDepth::palette256, {}},
      {"16 colours, RGB unknown",
       true,
       "\x1bP1+r636F6C6F7273=3136\x1b\\" + unknown + deviceAttributes,
       ColorDepth::ansi16,
       {}},
      {"both unknown", true, unknown + unknown + deviceAttributes, std::nullopt, {}},
      {"not answered", true, deviceAttributes, std::nullopt, {}},
      {"keys typed meanwhile stay keys",
       true,
       "a" + colors256 + "b" + rgb + "c" + deviceAttributes,
       ColorDepth::direct,
       {key("a"), key("b"), key("c")}},
      // Not asked, what looks like an answer is no more than swallowed.
      {"not asked", false, colors256 + rgb + deviceAttributes, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder;
    const StartupQueries queries(decoder, {"", false, c.asked}, milliseconds{1000});
    Events events;
    decoder.feed(c.answers, milliseconds{1010}, events);
    decoder.expire(milliseconds{1010} + KeyDecoder::escapeTimeout, events);
    EXPECT_EQ(queries.waitLeft(milliseconds{1010}), std::nullopt);
    EXPECT_EQ(queries.colorDepth(), c.depth);
    EXPECT_EQ(events, c.keys) << describe(events);
  }
}

// An answer that comes in pieces, as a slow line brings it, is the same
// answer; one without the device attributes after it counts for nothing.
TEST(StartupQueries, TheColoursInPiecesAndWithoutTheDeviceAttributes) {
  const std::string answers = "\x1bP1+r636F6C6F7273=323536\x1b\\\x1bP1+r524742=38\x1b\\";
  KeyDecoder decoder;
  const StartupQueries queries(decoder, {"", false, true}, milliseconds{1000});
  Events events;
  for (std::size_t index = 0; index < answers.size(); ++index) {
    decoder.feed(answers.substr(index, 1), milliseconds{1000 + static_cast<int>(index)}, events);
  }
  EXPECT_EQ(queries.colorDepth(), std::nullopt);
  decoder.feed(deviceAttributes, milliseconds{1100}, events);
  EXPECT_EQ(queries.colorDepth(), ColorDepth::direct);
  EXPECT_TRUE(events.empty()) << describe(events);
}

// A terminal that answers nothing delays the start by the reply wait and no
// more; a shape said before the device attributes have come counts for
// nothing, since a later answer may not be the terminal's.
TEST(StartupQueries, WaitsForTheAnswersABoundedTime) {
  KeyDecoder decoder;
  const StartupQueries queries(decoder, {probe, true}, milliseconds{1000});
  EXPECT_EQ(queries.waitLeft(milliseconds{1000}), StartupQueries::replyWait);
  EXPECT_EQ(queries.waitLeft(milliseconds{1150}), milliseconds{50});
  Events events;
  decoder.feed("\x1bP1$r4 q\x1b\\", milliseconds{1150}, events);
  EXPECT_EQ(queries.cursorShape(), std::nullopt);
  EXPECT_EQ(queries.waitLeft(milliseconds{1000} + StartupQueries::replyWait), std::nullopt);
  EXPECT_EQ(queries.glyphsOneCell(), true);
  EXPECT_TRUE(events.empty()) << describe(events);
}

// The secondary device attributes as tmux and GNU screen give them, before
// the primary ones; not asked, or an answer after the primary ones, says
// nothing.
TEST(StartupQueries, WhichTerminalItSaysItIs) {
  struct Case {
    const char* name;
    bool asked;
    std::string answers;
    std::optional<int> kind;
  };
  const Case cases[] = {
      {"tmux", true, csi + ">84;0;0c" + csi + "?1;2c", 84},
      {"GNU screen", true, csi + ">83;40900;0c" + csi + "?1;2c", 83},
      {"no answer", true, csi + "?1;2c", std::nullopt},
      {"not asked", false, csi + ">84;0;0c" + csi + "?1;2c", std::nullopt},
      {"the primary ones not come", true, csi + ">84;0;0c", std::nullopt},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    StartupQuestions questions;
    questions.terminalKind = c.asked;
    const StartupQueries queries(decoder, questions, milliseconds{0});
    Events events;
    decoder.feed(c.answers, milliseconds{10}, events);
    EXPECT_EQ(queries.terminalKind(), c.kind) << c.name;
    EXPECT_EQ(events, Events{}) << c.name << ": " << describe(events);
  }
}

}  // namespace
}  // namespace sowpits
