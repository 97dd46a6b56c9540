// SPDX-License-Identifier: MIT
// The key decoder: byte sequences of real terminals and the key events they
// must give, fed whole and byte by byte; the Esc timeout; what is swallowed.
//
// The sequences come from the terminals' own behaviour (xterm, tmux panes,
// GNU screen, the Linux console, kitty's CSI u protocol, rxvt) and the codes
// from the PC keyboard's scan codes.
#include "host/keys/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/key_bytes.h"
#include "tests/support/print.h"

namespace sowpits {
namespace {

using keys::code;
using keys::foreign;
using keys::key;
using keys::scan;

using std::chrono::milliseconds;
using Events = std::vector<KeyEvent>;

// A reference: a copy made while the test program starts could come before
// the object it copies is made (it lives in another file).
const KeyEvent& lone = keys::loneEscape;

// Named like the overload for events, so that a failure message prints sent bytes and received
// events through the same call.
std::string show(std::string_view bytes) { return describeBytes(bytes); }

std::string show(const Events& events) { return describe(events); }

// One input and the complete list of events it must have given once the timeout has passed. An
// empty list means the bytes vanish without a key.
struct Case {
  const char* name;
  // A std::string, not a pointer, so that a case can hold a NUL byte, which has to be built with
  // std::string(1, '\0') because a literal would end there.
  std::string bytes;
  Events expected;
};

// Every case three ways: in one piece, byte by byte at one time, and byte by
// byte a few milliseconds apart; then the timeout passes.
void checkCases(const std::vector<Case>& cases, const std::vector<TerminfoKey>& terminalKeys = {},
                bool clicks = false) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": bytes " + show(c.bytes));
    // The split into bytes puts a read boundary inside each multi-byte sequence, so a decoder that
    // only recognised sequences arriving whole would pass way 0 and fail ways 1 and 2.
    for (int way = 0; way < 3; ++way) {
      // A new decoder for each way, so that neither a half-read sequence nor a noted reply can
      // carry over into the next one.
      KeyDecoder decoder(terminalKeys);
      if (clicks) {
        decoder.reportClicks();
      }
      Events events;
      milliseconds now{1000};
      if (way == 0) {
        decoder.feed(c.bytes, now, events);
      } else {
        for (const char byte : c.bytes) {
          // The view points at the loop's own variable, which is gone after this step. The decoder
          // passes only if it keeps its own copy of the bytes it is still waiting on.
          decoder.feed(std::string_view(&byte, 1), now, events);
          // Way 1 leaves the clock alone and way 2 moves it on by 3 ms, well inside the 25 ms
          // after which a pending ESC is given up, so the pauses must not change the result.
          now += milliseconds{way == 1 ? 0 : 3};
        }
      }
      // In way 2 the clock has already moved past the last byte, so this falls 3 ms after the
      // deadline. In the other two ways it falls exactly on it, which is late enough.
      decoder.expire(now + KeyDecoder::escapeTimeout, events);
      EXPECT_EQ(events, c.expected) << (way == 0   ? "one piece"
                                        : way == 1 ? "byte by byte"
                                                   : "3 ms apart")
                                    << ": expected " << show(c.expected) << " got " << show(events);
      // No byte may yield more than one event. Together with the next check it shows that nothing
      // was invented and that nothing is left waiting.
      EXPECT_LE(events.size(), c.bytes.size());
      EXPECT_FALSE(decoder.deadline().has_value()) << "still pending after the timeout";
    }
  }
}

// Feeds the bytes in one piece or byte by byte, then lets the timeout pass.
Events decodeAll(KeyDecoder& decoder, std::string_view bytes, bool byteByByte) {
  // The decoder belongs to the caller, which can set it up beforehand and ask it afterwards which
  // replies it noted. Neither would be possible with a decoder made here.
  Events events;
  if (byteByByte) {
    for (const char byte : bytes) {
      decoder.feed(std::string_view(&byte, 1), milliseconds{0}, events);
    }
  } else {
    decoder.feed(bytes, milliseconds{0}, events);
  }
  // The bytes were fed at time 0, so this moment is exactly the deadline. A lone ESC or an
  // unfinished sequence is settled here.
  decoder.expire(KeyDecoder::escapeTimeout, events);
  return events;
}

// These are std::string objects so that + can join them to a literal. Written in one literal,
// "\x1b" followed by a letter from a to f or a digit would be read as a longer hex escape, which
// is also why some cases below split their literals.
const std::string esc = "\x1b";
const std::string csi = "\x1b[";
const std::string ss3 = "\x1bO";
const std::string st = "\x1b\\";  // the string terminator

