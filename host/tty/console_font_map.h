// SPDX-License-Identifier: MIT
// The Unicode map of the Linux console's loaded font, as the console itself
// answers the request for it (GIO_UNIMAP): what host/paint/console_font.h
// finds the look-alikes by.
#pragma once

#include <optional>
#include <vector>

namespace sowpits {

// The characters the console's font lists, as the console on `fd` answers;
// nothing where `fd` is no Linux console or the request fails.
std::optional<std::vector<char32_t>> readConsoleFontMap(int fd);

}  // namespace sowpits
