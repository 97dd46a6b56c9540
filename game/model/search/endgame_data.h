// SPDX-License-Identifier: MIT
// The exact table's smallest sizes as the program ships them: the value of
// every layout of up to 14 seeds in the pits, solved beforehand by
// sowpits_endgame (bench/) into game/model/search/endgame.bin and built into
// the program from there, two values a byte in the table's order of ranks
// (game/model/search/endgame_table.h). With them a fresh computer searches
// as fast as one that has played for a while.
#pragma once

#include <cstdint>
#include <span>

namespace sowpits {

// Empty in a build without them.
std::span<const std::uint8_t> shippedEndgame();

}  // namespace sowpits