// Characters beyond ASCII come out as their code page 437 numbers, e acute as 130 for example, and
// one that the page lacks gives a single foreign event however many bytes it took. The note U+266A
// is the picture the page shows for code 13, so mapping it by its picture would turn it into
// Enter.
TEST(KeyDecoder, Bytes) {
  checkCases({
      {"letters and digits", "a5Z", {key("a"), key("5"), key("Z")}},
      {"Enter", "\r", {code(13)}},
      {"line feed is Enter too", "\n", {code(13)}},
      {"DEL is Backspace", "\x7f", {code(8)}},
      {"Ctrl+H is Backspace", "\b", {code(8)}},
      {"Tab", "\t", {code(9)}},
      {"Ctrl+C", "\x03", {code(3)}},
      {"Ctrl+Z", "\x1a", {code(26)}},
      {"Ctrl+S", "\x13", {code(19)}},
      {"Ctrl+backslash", "\x1c", {code(28)}},
      {"NUL is the PC's Ctrl+2", std::string(1, '\0'), {scan(3)}},
      {"e acute", "\xc3\xa9", {code(130)}},
      {"u diaeresis", "\xc3\xbc", {code(129)}},
      {"n tilde", "\xc3\xb1", {code(164)}},
      {"pound", "\xc2\xa3", {code(156)}},
      {"one half", "\xc2\xbd", {code(171)}},
      {"euro is one foreign character", "\xe2\x82\xac", {foreign}},
      {"emoji is one foreign character", "\xf0\x9f\x98\x80", {foreign}},
      {"a control code's glyph is foreign", "\xe2\x99\xaa", {foreign}},
  });
}

// Malformed bytes give nothing at all, unlike a well-formed character outside the code page, which
// gives foreign. C0 AF would be "/" if overlong forms were accepted, ED A0 80 is U+D800, and F4 90
// 80 80 is U+110000, one past the last code point. A letter that cuts a character short is still
// typed.
TEST(KeyDecoder, InvalidUtf8IsDropped) {
  checkCases({
      {"byte 0xff", "\xff", {}},
      {"lone continuation", "\x80", {}},
      {"overlong slash", "\xc0\xaf", {}},
      {"overlong three bytes", "\xe0\x80\xaf", {}},
      {"surrogate", "\xed\xa0\x80", {}},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", {}},
      {"cut short by a letter",
       "\xe2\x82"
       "A",
       {key("A")}},
      {"cut short at the end", "\xe2\x82", {}},
      {"0xff between letters",
       "a\xff"
       "b",
       {key("a"), key("b")}},
  });
}

// 0x9B stands for ESC [ and 0x8F for ESC O, either as the raw byte or as the UTF-8 pair starting
// with C2. Taken as ordinary stray bytes they would be dropped and the final letter typed, so 9B
// 41 would give "A" instead of Up. NEL starts nothing and leaves the next key alone.
TEST(KeyDecoder, C1Controls) {
  checkCases({
      {"8-bit CSI",
       "\x9b"
       "A",
       {scan(72)}},
      {"8-bit SS3",
       "\x8f"
       "P",
       {scan(59)}},
      {"CSI as a UTF-8 character",
       "\xc2\x9b"
       "B",
       {scan(80)}},
      {"NEL as a UTF-8 character", "\xc2\x85", {}},
      {"raw NEL",
       "\x85"
       "x",
       {key("x")}},
  });
}

// The modifier parameter is one more than a sum of Shift 1, Alt 2 and Ctrl 4, so 1;6D is 5, Ctrl
// with Shift, and Ctrl decides. Shift counts only where the PC has a code for it, as with F1 (84)
// and Tab (15). Alt with a letter follows the keyboard's rows, not the alphabet: Q to P are 16 to
// 25, A starts at 30 and Z at 44. In the form 27;2;27~ the modifier is the second number and the
// key the third.
TEST(KeyDecoder, Xterm) {
  checkCases({
      {"Up", csi + "A", {scan(72)}},
      {"Down", csi + "B", {scan(80)}},
      {"Right", csi + "C", {scan(77)}},
      {"Left", csi + "D", {scan(75)}},
      {"Home", csi + "H", {scan(71)}},
      {"End", csi + "F", {scan(79)}},
      {"Up in keypad mode", ss3 + "A", {scan(72)}},
      {"Home in keypad mode", ss3 + "H", {scan(71)}},
      {"Ctrl+Left", csi + "1;5D", {scan(115)}},
      {"Ctrl+Right", csi + "1;5C", {scan(116)}},
      {"Ctrl+End", csi + "1;5F", {scan(117)}},
      {"Insert", csi + "2~", {scan(82)}},
      {"Delete", csi + "3~", {scan(83)}},
      {"PgUp", csi + "5~", {scan(73)}},
      {"PgDn", csi + "6~", {scan(81)}},
      {"F1", ss3 + "P", {scan(59)}},
      {"F4", ss3 + "S", {scan(62)}},
      {"F5", csi + "15~", {scan(63)}},
      {"F6", csi + "17~", {scan(64)}},
      {"F10", csi + "21~", {scan(68)}},
      {"F11", csi + "23~", {scan(133)}},
      {"F12", csi + "24~", {scan(134)}},
      {"Shift+Tab", csi + "Z", {scan(15)}},
      {"Shift+Up is Up", csi + "1;2A", {scan(72)}},
      {"Ctrl+Up", csi + "1;5A", {scan(141)}},
      {"Alt+Up", csi + "1;3A", {scan(152)}},
      {"Ctrl+Shift+Left is Ctrl+Left", csi + "1;6D", {scan(115)}},
      {"Shift+F1", csi + "1;2P", {scan(84)}},
      {"Ctrl+F5", csi + "15;5~", {scan(98)}},
      {"Alt+F12", csi + "24;3~", {scan(140)}},
      {"Ctrl+Delete", csi + "3;5~", {scan(147)}},
      {"Alt+a", esc + "a", {scan(30)}},
      {"Alt+Shift+A", esc + "A", {scan(30)}},
      {"Alt+Q", esc + "q", {scan(16)}},
      {"Alt+P", esc + "p", {scan(25)}},
      {"Alt+L", esc + "l", {scan(38)}},
      {"Alt+Z", esc + "z", {scan(44)}},
      {"Alt+M", esc + "m", {scan(50)}},
      {"Alt+1", esc + "1", {scan(120)}},
      {"Alt+0", esc + "0", {scan(129)}},
      {"Alt+Backspace", esc + "\x7f", {scan(14)}},
      {"Alt+Enter", esc + "\r", {scan(28)}},
      {"Alt+Esc", esc + esc, {code(27)}},
      {"Alt+Esc then a letter", esc + esc + "x", {code(27), key("x")}},
      {"Shift+Esc in modifyOtherKeys form", csi + "27;2;27~", {code(27)}},
      {"keys one after another", csi + "A" + csi + "1;5D" + "x", {scan(72), scan(115), key("x")}},
  });
}

