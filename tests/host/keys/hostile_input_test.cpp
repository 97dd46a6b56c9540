// SPDX-License-Identifier: MIT
// Hostile bytes from the terminal: every C1 code, broken UTF-8, NUL and 0xff
// runs, sequences split across reads, an endless CSI and a huge paste, first
// through the key decoder and then on through the console's queue into a
// prompted line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/line_editor.h"
#include "host/keys/key_decoder.h"
#include "tests/support/fake_terminal.h"
#include "tests/support/key_bytes.h"
#include "tests/support/print.h"

namespace sowpits {
namespace {

using keys::characters;
using keys::code;
using keys::foreign;
using keys::latin1;
using keys::scan;

using std::chrono::milliseconds;
using Events = std::vector<KeyEvent>;

std::string show(std::string_view bytes) { return describeBytes(bytes); }

std::string show(const Events& events) { return describe(events); }

// Feeds `bytes` in reads of `readSize`, `gap` apart, then lets the Esc
// timeout pass.
Events decode(std::string_view bytes, std::size_t readSize, milliseconds gap) {
  KeyDecoder decoder;
  Events events;
  milliseconds now{1000};
  for (std::size_t at = 0; at < bytes.size(); at += readSize) {
    decoder.feed(bytes.substr(at, readSize), now, events);
    now += gap;
  }
  decoder.expire(now + KeyDecoder::escapeTimeout, events);
  return events;
}

struct Case {
  const char* name;
  std::string bytes;
  Events expected;
};

// Each case in one read, then cut into two reads at every point, the second
// 20 ms after the first: within the Esc timeout, so nothing may change.
void checkSplits(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": bytes " + show(c.bytes));
    const Events whole = decode(c.bytes, c.bytes.size() + 1, milliseconds{0});
    EXPECT_EQ(whole, c.expected) << "expected " << show(c.expected) << " got " << show(whole);
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      KeyDecoder decoder;
      Events events;
      decoder.feed(std::string_view(c.bytes).substr(0, cut), milliseconds{1000}, events);
      decoder.feed(std::string_view(c.bytes).substr(cut), milliseconds{1020}, events);
      decoder.expire(milliseconds{1020} + KeyDecoder::escapeTimeout, events);
      EXPECT_EQ(events, c.expected) << "cut after byte " << cut << ": expected " << show(c.expected) << " got "
                                    << show(events);
    }
  }
}

const std::string csi = "\x1b[";

TEST(HostileInput, EveryC1CodeRawOrAsUtf8MeansNothing) {
  // ESC [ and ESC O in 8 bits open a sequence that takes the next byte as its
  // final, and DCS, SOS, OSC, PM and APC a string that takes it in; the other
  // codes vanish and leave the next key alone.
  for (int c1 = 0x80; c1 <= 0x9F; ++c1) {
    const bool introducer = c1 == 0x9B || c1 == 0x8F || c1 == 0x90 || c1 == 0x98 || c1 >= 0x9D;
    const std::string raw(1, static_cast<char>(c1));
    const std::string utf8 = {'\xc2', static_cast<char>(c1)};
    for (const std::string& form : {raw, utf8}) {
      SCOPED_TRACE("bytes " + show(form));
      const Events alone = decode(form, 1, milliseconds{0});
      EXPECT_TRUE(alone.empty()) << show(alone);
      const Events before = decode(form + "z", 1, milliseconds{0});
      EXPECT_EQ(before, introducer ? Events{} : characters("z")) << show(before);
    }
  }
}

TEST(HostileInput, EightBitSequencesDecodeLikeSevenBitOnes) {
  checkSplits({
      {"Ctrl+Left",
       "\x9b"
       "1;5D",
       {scan(scanCode::ctrlLeft)}},
      {"Delete",
       "\x9b"
       "3~",
       {scan(scanCode::del)}},
      {"Ctrl+End as UTF-8",
       "\xc2\x9b"
       "1;5F",
       {scan(scanCode::ctrlEnd)}},
      {"F2 in SS3 form as UTF-8",
       "\xc2\x8f"
       "Q",
       {scan(scanCode::f1 + 1)}},
      {"an 8-bit CSI cut short by a 7-bit one",
       "\x9b"
       "1;" +
           csi + "D",
       {scan(scanCode::left)}},
  });
}

