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
//   noted and swallowed, never keys. Other device control strings
//   (ESC P ... ESC \) are swallowed whole too.
#pragma once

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
  explicit KeyDecoder(std::vector<KeyString> terminalKeys = {});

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

 private:
  // Bytes taken from the front of the input and what they mean; no length
  // means more bytes must come first.
  enum class Reply { none, keyboardFlags, deviceAttributes, cursorShape };
  struct Step {
    std::size_t length = 0;
    std::optional<KeyEvent> event;
    Reply reply = Reply::none;
    int replied = 0;  // the shape, for a cursorShape reply
  };

  void drain(std::vector<KeyEvent>& events);
  void flush(std::vector<KeyEvent>& events);
  void take(Step& step, std::vector<KeyEvent>& events);
  // `complete`: no more bytes will come for what is pending.
  Step decodeFront(std::string_view bytes, bool complete) const;
  Step decodeEscape(std::string_view bytes, bool complete) const;
  Step decodeUtf8(std::string_view bytes, bool complete) const;
  static Step decodeDeviceControl(std::string_view bytes, bool complete);
  std::optional<Step> matchTerminalKey(std::string_view bytes, bool complete) const;
  static Step decodeSequence(std::string_view bytes, std::size_t start, char introducer, bool complete,
                             Modifiers extra);
  static std::optional<KeyEvent> interpretSequence(std::string_view parameters, char introducer,
                                                   char final, Modifiers extra);

  std::vector<KeyString> terminalKeys_;
  std::string pending_;
  Milliseconds lastByteAt_{0};
  bool skipping_ = false;  // inside a sequence cut off for its length
  bool keyboardFlagsReplied_ = false;
  bool deviceAttributesReplied_ = false;
  std::optional<int> cursorShape_;
};

}  // namespace sowpits