// Home and End arrive here as numbers with ~ instead of the letters H and F, and must reach the
// same scan codes. After two ESCs the decoder can't settle on Alt+Esc at once: if [A follows, the
// second ESC opens a sequence and the first one means Alt, giving Alt+Up.
TEST(KeyDecoder, TmuxAndScreen) {
  checkCases({
      {"Home", csi + "1~", {scan(71)}},
      {"End", csi + "4~", {scan(79)}},
      {"Ctrl+Left", csi + "1;5D", {scan(115)}},
      {"Ctrl+End", csi + "1;5F", {scan(117)}},
      {"F1", ss3 + "P", {scan(59)}},
      {"Alt+Esc", esc + esc, {code(27)}},
      {"Alt+Up sent with a doubled ESC", esc + csi + "A", {scan(152)}},
  });
}

// The second [ lies in the range of final bytes, yet here it announces one more letter. Ending the
// sequence at it would leave the A of F1 to be typed as a letter. An unknown letter after it is
// consumed with the rest.
TEST(KeyDecoder, LinuxConsole) {
  checkCases({
      {"F1", csi + "[A", {scan(59)}},
      {"F5", csi + "[E", {scan(63)}},
      {"unknown bracketed key", csi + "[Z", {}},
      {"Home", csi + "1~", {scan(71)}},
      {"F12", csi + "24~", {scan(134)}},
  });
}

// Here the modifier is in the final byte rather than in a parameter: a small letter after ESC O is
// a Ctrl arrow, a small letter after CSI a Shift arrow, and ^ in place of ~ means Ctrl, so 8^ is
// End with Ctrl.
TEST(KeyDecoder, Rxvt) {
  checkCases({
      {"Ctrl+Left", ss3 + "d", {scan(115)}},
      {"Ctrl+Right", ss3 + "c", {scan(116)}},
      {"Ctrl+End", csi + "8^", {scan(117)}},
      {"Home", csi + "7~", {scan(71)}},
      {"F1", csi + "11~", {scan(59)}},
      {"Shift+Up", csi + "a", {scan(72)}},
      {"keypad 5 in application mode", ss3 + "u", {key("5")}},
      {"keypad Enter in application mode", ss3 + "M", {code(13)}},
  });
}

