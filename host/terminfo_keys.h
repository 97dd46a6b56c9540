// The key strings of the loaded terminal type (after setupterm or newterm),
// from its terminfo entry, for the keys that have PC scan codes.
#pragma once

#include <vector>

#include "host/key_decoder.h"

namespace sowpits {

std::vector<KeyString> terminfoKeyStrings();

}  // namespace sowpits
