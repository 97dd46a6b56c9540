// SPDX-License-Identifier: MIT
// What the terminfo database says of the terminal: whether the game can run
// on it, its capability strings, and the strings its keys send, for the keys
// that have PC scan codes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/key_decoder.h"

namespace sowpits {

// The terminfo entry the game runs on: TERM's own, or xterm-256color's for a
// name of xterm's family that the database lacks (a terminal's name often
// reaches a machine over ssh without its description).
struct TerminalType {
  std::string name;     // the entry to load
  std::string problem;  // what keeps the game from running, in a few words; empty when nothing does
  bool unknown = false;  // the database lacks the name, which is outside xterm's family
};

// Loads entries only to look at them: writes nothing and leaves no terminal
// loaded.
TerminalType chooseTerminalType();

// Whether a terminal of that name understands xterm's sequences: xterm,
// alacritty, foot, wezterm and ghostty, and their `-` variants.
bool speaksXterm(std::string_view name);

// The entry that stands in for an unknown name.
inline constexpr const char* xtermStandIn = "xterm-256color";

// Whether the loaded terminal type takes colours as 0xRRGGBB numbers
// (terminfo's RGB, a flag, a number or a string).
bool hasDirectColor();

// The loaded terminal type's string for the capability of that terminfo
// name; empty when the type lacks it, has it cancelled, or has it as a
// number or flag.
std::string capability(const char* name);

// Keeps ncurses from sending a capability of the loaded terminal type.
void blankCapability(const char* name);

// The key strings of the loaded terminal type (after setupterm or newterm).
std::vector<KeyString> terminfoKeyStrings();

}  // namespace sowpits
