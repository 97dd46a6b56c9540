// SPDX-License-Identifier: MIT
// The questions the host asks the terminal at start, and what its answers
// say: how wide the board's glyphs are drawn, whether kitty's keyboard
// protocol is spoken, which cursor shape the terminal shows, which colours
// it can show, and which terminal it is. The device attributes query goes last: every
// terminal answers it, and after its answers to the others, so once its
// answer has come no other will.
//
// The answers arrive among the keys, through the key decoder that notes and
// swallows them; this owns no file and no clock: it is told the time, and
// reads the answers from the decoder it was given.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "host/keys/key_decoder.h"

namespace sowpits {

// What to ask.
struct StartupQuestions {
  // The bytes that write a glyph and ask where the cursor went; empty when
  // the width is not asked.
  std::string widthProbe;
  // Whether to ask for the cursor's shape: only of a terminal that can set
  // it, and that passes the question on to nothing else.
  bool cursorShape = false;
  // Whether to ask for the colours (XTGETTCAP for RGB and colors): only of a
  // terminal that reads a device control string it does not know as one.
  bool colors = false;
  // Whether to ask which terminal it is (the secondary device attributes):
  // only for the mouse's reports, which tmux takes under any type's name.
  bool terminalKind = false;
};

class StartupQueries {
 public:
  using Milliseconds = KeyDecoder::Milliseconds;

  // The answers normally come at once; a terminal that sends none delays the
  // start by this much.
  static constexpr Milliseconds replyWait{200};

  // Kitty's keyboard protocol: push and pop of disambiguation, which sends
  // Esc as CSI 27 u.
  static constexpr std::string_view pushDisambiguation = "\x1b[>1u";
  static constexpr std::string_view popKeyboardProtocol = "\x1b[<u";

  // Asked at `now`: the decoder is told which answers to expect.
  StartupQueries(KeyDecoder& decoder, StartupQuestions questions, Milliseconds now);

  // What to write to the terminal.
  const std::string& bytes() const { return bytes_; }
  // How much longer to wait for the answers at `now`; nothing once they have
  // all come or the wait is over.
  std::optional<Milliseconds> waitLeft(Milliseconds now) const;

  // Whether the board's glyphs take one cell each; nothing when not asked.
  // A terminal that does not say where its cursor went counts as one cell.
  std::optional<bool> glyphsOneCell() const;
  // DECSCUSR's number for the shape the terminal said its cursor had, only
  // when its device attributes came too: an answer that comes later may not
  // be the terminal's.
  std::optional<int> cursorShape() const;
  // The colours the terminal said it shows (RGB, or else its number of
  // colours), on the same terms as the cursor's shape; nothing when it said
  // neither or was not asked.
  std::optional<ColorDepth> colorDepth() const;
  bool keyboardProtocol() const { return decoder_.keyboardFlagsReplied(); }
  // The kind of terminal it said it is, on the same terms as the cursor's
  // shape; nothing when it did not say or was not asked.
  std::optional<int> terminalKind() const;

 private:
  const KeyDecoder& decoder_;
  bool askedColors_ = false;
  bool askedKind_ = false;
  bool probedWidth_ = false;
  std::string bytes_;
  Milliseconds deadline_;
};

}  // namespace sowpits
