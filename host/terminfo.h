// SPDX-License-Identifier: MIT
// What the terminfo database says of the terminal: whether the game can run
// on it, its capability strings, and the strings its keys send, for the keys
// that have PC scan codes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/key_decoder.h"

namespace sowpits {

// What keeps the terminal type named by TERM from running the game, in a few
// words, or nothing. Loads the entry only to look at it: writes nothing and
// leaves no terminal loaded.
std::optional<std::string> terminalTypeProblem();

// The loaded terminal type's string for the capability of that terminfo
// name; empty when the type lacks it, has it cancelled, or has it as a
// number or flag.
std::string capability(const char* name);

// Keeps ncurses from sending a capability of the loaded terminal type.
void blankCapability(const char* name);

// The key strings of the loaded terminal type (after setupterm or newterm).
std::vector<KeyString> terminfoKeyStrings();

}  // namespace sowpits
