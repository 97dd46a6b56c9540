// SPDX-License-Identifier: MIT
// The benchmarks of the game and of the terminal host, registered by main.
#pragma once

namespace sowpits::bench {

void registerGameBenchmarks();
void registerHostBenchmarks();

}  // namespace sowpits::bench
