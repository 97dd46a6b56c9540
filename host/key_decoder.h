// SPDX-License-Identifier: MIT
// Turns the bytes a terminal sends for keys into key events.
//
// The decoder owns no file and no clock: it is fed bytes with the time they
// arrived and asked to expire what is pending at a later time, in
// milliseconds on any steady scale. The same keys come out whether the bytes
// arrive in one piece or one at a time, each event takes at least one byte,
// and nothing stays pending once the Esc timeout has passed.
//
// What it understands:
// - UTF-8 characters, entered as their code page 437 codes; one the code page
//   lacks is the key of its own for such characters; invalid bytes are
//   dropped.
// - Control bytes as their codes, with 13 and 10 as Enter, 127 and 8 as
//   Backspace and 0 as the PC's Ctrl+2.
// - ESC alone (nothing after it within the timeout) as the lone Esc.
// - ESC followed by a character as Alt with that key, ESC ESC as Alt+Esc.
// - The terminal's own key strings from terminfo, and CSI and SS3 sequences
//   (7-bit or 8-bit) with modifiers in the forms of xterm, rxvt, the Linux
//   console and the CSI u protocol. Keys come out as PC scan codes; a sequence
//   it does not know is swallowed whole.
// - Kitty's keyboard protocol: Esc as CSI 27 u, the keypad's own key numbers
//   as the keys they stand for, and the lock keys ignored.
// - The terminal's answers to the queries for the keyboard protocol
//   (CSI ? flags u), for its device attributes (CSI ? ... c) and for the
//   cursor's shape (DECRQSS for DECSCUSR, ESC P 1 $ r shape SP q ESC \):
//   noted and swallowed, never keys. Its answer to a cursor position query
//   (CSI row ; column R), which has the form of xterm's F3 with modifiers:
//   noted and swallowed while one is awaited (see awaitCursorPosition).
// - Strings that are no key (OSC, DCS, APC, PM and SOS, 7-bit or 8-bit, up to
//   BEL or ST) and X10 mouse reports (CSI M and three bytes): swallowed as
//   they come, without being kept. A string that stops arriving before its
//   end (a pause of the Esc timeout) ends there as the key its first two
//   bytes make, so that Alt+] or Alt+P typed alone keeps the keys after it.
// - In a locale that is not UTF-8, bytes from 0x80 up as the characters of
//   the locale's 8-bit set, given as a table.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"
#include "host/terminal_keys.h"

namespace sowpits {

// The key for a character that code page 437 lacks, however the terminal
// sent it: every such character comes out as this one event.
KeyEvent foreignCharacterEvent();

// A terminal's string for a key, as terminfo gives it.
struct KeyString {
  std::string sequence;
  Key key;
};

// The characters of an 8-bit set for bytes 0x80 to 0xFF; 0 for a byte that
// is none.
using EightBitSet = std::array<char32_t, 128>;

class KeyDecoder {
 public:
  using Milliseconds = std::chrono::milliseconds;

  // How long an ESC waits for the rest of a sequence before it counts as the
  // Esc key on its own.
  static constexpr Milliseconds escapeTimeout{25};
  // Longer sequences are cut off and dropped up to their final byte.
  static constexpr std::size_t longestSequence = 64;

  // Strings that do not begin with ESC are ignored: a terminal whose Left is
  // Ctrl+H must not lose its Backspace.
  // Without an 8-bit set, bytes from 0x80 up are UTF-8.
  explicit KeyDecoder(std::vector<KeyString> terminalKeys = {}, std::optional<EightBitSet> eightBitSet = {});

  void feed(std::string_view bytes, Milliseconds now, std::vector<KeyEvent>& events);
  // Decodes what is pending if the timeout has passed by `now`.
  void expire(Milliseconds now, std::vector<KeyEvent>& events);
  // When the pending bytes expire; nothing when none are pending.
  std::optional<Milliseconds> deadline() const;

  // Whether the answers have come since the decoder was made.
  bool keyboardFlagsReplied() const { return keyboardFlagsReplied_; }
  bool deviceAttributesReplied() const { return deviceAttributesReplied_; }
  // The DECSCUSR parameter of the shape the terminal said its cursor has.
  std::optional<int> cursorShape() const { return cursorShape_; }

  // A cursor position query has been sent ahead of the device attributes
  // query: the next CSI row ; column R is its answer, until the device
  // attributes come (a terminal answers in order, so after them none will).
  void awaitCursorPosition() { awaitingPosition_ = true; }
  // The column of that answer, from 1, once it has come.
  std::optional<int> cursorColumn() const { return cursorColumn_; }

 private:
  // Bytes taken from the front of the input and what they mean; no length
  // means more bytes must come first.
  enum class Reply { none, keyboardFlags, deviceAttributes, cursorShape, cursorPosition };
  struct Step {
    std::size_t length = 0;
    std::optional<KeyEvent> event;
    Reply reply = Reply::none;
    int replied = 0;  // the shape of a cursorShape reply, the column of a cursorPosition one
    // A string begins: `event` is what it ends as if it stops arriving.
    bool opensString = false;
    bool deviceControl = false;
  };

  // Where a string that is being swallowed stands.
  struct StringBody {
    bool open = false;
    bool deviceControl = false;
    std::optional<KeyEvent> ending;  // for a string cut off by a pause
    bool afterEscape = false;
    int continuationBytes = 0;  // of a UTF-8 character, which may be ST
    char32_t character = 0;
    // The first bytes of a DCS, enough for the one reply that is a DCS.
    std::array<char, 8> start{};
    std::size_t kept = 0;  // up to one past start's size
  };

  void drain(std::vector<KeyEvent>& events);
  void flush(std::vector<KeyEvent>& events);
  void take(Step& step, std::vector<KeyEvent>& events);
  // `complete`: no more bytes will come for what is pending.
  Step decodeFront(std::string_view bytes, bool complete) const;
  Step decodeEscape(std::string_view bytes, bool complete) const;
  Step decodeUtf8(std::string_view bytes, bool complete) const;
  Step decodeEightBit(std::string_view bytes, bool complete) const;
  static Step decodeCharacter(char32_t character, std::string_view bytes, std::size_t length, bool complete);
  Step decodeAltCharacter(std::string_view bytes, bool complete) const;
  // False once the string has ended; a byte that ends it by beginning
  // something else is left to decode.
  bool swallow(unsigned char byte, bool& keepByte);
  void noteReply();
  std::optional<Step> matchTerminalKey(std::string_view bytes, bool complete) const;
  static Step decodeSequence(std::string_view bytes, std::size_t start, char introducer, bool complete,
                             Modifiers extra);
  static std::optional<KeyEvent> interpretSequence(std::string_view parameters, char introducer,
                                                   char final, Modifiers extra);

  std::vector<KeyString> terminalKeys_;
  std::optional<EightBitSet> eightBitSet_;
  std::string pending_;
  StringBody string_;
  Milliseconds lastByteAt_{0};
  bool skipping_ = false;  // inside a sequence cut off for its length
  bool keyboardFlagsReplied_ = false;
  bool deviceAttributesReplied_ = false;
  std::optional<int> cursorShape_;
  bool awaitingPosition_ = false;
  std::optional<int> cursorColumn_;
};

}  // namespace sowpits
