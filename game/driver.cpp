#include "game/driver.h"

#include "console/program_end.h"

namespace sowpits {

// Stand-in until the round cycle lands: the program ends at once.
void startGame(Console&) { throw ProgramEnd{0}; }

}  // namespace sowpits