TEST(HostileInput, StringsNoKeySendsAreSwallowedToTheirEnd) {
  const std::string st = "\x1b\\";
  checkSplits({
      {"a window title, ended by BEL",
       "\x1b]0;owned\x07"
       "a",
       characters("a")},
      {"a title ended by ST", "\x1b]2;owned" + st + "b", characters("b")},
      {"a DCS reply", "\x1bP1$r0m" + st + "c", characters("c")},
      {"an APC (kitty graphics)", "\x1b_Gi=1;OK" + st + "d", characters("d")},
      {"a PM", "\x1b^private" + st + "e", characters("e")},
      {"an SOS", "\x1bXany 4 5 6" + st + "f", characters("f")},
      {"an OSC in 8 bits as UTF-8, ended by ST in 8 bits",
       "\xc2\x9d"
       "0;t\xc2\x9c"
       "g",
       characters("g")},
      {"a raw 8-bit OSC",
       "\x9d"
       "0;t\x07"
       "h",
       characters("h")},
      {"UTF-8 text holding the byte 0x9c",
       "\x1b]0;\xd7\x9c\xe2\x80\x9c\x07"
       "i",
       characters("i")},
      {"a string broken off by a key's sequence", "\x1b]0;tit" + csi + "D", {scan(scanCode::left)}},
      {"keys of play inside a string",
       "\x1b]456\x07"
       "5",
       characters("5")},
      {"an X10 mouse report", csi + "M !\"j", characters("j")},
      {"an X10 report with bytes beyond ASCII", csi + "M\xe0\xff\x80k", characters("k")},
      {"an X10 report after an 8-bit CSI", "\xc2\x9bM\x20\x21\x22l", characters("l")},
  });
}

TEST(HostileInput, AStringOfAnyLengthIsSwallowed) {
  const std::string body(1 << 20, '5');
  EXPECT_EQ(decode("\x1bPq" + body +
                       "\x1b\\"
                       "4",
                   4096, milliseconds{1}),
            characters("4"));
  EXPECT_EQ(decode("\x1b]" + body +
                       "\x07"
                       "6",
                   1, milliseconds{0}),
            characters("6"));
}

// Typed by a player, ESC ] is Alt+] and ESC P is Alt+P: with nothing more
// within the Esc timeout the string ends as that key, and the keys after it
// come as they are.
TEST(HostileInput, AStringThatStopsArrivingEndsAsItsKey) {
  struct Typed {
    const char* name;
    std::string first;
    Events expected;
  };
  const std::vector<Typed> cases = {
      {"Alt+]", "\x1b]", {scan(27)}},
      {"Alt+P", "\x1bP", {scan(scanCode::altQ + 9)}},
      {"Alt+X", "\x1bX", {scan(scanCode::altZ + 1)}},
      {"Alt+_ (nothing on the PC)", "\x1b_", {}},
      {"a title cut off", "\x1b]0;half a ti", {scan(27)}},
      {"an 8-bit OSC cut off",
       "\xc2\x9d"
       "0;",
       {}},
      {"an X10 report cut off", csi + "M !", {}},
  };
  for (const Typed& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder;
    Events events;
    decoder.feed(c.first, milliseconds{1000}, events);
    EXPECT_EQ(decoder.deadline(), milliseconds{1000} + KeyDecoder::escapeTimeout);
    decoder.expire(milliseconds{1000} + KeyDecoder::escapeTimeout - milliseconds{1}, events);
    EXPECT_TRUE(events.empty()) << show(events);
    decoder.expire(milliseconds{1000} + KeyDecoder::escapeTimeout, events);
    EXPECT_EQ(events, c.expected) << show(events);
    EXPECT_FALSE(decoder.deadline());
    events.clear();
    decoder.feed("ab", milliseconds{1100}, events);
    EXPECT_EQ(events, characters("ab")) << show(events);
  }
}

TEST(HostileInput, AnEightBitLocaleIsDecodedByItsOwnSet) {
  EightBitSet koi8 = latin1();
  koi8[0xC1 - 0x80] = U'\u0430';  // Cyrillic a, which code page 437 lacks
  koi8[0xFE - 0x80] = 0;          // a byte the set leaves out
  struct Eight {
    const char* name;
    std::string bytes;
    Events expected;
  };
  const std::vector<Eight> cases = {
      {"e acute, u diaeresis, pound", "\xe9\xfc\xa3", {code(130), code(129), code(156)}},
      {"a character code page 437 lacks", "\xa4", {foreign}},
      {"a letter of another script", "\xc1", {foreign}},
      {"a byte the set leaves out", "\xfe", {foreign}},
      {"an 8-bit CSI",
       "\x9b"
       "1;5D",
       {scan(scanCode::ctrlLeft)}},
      {"an 8-bit OSC ended by ST",
       "\x9d"
       "0;\xe9\x9c"
       "a",
       characters("a")},
      {"Alt with e acute, then a key",
       "\x1b\xe9"
       "z",
       characters("z")},
  };
  for (const Eight& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": bytes " + show(c.bytes));
    KeyDecoder decoder({}, koi8);
    Events events;
    decoder.feed(c.bytes, milliseconds{1000}, events);
    decoder.expire(milliseconds{1000} + KeyDecoder::escapeTimeout, events);
    EXPECT_EQ(events, c.expected) << "expected " << show(c.expected) << " got " << show(events);
  }
}

