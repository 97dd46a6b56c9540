// SPDX-License-Identifier: MIT
// The terminal's answers to the queries the host sends at start, told from
// keys here and only here: the keyboard protocol's flags (CSI ? flags u),
// the device attributes (CSI ? ... c) and the secondary ones, which say
// which terminal it is (CSI > kind ; version ; ... c), the cursor's shape (DECRQSS for
// DECSCUSR, ESC P 1 $ r shape SP q ESC \), the terminal's colours
// (XTGETTCAP for RGB and colors, ESC P 1 + r names and values ESC \), and
// the cursor's position (CSI row ; column R), which has the form of xterm's
// F3 with modifiers and counts as an answer only while one is awaited.
#pragma once

#include <optional>
#include <string_view>

#include "host/paint/pc_colors.h"

namespace sowpits {

enum class Reply { none, keyboardFlags, deviceAttributes, secondaryAttributes, cursorPosition };

// What a control sequence would answer, if anything: `value` gets the
// column of a cursor position, or the kind of terminal the secondary device
// attributes name (-1 for none).
Reply replyOfSequence(char introducer, std::string_view parameters, char final, int& value);

// DECRQSS's answer for DECSCUSR, as the start of a device control string
// (after ESC P): the shape from 0 to 6, or nothing.
std::optional<int> cursorShapeOfAnswer(std::string_view answer);

// What the terminal says of its colours: whether it takes them as 0xRRGGBB
// numbers (terminfo's RGB), and how many its palette has.
struct ColorsSaid {
  std::optional<bool> direct;
  std::optional<int> colors;
  // The colours it can show, best first; nothing when it said neither.
  // RGB said, or else a count.
  std::optional<ColorDepth> depth() const;
  friend bool operator==(const ColorsSaid&, const ColorsSaid&) = default;
};

// XTGETTCAP's answer, as the start of a device control string: "1+r" and
// each name asked, in hex, with "=" and its value in hex, ";" between them;
// "0+r" (and what follows) for a name the terminal does not know. What it
// says of RGB and colors goes into `said`; false when it is no such answer.
bool readCapabilityAnswer(std::string_view answer, ColorsSaid& said);

class TerminalReplies {
 public:
  // Whether what came is taken as an answer, and so is no key. A cursor
  // position is an answer only while one is awaited: from
  // awaitCursorPosition until it or the device attributes come (a terminal
  // answers in order, so after them none will).
  bool take(Reply reply, int value);
  // The body of a device control string that ended (after ESC P), noted
  // where it answers the cursor's shape or the colours.
  void takeDeviceControl(std::string_view body);

  void awaitCursorPosition() { awaitingPosition_ = true; }

  bool keyboardFlagsReplied() const { return keyboardFlagsReplied_; }
  bool deviceAttributesReplied() const { return deviceAttributesReplied_; }
  std::optional<int> cursorShape() const { return cursorShape_; }
  const ColorsSaid& colorsSaid() const { return colorsSaid_; }
  std::optional<int> cursorColumn() const { return cursorColumn_; }
  // The first number of the secondary device attributes: tmux says 84 ('T'),
  // GNU screen 83 ('S'), xterm 41.
  std::optional<int> terminalKind() const { return terminalKind_; }

 private:
  bool keyboardFlagsReplied_ = false;
  bool deviceAttributesReplied_ = false;
  std::optional<int> cursorShape_;
  ColorsSaid colorsSaid_;
  bool awaitingPosition_ = false;
  std::optional<int> cursorColumn_;
  std::optional<int> terminalKind_;
};

}  // namespace sowpits