// Kitty's keyboard protocol, and any terminal that reports keys as CSI u.
TEST(KeyDecoder, CsiU) {
  // The second parameter is one plus a bit sum in which Super adds 8, Caps Lock 64 and Num Lock
  // 128. Only Shift, Alt and Ctrl may decide: 193 is 1+64+128 and stays the plain Esc key, while
  // 202 is 1+1+8+64+128 and is Shift+Esc. A number after a colon there is the event type, where 2
  // repeats the key and 3, a release, gives nothing. Plain Esc is expected as lone because this
  // form needs no timeout; with a modifier it is code 27.
  checkCases({
      {"Esc", csi + "27u", {lone}},
      {"Esc with no modifier", csi + "27;1u", {lone}},
      {"Esc with Caps Lock", csi + "27;65u", {lone}},
      {"Esc with Num Lock", csi + "27;129u", {lone}},
      {"Esc with Caps Lock and Num Lock", csi + "27;193u", {lone}},
      {"Esc with Super, not a PC modifier", csi + "27;9u", {lone}},
      {"Esc repeated", csi + "27;1:2u", {lone}},
      {"Shift+Esc", csi + "27;2u", {code(27)}},
      {"Alt+Esc", csi + "27;3u", {code(27)}},
      {"Ctrl+Esc", csi + "27;5u", {code(27)}},
      {"Ctrl+Shift+Esc", csi + "27;6u", {code(27)}},
      {"Ctrl+Alt+Esc", csi + "27;7u", {code(27)}},
      {"Shift+Esc with Caps Lock", csi + "27;66u", {code(27)}},
      {"Alt+Esc with Num Lock", csi + "27;131u", {code(27)}},
      {"Ctrl+Esc with Num Lock", csi + "27;133u", {code(27)}},
      {"Shift+Esc with both locks and Super", csi + "27;202u", {code(27)}},
      {"Esc released", csi + "27;1:3u", {}},
      {"two Escs in one read", csi + "27u" + csi + "27u", {lone, lone}},
      {"Esc between letters", "a" + csi + "27u" + "b", {key("a"), lone, key("b")}},
      {"Ctrl+C", csi + "99;5u", {code(3)}},
      {"Ctrl+Shift+C", csi + "99;6u", {code(3)}},
      {"Ctrl+C with Caps Lock", csi + "99;69u", {code(3)}},
      {"Ctrl+C with Num Lock", csi + "99;133u", {code(3)}},
      {"Ctrl+A", csi + "97;5u", {code(1)}},
      {"Ctrl+Z", csi + "122;5u", {code(26)}},
      {"Ctrl+[ is the Esc character, not the Esc key", csi + "91;5u", {code(27)}},
      {"Alt+a", csi + "97;3u", {scan(30)}},
      {"Alt+Shift+a", csi + "97;4u", {scan(30)}},
      {"Alt+q with Num Lock", csi + "113;131u", {scan(16)}},
      {"Ctrl+Alt+a is Alt+A", csi + "97;7u", {scan(30)}},
      {"Ctrl+a with its shifted key", csi + "97:65;5u", {code(1)}},
      {"a repeated", csi + "97;1:2u", {key("a")}},
      {"a released", csi + "97;1:3u", {}},
      {"Enter", csi + "13u", {code(13)}},
      {"Alt+Enter", csi + "13;3u", {scan(28)}},
      {"Shift+Tab", csi + "9;2u", {scan(15)}},
      {"Backspace", csi + "127u", {code(8)}},
      {"Ctrl+Backspace", csi + "127;5u", {code(127)}},
      {"e acute", csi + "233u", {code(130)}},
      {"euro", csi + "8364u", {foreign}},
      {"Ctrl+Enter", csi + "13;5u", {code(10)}},
      {"the protocol's flags reply", csi + "?1u", {}},
      {"a code point beyond Unicode", csi + "99999999u", {}},
  });
}

// With disambiguation on, kitty numbers the keypad's keys apart; they must
// still be the keys they stand for (the game moves with 4, 5 and 6).
TEST(KeyDecoder, CsiUPrivateUseKeys) {
  // The digits run upwards from 57399, so 57404 is 5, and the modifiers then apply to the key
  // stood for: 57414 with Alt is Alt+Enter. The numbers without a PC key must be swallowed. They
  // are valid code points in the private use area, so treating them as text would give a foreign
  // character for pressing Shift or Caps Lock.
  checkCases({
      {"keypad 0", csi + "57399u", {key("0")}},
      {"keypad 4, 5 and 6", csi + "57403u" + csi + "57404u" + csi + "57405u", {key("4"), key("5"), key("6")}},
      {"keypad 9", csi + "57408u", {key("9")}},
      {"keypad 5 with Num Lock", csi + "57404;129u", {key("5")}},
      {"keypad decimal point", csi + "57409u", {key(".")}},
      {"keypad plus", csi + "57413u", {key("+")}},
      {"keypad Enter", csi + "57414u", {code(13)}},
      {"keypad Enter with Alt", csi + "57414;3u", {scan(28)}},
      {"keypad separator", csi + "57416u", {key(",")}},
      {"Alt with keypad 1 as with 1", csi + "57400;3u", {scan(120)}},
      {"keypad Left", csi + "57417u", {scan(75)}},
      {"keypad Ctrl+Left", csi + "57417;5u", {scan(115)}},
      {"keypad Up", csi + "57419u", {scan(72)}},
      {"keypad Page Down", csi + "57422u", {scan(81)}},
      {"keypad Ctrl+End", csi + "57424;5u", {scan(117)}},
      {"keypad Delete", csi + "57426u", {scan(83)}},
      {"keypad centre", csi + "57427~", {}},
      {"keypad centre as a number", csi + "57427u", {}},
      {"Ctrl+Pause is Ctrl+Break", csi + "57362;5u", {scan(0)}},
      {"Pause alone means nothing", csi + "57362u", {}},
      {"F13", csi + "57376u", {}},
      {"F35", csi + "57398u", {}},
      {"Caps Lock pressed", csi + "57358u", {}},
      {"Print Screen", csi + "57361u", {}},
      {"media play", csi + "57428u", {}},
      {"left Shift pressed", csi + "57441;2u", {}},
      {"ISO level 5 shift", csi + "57454u", {}},
      {"the last private use number", csi + "63743u", {}},
  });
}

