// SPDX-License-Identifier: MIT
// The properties the fuzz targets check, shared with the test that replays
// their kept corpus. Each check takes the fuzzer's bytes, runs them through
// the code under test and returns what broke, input and result, or "" when
// every property held.
//
// Byte layouts (every input is valid; missing bytes count as zero):
// - key decoder: a header byte (low 4 bits: how many chunk bytes follow;
//   bit 4: decode without the terminal's key strings; bit 5: bytes from 0x80
//   up in ISO 8859-1, not UTF-8; bit 6: clicks reported), the chunk bytes, then
//   the terminal's bytes. A chunk byte gives a feed's length (low 5 bits) and
//   the milliseconds to the next feed (high 3 bits times 3, always inside the
//   Esc timeout); the chunk bytes repeat until the terminal's bytes run out.
// - line editor: the first column (first byte, modulo 80, plus 1), then a
//   key script.
// - line input: the prompt's row (modulo 25, plus 1), column (modulo 80,
//   plus 1) and length, then a key script; Enter ends it.
// - key script: 0 then a scan code, 1 then any character code, 2 a lone Esc,
//   4 a character code page 437 lacks; any other byte types itself.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "console/keyboard.h"

namespace sowpits::fuzz {

using Bytes = std::span<const std::uint8_t>;

std::string checkKeyDecoder(Bytes data);
std::string checkLineEditor(Bytes data);
std::string checkLineInput(Bytes data);

// The key events a key script stands for.
std::vector<KeyEvent> keyScript(Bytes script);

}  // namespace sowpits::fuzz
