// SPDX-License-Identifier: MIT
// Leaving the game: the goodbye screen with the credits, a pause of a little
// over one second, the signature line, and the end of the program.
#pragma once

#include <array>
#include <string_view>

#include "console/console.h"

namespace sowpits {

// Settings of the goodbye screen; each line stays well under 80 columns.
using CreditLines = std::array<std::string_view, 3>;
inline constexpr CreditLines creditLines{
    "Sowpits, a sowing game for two players at one keyboard",
    "Programming: the Sowpits team",
    "Rules and screens: the Sowpits team",
};
// The same against the computer, whose first line says so.
inline constexpr CreditLines computerCreditLines{
    "Sowpits, a sowing game for one player against the computer",
    creditLines[1],
    creditLines[2],
};
inline constexpr std::string_view signatureLine = "Thanks for playing Sowpits!";

// What Esc leads to, from anywhere in the game. Ends the program with status
// 0 by throwing ProgramEnd; the goodbye screen, with `credits`, stays on
// display.
[[noreturn]] void leaveGame(Console& console, const CreditLines& credits = creditLines);

}  // namespace sowpits