// The answers to the queries sent at start can come late, among keys: they
// are noted and swallowed, and the keys around them stay.
TEST(KeyDecoder, TerminalReplies) {
  // Besides the keys, a case states what the decoder must have noted on the way, since a reply
  // gives no event and could otherwise be lost unseen.
  struct ReplyCase {
    const char* name;
    std::string bytes;
    Events expected;
    bool flags;
    bool attributes;
    // Empty when no valid shape was reported, which differs from a reported shape 0.
    std::optional<int> shape;  // what DECRQSS said of the cursor
  };
  // Only the private form with ? counts as a flags or attributes reply, which is why 97u is the
  // letter a and the reply starting with > sets nothing. A shape is taken from the number before "
  // q" whether the digit after P is 1 or 0, provided the number is one DECSCUSR has, so 4 is kept
  // and 7 is not. A reply broken off by another key is not noted, and that key still counts.
  const ReplyCase cases[] = {
      {"nothing", "ab", {key("a"), key("b")}, false, false, {}},
      {"flags of a terminal without the protocol on", csi + "?0u", {}, true, false, {}},
      {"flags then device attributes", csi + "?1u" + csi + "?62;22c", {}, true, true, {}},
      {"device attributes only (tmux, xterm)", csi + "?62;22c", {}, false, true, {}},
      {"the Linux console's device attributes", csi + "?6c", {}, false, true, {}},
      {"VT100 device attributes", csi + "?1;2c", {}, false, true, {}},
      {"typed keys around late replies",
       "x" + csi + "?0u" + "y" + csi + "?62;22c" + "z",
       {key("x"), key("y"), key("z")},
       true,
       true,
       {}},
      {"8-bit CSI", "?62;22c", {}, false, true, {}},
      {"secondary device attributes are not the primary", csi + ">1;10;0c", {}, false, false, {}},
      {"a key with u is not the flags reply", csi + "97u", {key("a")}, false, false, {}},
      {"the reply cut off by Enter", csi + "?0" + "\r", {code(13)}, false, false, {}},
      {"xterm's cursor shape", esc + "P1$r2 q" + st, {}, false, false, 2},
      {"the shape with the validity digit of older xterms", esc + "P0$r4 q" + st, {}, false, false, 4},
      {"the shape among keys and the attributes",
       "x" + esc + "P1$r0 q" + st + "y" + csi + "?62;22c",
       {key("x"), key("y")},
       false,
       true,
       0},
      {"an invalid request", esc + "P0$r" + st, {}, false, false, {}},
      {"a shape DECSCUSR does not have", esc + "P1$r7 q" + st, {}, false, false, {}},
      {"a setting other than the shape", esc + "P1$r0m" + st, {}, false, false, {}},
      {"a shape cut off by Up", esc + "P1$r2" + csi + "A", {scan(scanCode::up)}, false, false, {}},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": bytes " + show(c.bytes));
    for (const bool byteByByte : {false, true}) {
      KeyDecoder decoder;
      const Events events = decodeAll(decoder, c.bytes, byteByByte);
      EXPECT_EQ(events, c.expected) << "expected " << show(c.expected) << " got " << show(events);
      // Asked after the timeout has passed: the note has to outlast the sequence that brought it.
      EXPECT_EQ(decoder.keyboardFlagsReplied(), c.flags) << (byteByByte ? "byte by byte" : "one piece");
      EXPECT_EQ(decoder.deviceAttributesReplied(), c.attributes) << (byteByByte ? "byte by byte" : "one piece");
      EXPECT_EQ(decoder.cursorShape(), c.shape) << (byteByByte ? "byte by byte" : "one piece");
    }
  }
}

// Keyboards whose digit row needs Shift (AZERTY) play on the numeric keypad
// with Num Lock on: every form in which terminals send its 4, 5 and 6 is the
// digit itself.
TEST(KeyDecoder, KeypadDigitsWithNumLock) {
  // ESC O as one raw byte, and below it the same code as a two-byte UTF-8 character. Both must
  // lead to the same table of finals as the 7-bit form.
  const std::string ss3Eight = "\x8f";
  const std::string ss3Utf8 = "\xc2\x8f";
  // In application mode the digit is the final letter's distance from p, so t, u and v are 4, 5
  // and 6. In the last case three sequences give two keys, because the one ending in :3 is a
  // release.
  checkCases({
      {"plain digits (normal keypad mode)", "456", {key("4"), key("5"), key("6")}},
      {"SS3 t u v (application keypad mode)", ss3 + "t" + ss3 + "u" + ss3 + "v", {key("4"), key("5"), key("6")}},
      {"8-bit SS3", ss3Eight + "t" + ss3Eight + "u" + ss3Eight + "v", {key("4"), key("5"), key("6")}},
      {"SS3 as a UTF-8 C1 code", ss3Utf8 + "t" + ss3Utf8 + "v", {key("4"), key("6")}},
      {"kitty's keypad codes", csi + "57403u" + csi + "57404u" + csi + "57405u", {key("4"), key("5"), key("6")}},
      {"kitty's with the Num Lock modifier",
       csi + "57403;129u" + csi + "57404;129u" + csi + "57405;129u",
       {key("4"), key("5"), key("6")}},
      {"kitty's with Num Lock and Caps Lock", csi + "57404;193u", {key("5")}},
      {"kitty's press and repeat, not the release",
       csi + "57404;129:1u" + csi + "57404;129:2u" + csi + "57404;129:3u",
       {key("5"), key("5")}},
  });
}

