// SPDX-License-Identifier: MIT
// sowpits_bench: the game's own work on the in-memory console and the
// terminal host's present path on a pseudo-terminal (Google Benchmark).
#include <benchmark/benchmark.h>

#include "bench/benchmarks.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  sowpits::bench::registerGameBenchmarks();
  sowpits::bench::registerHostBenchmarks();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
