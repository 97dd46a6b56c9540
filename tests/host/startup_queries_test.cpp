// SPDX-License-Identifier: MIT
// The questions asked at start and what the terminal's answers, or their
// absence, say; the answers come through a key decoder, among keys.
#include "host/startup_queries.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/print.h"
#include "tests/support/key_bytes.h"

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
      {"keys typed meanwhile stay keys", true, "a" + csi + "1;2R" + "b" + deviceAttributes + "c", true,
       std::nullopt, false, {key("a"), key("b"), key("c")}},
      // Not asked, the position answer's form is Shift+F3.
      {"no probe", false, csi + "1;2R" + deviceAttributes, std::nullopt, std::nullopt, false,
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

}  // namespace
}  // namespace sowpits