// The answer to the width probe's cursor position query has the form of
// xterm's F3 with modifiers (CSI 1 ; 2 R is Shift+F3): it is the answer only
// while one is awaited, that is until it or the device attributes come.
TEST(KeyDecoder, CursorPositionReply) {
  struct PositionCase {
    const char* name;
    // Whether awaitCursorPosition is called before the bytes are fed. The same bytes mean a column
    // with it and a key without it.
    bool awaited;
    std::string bytes;
    Events expected;
    std::optional<int> column;
  };
  // Shift+F1 is 84 and the function keys follow in order, so Shift+F3 is 86.
  const KeyEvent shiftF3 = scan(86);
  // The column is the second number, so 25;2R gives 2 whatever the row. The first answer ends the
  // wait: an identical one after it is Shift+F3 again and the column stays 2. Device attributes
  // end the wait too, with no column. A bare R lacks the two numbers and is F3 even while an
  // answer is awaited.
  const PositionCase cases[] = {
      {"one cell", true, csi + "1;2R" + csi + "?62;22c", {}, 2},
      {"two cells", true, csi + "1;3R" + csi + "?62;22c", {}, 3},
      {"on a later row", true, csi + "25;2R", {}, 2},
      {"keys typed around it stay", true, "a" + csi + "1;2R" + "b", {key("a"), key("b")}, 2},
      {"not awaited: Shift+F3", false, csi + "1;2R", {shiftF3}, std::nullopt},
      {"only the first answer", true, csi + "1;2R" + csi + "1;2R", {shiftF3}, 2},
      {"device attributes first: none will come", true, csi + "?62;22c" + csi + "1;2R", {shiftF3}, std::nullopt},
      {"F3 alone is no answer", true, csi + "R", {scan(61)}, std::nullopt},
      {"nor a private report", true, csi + "?1;2R", {}, std::nullopt},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": bytes " + show(c.bytes));
    for (const bool byteByByte : {false, true}) {
      KeyDecoder decoder;
      // Has to come before the bytes, because the decoder tells an answer from Shift+F3 at the
      // moment the sequence ends.
      if (c.awaited) {
        decoder.awaitCursorPosition();
      }
      const Events events = decodeAll(decoder, c.bytes, byteByByte);
      EXPECT_EQ(events, c.expected) << "expected " << show(c.expected) << " got " << show(events);
      EXPECT_EQ(decoder.cursorColumn(), c.column) << (byteByByte ? "byte by byte" : "one piece");
    }
  }
}

// A sequence without a meaning must disappear up to its final byte, or its tail would be typed
// into the game. Many cases therefore add an x, which must be the only key to come through. What
// breaks a sequence off, be it ESC, Enter or a high byte, is not part of it and still acts as
// itself.
TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  // It ends in A like Up, but with a hundred digits before it. It must neither count as Up nor let
  // its digits through, and the 5 after it must be typed.
  const std::string longSequence = csi + std::string(100, '1') + "A";
  // No final byte ever comes, so only the timeout can end this one, and none of the semicolons may
  // appear as keys.
  const std::string endless = csi + std::string(300, ';');
  // ESC P opens a device control string, yet it is also what Alt+P sends. With text after it
  // everything up to the terminator is swallowed; with silence after it the timeout makes it
  // Alt+P.
  checkCases({
      {"unknown ~ number", csi + "99~" + "x", {key("x")}},
      {"unknown final", csi + "1;5X" + "x", {key("x")}},
      {"keypad centre", csi + "E", {}},
      {"SGR mouse report", csi + "<0;10;5M", {}},
      {"device attributes reply", csi + "?62;22c", {}},
      {"bracketed paste markers around text", csi + "200~" + "hi" + csi + "201~", {key("h"), key("i")}},
      {"with an intermediate byte", csi + "2 q" + "x", {key("x")}},
      {"unknown SS3", ss3 + "z", {}},
      {"broken off by ESC", csi + "1;5" + csi + "A", {scan(72)}},
      {"broken off by Enter", csi + "1;2" + "\r", {code(13)}},
      {"broken off by a high byte", csi + "1" + "\xc3\xa9", {code(130)}},
      {"Alt with a symbol means nothing", esc + "!", {}},
      {"Alt with e acute means nothing", esc + "\xc3\xa9", {}},
      {"Alt with a control means nothing", esc + "\x01" + "x", {key("x")}},
      {"a CSI too long to be a key", longSequence + "5", {key("5")}},
      {"an endless CSI", endless, {}},
      {"a device control string", esc + "Pq#0;2;0;0;0" + st + "x", {key("x")}},
      {"Alt+P is ESC P with nothing after it", esc + "P", {scan(25)}},
      {"a partial CSI at the timeout", csi + "1;", {}},
  });
}

