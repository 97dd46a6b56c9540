// SPDX-License-Identifier: MIT
// Turns the bytes a terminal sends for keys into key events: cuts them into
// frames, each a key, a reply or a string to swallow. What a frame means on
// the PC is host/keys/key_meanings.h's, which reply it is
// host/keys/terminal_replies.h's, and the strings' bodies
// host/keys/string_swallow.h's.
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
//   (CSI ? flags u), for its device attributes (CSI ? ... c), for the
//   cursor's shape (DECRQSS for DECSCUSR, ESC P 1 $ r shape SP q ESC \), for
//   which terminal it is (CSI > kind ; ... c) and for its colours
//   (XTGETTCAP, ESC P 1 + r ... ESC \): noted and swallowed, never keys. Its answer to a cursor position query
//   (CSI row ; column R), which has the form of xterm's F3 with modifiers:
//   noted and swallowed while one is awaited (see awaitCursorPosition).
// - Strings that are no key (OSC, DCS, APC, PM and SOS, 7-bit or 8-bit, up to
//   BEL or ST) and X10 mouse reports (CSI M and three bytes): swallowed as
//   they come, without being kept.
// - Mouse reports in the SGR form (CSI < button ; column ; row M or m):
//   swallowed, unless told to report clicks; then a press of the main button
//   on a cell of the game's screen is a click (host/keys/mouse_reports.h)
//   and every other report is still swallowed. A string that stops arriving before its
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
#include "host/keys/eight_bit_set.h"
#include "host/keys/key_meanings.h"
#include "host/keys/pc_key_tables.h"
#include "host/keys/string_swallow.h"
#include "host/keys/terminal_replies.h"

namespace sowpits {

// A key of the PC and the string a terminal sends for it, as the terminal's
// terminfo entry gives it.
struct TerminfoKey {
  std::string sequence;
  Key key;
};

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
  explicit KeyDecoder(std::vector<TerminfoKey> terminfoKeys = {}, std::optional<EightBitSet> eightBitSet = {});

  // Decodes what has been read; with `room`, stops after the byte that
  // makes that many events other than lone Esc presses. Returns how many
  // bytes it took.
  std::size_t feed(std::string_view bytes, Milliseconds now, std::vector<KeyEvent>& events, std::size_t room = 0);
  // Decodes what is pending if the timeout has passed by `now`.
  void expire(Milliseconds now, std::vector<KeyEvent>& events);
  // When the pending bytes expire; nothing when none are pending.
  std::optional<Milliseconds> deadline() const;

  // From now on the SGR form's presses of the main button are clicks: the
  // terminal has been asked for them.
  void reportClicks() { reportClicks_ = true; }

  // Whether the answers have come since the decoder was made.
  bool keyboardFlagsReplied() const { return replies_.keyboardFlagsReplied(); }
  bool deviceAttributesReplied() const { return replies_.deviceAttributesReplied(); }
  // The DECSCUSR parameter of the shape the terminal said its cursor has.
  std::optional<int> cursorShape() const { return replies_.cursorShape(); }
  // What the terminal said of its colours.
  const ColorsSaid& colorsSaid() const { return replies_.colorsSaid(); }
  // Which terminal it said it is (TerminalReplies::terminalKind).
  std::optional<int> terminalKind() const { return replies_.terminalKind(); }

  // A cursor position query has been sent ahead of the device attributes
  // query: the next CSI row ; column R is its answer, until the device
  // attributes come.
  void awaitCursorPosition() { replies_.awaitCursorPosition(); }
  // The column of that answer, from 1, once it has come.
  std::optional<int> cursorColumn() const { return replies_.cursorColumn(); }

 private:
  // Bytes taken from the front of the input and what they mean; no length
  // means more bytes must come first.
  struct Step {
    std::size_t length = 0;
    std::optional<KeyEvent> event;
    Reply reply = Reply::none;
    int replied = 0;  // the column of a cursorPosition reply
    // A string begins: `event` is what it ends as if it stops arriving.
    bool opensString = false;
    bool deviceControl = false;
  };

  void feedByte(char c, std::vector<KeyEvent>& events);
  // Whether the string being swallowed takes the byte.
  bool swallow(unsigned char byte);
  void drain(std::vector<KeyEvent>& events);
  void flush(std::vector<KeyEvent>& events);
  void take(Step& step, std::vector<KeyEvent>& events);
  // `complete`: no more bytes will come for what is pending.
  Step decodeFront(std::string_view bytes, bool complete) const;
  Step decodeEscape(std::string_view bytes, bool complete) const;
  Step decodeUtf8(std::string_view bytes, bool complete) const;
  Step decodeEightBit(std::string_view bytes, bool complete) const;
  Step decodeCharacter(char32_t character, std::string_view bytes, std::size_t length, bool complete) const;
  Step decodeAltCharacter(std::string_view bytes, bool complete) const;
  std::optional<Step> matchTerminalKey(std::string_view bytes, bool complete) const;
  Step decodeSequence(std::string_view bytes, std::size_t start, char introducer, bool complete, Modifiers extra) const;

  std::vector<TerminfoKey> terminfoKeys_;
  std::optional<EightBitSet> eightBitSet_;
  std::string pending_;
  StringSwallow string_;
  TerminalReplies replies_;
  Milliseconds lastByteAt_{0};
  bool skipping_ = false;  // inside a sequence cut off for its length
  bool reportClicks_ = false;
};

}  // namespace sowpits
