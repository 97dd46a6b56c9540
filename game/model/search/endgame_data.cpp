// SPDX-License-Identifier: MIT
// The shipped table as bytes of the program itself, which the system maps
// from the file as they are read: they cost no time at start-up, and memory
// only for the pages a search touches.
#include "game/model/search/endgame_data.h"

#ifdef SOWPITS_ENDGAME_FILE

// The assembler takes the file in whole; the build names it and compiles
// this again whenever it changes.
asm(".pushsection .rodata\n"
    ".balign 64\n"
    ".globl sowpits_endgame_begin\n"
    ".hidden sowpits_endgame_begin\n"
    ".globl sowpits_endgame_end\n"
    ".hidden sowpits_endgame_end\n"
    "sowpits_endgame_begin:\n"
    ".incbin \"" SOWPITS_ENDGAME_FILE
    "\"\n"
    "sowpits_endgame_end:\n"
    ".popsection\n");

extern "C" const std::uint8_t sowpits_endgame_begin[];
extern "C" const std::uint8_t sowpits_endgame_end[];

namespace sowpits {

std::span<const std::uint8_t> shippedEndgame() { return {sowpits_endgame_begin, sowpits_endgame_end}; }

}  // namespace sowpits

#else

namespace sowpits {

std::span<const std::uint8_t> shippedEndgame() { return {}; }

}  // namespace sowpits

#endif