// SGR mouse reports (xterm's mode 1006) as xterm and tmux send them:
// CSI < button ; column ; row, M for a press and m for a release. Only a
// press of the main button on the game's screen is a click; everything else
// is swallowed whole, the key after it kept.
TEST(KeyDecoder, MouseReportsOnceClicksAreReported) {
  // The cell is given as row and then column, whereas the report sends the column first: 0;35;10
  // is row 10, column 35.
  const KeyEvent click{KeyEvent::Kind::key, clickKey({10, 35})};
  const std::string csi8 = "\xc2\x9b";  // CSI in 8 bits, as UTF-8
  // The column alone has 80 digits, so this is rejected as overlong, and the final M has to go
  // with it.
  const std::string overLong = csi + "<0;" + std::string(80, '1') + ";10M";
  // In the button number, 4, 8 and 16 are Shift, Alt and Ctrl, so 28 is still the main button,
  // while 32 marks motion, 64 the wheel and 128 further buttons, none of them a click. Cells count
  // from 1 and the screen has 25 rows of 80 columns, so 0, 26 and 81 fall outside. A number too
  // big for an int must not wrap round into that range. The X10 report carries its data in three
  // bytes after M and gives no click even here.
  const std::vector<Case> reports{
      {"a press of the main button", csi + "<0;35;10M", {click}},
      {"with Shift, Alt and Ctrl", csi + "<28;35;10M", {click}},
      {"its release", csi + "<0;35;10m" + "x", {key("x")}},
      {"a press and its release", csi + "<0;35;10M" + csi + "<0;35;10m", {click}},
      {"the middle button", csi + "<1;35;10M" + "x", {key("x")}},
      {"the right button", csi + "<2;35;10M" + "x", {key("x")}},
      {"a drag", csi + "<32;36;10M" + "x", {key("x")}},
      {"the wheel up", csi + "<64;35;10M" + "x", {key("x")}},
      {"the wheel down", csi + "<65;35;10M" + "x", {key("x")}},
      {"a further button", csi + "<128;35;10M" + "x", {key("x")}},
      {"the screen's corners",
       csi + "<0;1;1M" + csi + "<0;80;25M",
       {{KeyEvent::Kind::key, clickKey({1, 1})}, {KeyEvent::Kind::key, clickKey({25, 80})}}},
      {"below the screen", csi + "<0;35;26M" + "x", {key("x")}},
      {"right of the screen", csi + "<0;81;10M" + "x", {key("x")}},
      {"row 0", csi + "<0;35;0M" + "x", {key("x")}},
      {"two fields", csi + "<0;35M" + "x", {key("x")}},
      {"four fields", csi + "<0;35;10;1M" + "x", {key("x")}},
      {"an empty field", csi + "<0;;10M" + "x", {key("x")}},
      {"no fields", csi + "<M" + "x", {key("x")}},
      {"a sub-parameter", csi + "<0:1;35;10M" + "x", {key("x")}},
      {"a second <", csi + "<0;<35;10M" + "x", {key("x")}},
      {"a number past any int", csi + "<0;99999999999999999999;10M" + "x", {key("x")}},
      {"too long to be a report", overLong + "x", {key("x")}},
      {"another final byte", csi + "<0;35;10R" + "x", {key("x")}},
      {"broken off by ESC", csi + "<0;35" + csi + "<0;35;10M", {click}},
      {"cut off at the timeout", csi + "<0;35;1", {}},
      {"in 8 bits", csi8 + "<0;35;10M", {click}},
      {"an X10 report stays swallowed", csi + "M !*" + "x", {key("x")}},
  };
  // The last argument makes checkCases call reportClicks on each decoder before it is fed.
  checkCases(reports, {}, true);

  // Before the terminal is asked, nothing of a report is a click.
  std::vector<Case> unasked;
  // The same table serves again with the clicks removed from what is expected, so the reports must
  // still be swallowed whole and the x after them kept. A press alone now expects nothing.
  for (const Case& c : reports) {
    Events keys;
    // clickedCell finds a cell only in a key that stands for a click, so the typed keys pass this
    // filter.
    std::copy_if(c.expected.begin(), c.expected.end(), std::back_inserter(keys),
                 [](const KeyEvent& event) { return !clickedCell(event.key); });
    unasked.push_back({c.name, c.bytes, keys});
  }
  checkCases(unasked);
}

// Pins the timeout to 25 ms in plain numbers, where the other tests use the constant and would
// follow it if it changed. ESC at 100 is still undecided at 124 and becomes the Esc key at 125,
// the deadline itself included.
TEST(KeyDecoder, EscapeTimeout) {
  KeyDecoder decoder;
  Events events;
  decoder.feed(esc, milliseconds{100}, events);
  ASSERT_EQ(decoder.deadline(), milliseconds{125});
  decoder.expire(milliseconds{124}, events);
  EXPECT_TRUE(events.empty()) << "24 ms after ESC nothing yet, got " << show(events);
  // The early call above must have left the ESC pending, or there would be nothing to settle now.
  decoder.expire(milliseconds{125}, events);
  EXPECT_EQ(events, Events{lone}) << "got " << show(events);
  EXPECT_FALSE(decoder.deadline().has_value());
}

