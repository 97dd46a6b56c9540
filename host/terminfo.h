// SPDX-License-Identifier: MIT
// What the terminfo database says of the terminal: whether the game can run
// on it, and the strings its keys send, for the keys that have PC scan codes.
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

// The key strings of the loaded terminal type (after setupterm or newterm).
std::vector<KeyString> terminfoKeyStrings();

}  // namespace sowpits
