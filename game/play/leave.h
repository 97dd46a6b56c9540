// SPDX-License-Identifier: MIT
// Leaving the game: the goodbye screen with the credits, a pause of a little
// over one second, the signature line, and the end of the program.
#pragma once

#include <array>
#include <string_view>

#include "console/console.h"

namespace sowpits {

// Settings of the goodbye screen; each line stays well under 80 columns.
inline constexpr std::array<std::string_view, 3> creditLines{
    "Sowpits, a sowing game for two players at one keyboard",
    "Programming: the Sowpits team",
    "Rules and screens: the Sowpits team",
};
inline constexpr std::string_view signatureLine = "Thanks for playing Sowpits!";

// What Esc leads to, from anywhere in the game. Ends the program with status 0 by throwing
// ProgramEnd; the goodbye screen stays on display.
[[noreturn]] void leaveGame(Console& console);

}  // namespace sowpits
