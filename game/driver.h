// The program's entry and the round cycle: names, then rounds without end.
#pragma once

#include "console/console.h"

namespace sowpits {

// Runs the game on the console. It never returns: the program ends by the
// ProgramEnd that leaving the game (or a console failure) throws.
[[noreturn]] void startGame(Console& console);

}  // namespace sowpits