TEST(HostileInput, BrokenUtf8DropsOnlyItsOwnBytes) {
  checkSplits({
      {"overlong NUL",
       "\xc0\x80"
       "a",
       characters("a")},
      {"overlong lead 0xc1",
       "\xc1\xbf"
       "a",
       characters("a")},
      {"five-byte form",
       "\xf8\x88\x80\x80\x80"
       "a",
       characters("a")},
      {"six-byte form",
       "\xfc\x84\x80\x80\x80\x80"
       "a",
       characters("a")},
      {"leads 0xf5 and 0xfe",
       "\xf5\x80\x80\x80\xfe"
       "a",
       characters("a")},
      {"a stray continuation after a character", "\xc3\xa9\xa9", {code(130)}},
      {"a cut character before a whole one", "\xe2\x82\xc3\xa9", {code(130)}},
      {"a cut emoji before Up", "\xf0\x9f" + csi + "A", {scan(scanCode::up)}},
      {"a cut character before Enter", "\xe2\r", {code(keyCode::enter)}},
      {"a foreign character among letters",
       "a\xe2\x82\xac"
       "b",
       {code('a'), foreign, code('b')}},
  });
}

TEST(HostileInput, NulAndFfRuns) {
  const std::string nuls(1000, '\0');
  const Events nulKeys(1000, scan(3));  // the PC's Ctrl+2
  checkSplits({
      {"NUL inside a sequence breaks it off", csi + "1" + std::string(1, '\0') + "A", {scan(3), code('A')}},
      {"0xff inside a sequence breaks it off",
       csi + "1\xff"
             "A",
       characters("A")},
  });
  EXPECT_EQ(decode(nuls, 7, milliseconds{1}), nulKeys) << "each NUL is its own Ctrl+2";
  EXPECT_EQ(decode("a" + std::string(1000, '\xff') + "b", 7, milliseconds{1}), characters("ab"));
}

TEST(HostileInput, AnEndlessCsiOverManyReadsSwallowsOnlyItself) {
  // Reads of 4096 bytes, 1 ms apart: the sequence never times out, nothing
  // waits past the timeout after the latest read, and what follows the final
  // byte is typed as ever.
  for (const char filler : {'1', ';', ' '}) {
    SCOPED_TRACE(std::string("filler '") + filler + "'");
    const std::string bytes = csi + std::string(100000, filler) + "A" + "ok" + csi + "D";
    KeyDecoder decoder;
    Events events;
    milliseconds now{1000};
    for (std::size_t at = 0; at < bytes.size(); at += 4096) {
      decoder.feed(std::string_view(bytes).substr(at, 4096), now, events);
      ASSERT_TRUE(!decoder.deadline() || *decoder.deadline() == now + KeyDecoder::escapeTimeout);
      now += milliseconds{1};
    }
    decoder.expire(now + KeyDecoder::escapeTimeout, events);
    const Events expected = {code('o'), code('k'), scan(scanCode::left)};
    EXPECT_EQ(events, expected) << "got " << show(events);
  }
}

// Letters and digits in an order that repeats only every 3,844 keys, so a key
// out of place shows; never a comma, quote or space, which the stored text
// rule would act on.
std::string pasteOf(std::size_t length) {
  constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    text += alphabet[(i * 7 + i / alphabet.size()) % alphabet.size()];
  }
  return text;
}

TEST(HostileInput, AHugePasteKeepsEveryKeyInOrderAndTheNameStopsAt255) {
  constexpr std::size_t pasteLength = 200000;
  const std::string paste = pasteOf(pasteLength);

  // A terminal hands a paste over in reads of a few kilobytes at a time.
  const Events keys = decode(paste + "\r", 4096, milliseconds{1});
  ASSERT_EQ(keys.size(), pasteLength + 1);
  for (std::size_t i = 0; i < pasteLength; ++i) {
    ASSERT_EQ(keys[i], code(static_cast<unsigned char>(paste[i]))) << "key " << i;
  }
  ASSERT_EQ(keys.back(), code(keyCode::enter));

  testing::FakeClock clock;
  testing::FakeTerminal terminal(clock);
  terminal.patience = 1;
  Console console(terminal, clock);
  console.setPosition(5, 1);
  for (const KeyEvent& event : keys) {
    terminal.send(event);
  }
  const Text name = console.readLine("Name");
  EXPECT_EQ(name, paste.substr(0, maxLineLength));
  EXPECT_EQ(terminal.beeps, static_cast<int>(pasteLength - maxLineLength)) << "one beep a key past the limit";
  EXPECT_EQ(console.pollKey(), "") << "Enter ended the line; nothing is left over";
}

TEST(HostileInput, GarbageAroundANameReachesTheLineAsItsKeysAlone) {
  // Invalid bytes vanish, a character the code page lacks beeps, an unknown
  // sequence is swallowed, Up and Ctrl+2 (NUL) do their usual nothing.
  const std::string bytes = std::string(
                                "B\xff"
                                "o\x85\xc0\xaf"
                                "b\xe2\x82\xac") +
                            csi + "99~" +
                            "\x9b"
                            "A" +
                            std::string(1, '\0') + "\r";
  testing::FakeClock clock;
  testing::FakeTerminal terminal(clock);
  terminal.patience = 1;
  Console console(terminal, clock);
  console.setPosition(5, 1);
  for (const KeyEvent& event : decode(bytes, 3, milliseconds{2})) {
    terminal.send(event);
  }
  EXPECT_EQ(console.readLine("Name"), "Bob");
  EXPECT_EQ(terminal.beeps, 2) << "the euro sign and Up";
}

}  // namespace
}  // namespace sowpits