TEST(KeyDecoder, EscapeTimings) {
  struct Timed {
    // Milliseconds on the test's own clock, not a gap since the previous read.
    int at;
    std::string bytes;
  };
  struct TimedCase {
    const char* name;
    std::vector<Timed> feeds;
    int expireAt;
    Events expected;
  };
  // The limit runs from the latest byte, not from the ESC: reads at 0, 20, 40 and 60 ms still make
  // one Ctrl+Left, though 60 ms is far past 25. A gap of exactly 25 ms is already too long, so the
  // ESC becomes Esc and the letter stands alone. Half a character left over at the deadline is
  // dropped, and its other half, arriving later, is a stray byte.
  const TimedCase cases[] = {
      {"rest of a sequence within the timeout", {{0, esc}, {24, "[A"}}, 100, {scan(72)}},
      {"letter after the timeout is a letter", {{0, esc}, {25, "a"}}, 100, {lone, key("a")}},
      {"late bytes of a sequence are characters", {{0, esc}, {30, "[A"}}, 100, {lone, key("["), key("A")}},
      {"slow bytes, each within the timeout of the last",
       {{0, esc}, {20, "["}, {40, "1;5"}, {60, "D"}},
       200,
       {scan(115)}},
      {"kitty's Esc needs no wait", {{0, csi + "27u"}}, 0, {lone}},
      {"ESC [ alone is Alt+[", {{0, csi}}, 25, {scan(26)}},
      {"ESC O alone is Alt+O", {{0, ss3}}, 25, {scan(24)}},
      {"two lone Escs", {{0, esc}, {40, esc}}, 100, {lone, lone}},
      {"Esc then Esc within the timeout is Alt+Esc", {{0, esc}, {10, esc}}, 100, {code(27)}},
      {"character cut short at the timeout, its rest later", {{0, "\xc3"}, {30, "\xa9"}}, 100, {}},
      {"endless CSI ends at the timeout", {{0, csi + std::string(80, '1')}, {40, "5"}}, 100, {key("5")}},
  };
  for (const TimedCase& c : cases) {
    KeyDecoder decoder;
    Events events;
    for (const Timed& feed : c.feeds) {
      // No expire call comes between the reads, so feed itself has to settle whatever has passed
      // its deadline before it looks at the new bytes. Otherwise an ESC at 0 and an "a" at 25
      // would become Alt+A.
      decoder.feed(feed.bytes, milliseconds{feed.at}, events);
    }
    decoder.expire(milliseconds{c.expireAt}, events);
    EXPECT_EQ(events, c.expected) << c.name << ": expected " << show(c.expected) << " got " << show(events);
    EXPECT_FALSE(decoder.deadline().has_value()) << c.name;
  }
}

// Key strings given by the terminal's description take precedence over the decoder's own parsing,
// with Backspace as the exception: a Left listed as Ctrl+H would otherwise make it impossible to
// correct a typed line.
TEST(KeyDecoder, TerminalKeyStrings) {
  const std::vector<TerminfoKey> terminalKeys = {
      {"\x1b[=a", scanKey(59)},     // a key string the own parser does not know
      {"\x1b[1;5D", scanKey(115)},  // the same as the parser's
      {"\b", scanKey(75)},          // a Left that is Ctrl+H must not take Backspace
      {"\x1bOw", scanKey(60)},      // overrides the keypad's 7
  };
  // The lone ESC matters here because it begins three of the listed strings and must still turn
  // into Esc at the timeout. The keypad's ESC O w would be 7, w being seven letters after p,
  // without the entry that makes it F2.
  checkCases(
      {
          {"string the parser does not know", csi + "=a", {scan(59)}},
          {"string the parser knows too", csi + "1;5D", {scan(115)}},
          {"Backspace stays Backspace", "\b", {code(8)}},
          {"the terminal's word comes first", ss3 + "w", {scan(60)}},
          {"other sequences still decode", csi + "A", {scan(72)}},
          {"lone Esc", esc, {lone}},
      },
      terminalKeys);
}

// What one read brings is fed in one call; with room for so many keys the
// decoder stops after the byte that makes the last of them, lone Esc
// presses aside, and the rest is fed later as it would have come.
TEST(KeyDecoder, FeedsUpToTheRoomGiven) {
  struct RoomCase {
    const char* name;
    std::string bytes;
    // The number of keys the caller can take; 0 stands for no limit.
    std::size_t room;
    // The bytes that feed must report as used, which is where the caller has to resume.
    std::size_t taken;
    Events first;
  };
  // Room counts keys, not bytes: with room for two, the three bytes of Up and the b make four
  // taken, and the two bytes of e acute and the x make three. With more room than keys, the whole
  // input is taken.
  const RoomCase cases[] = {
      {"no room limit", "abc", 0, 3, {key("a"), key("b"), key("c")}},
      {"room for two", "abc", 2, 2, {key("a"), key("b")}},
      {"a sequence counts once", csi + "A" + "bc", 2, 4, {scan(72), key("b")}},
      {"a UTF-8 character counts once", "\xc3\xa9xy", 2, 3, {code(130), key("x")}},
      {"fewer keys than room", "ab", 5, 2, {key("a"), key("b")}},
  };
  for (const RoomCase& c : cases) {
    KeyDecoder decoder;
    Events events;
    EXPECT_EQ(decoder.feed(c.bytes, milliseconds{0}, events, c.room), c.taken) << c.name;
    EXPECT_EQ(events, c.first) << c.name << ": " << show(events);
    // Resumes at the byte after the last one taken. Where everything was taken this feeds an empty
    // view, which must change nothing.
    decoder.feed(std::string_view(c.bytes).substr(c.taken), milliseconds{0}, events);
    decoder.expire(KeyDecoder::escapeTimeout, events);
    // A second decoder gets the same bytes at once and without a limit. Stopping for lack of room
    // may delay keys, but must not lose, repeat or alter any.
    KeyDecoder whole;
    Events all;
    whole.feed(c.bytes, milliseconds{0}, all);
    whole.expire(KeyDecoder::escapeTimeout, all);
    EXPECT_EQ(events, all) << c.name << ": the rest fed later";
  }
}

}  // namespace
}  // namespace sowpits
