// SPDX-License-Identifier: MIT
// Makes the exact table's shipped sizes, game/model/search/endgame.bin: every
// layout of up to N seeds in the pits solved, two values a byte, as
// game/model/search/endgame_table.h reads them.
//
// Usage: sowpits_endgame [--seeds N] [--out FILE]
//   --seeds  the largest size (default 14, about 4.8 MB)
//   --out    where to write it (default game/model/search/endgame.bin)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/model/search/endgame_table.h"

int main(int argc, char** argv) {
  int seeds = 14;
  std::string out = "game/model/search/endgame.bin";
  for (int i = 1; i < argc; ++i) {
    const bool more = i + 1 < argc;
    if (std::strcmp(argv[i], "--seeds") == 0 && more) {
      seeds = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--out") == 0 && more) {
      out = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--seeds N] [--out FILE]\n", argv[0]);
      return 2;
    }
  }
  if (seeds < 0 || seeds > 15) {
    std::fprintf(stderr, "%s: --seeds takes 0 to 15: a value of more seeds does not fit in four bits\n", argv[0]);
    return 2;
  }
  const auto began = std::chrono::steady_clock::now();
  // Solved from nothing, the shipped table left out.
  sowpits::EndgameTable table(seeds, {});
  std::uint64_t nodes = 0;
  const sowpits::SearchCheckIn none;
  sowpits::Checker checker(nodes, {}, none);
  table.fill(checker);
  const std::vector<std::uint8_t> bytes = table.packed(seeds);
  std::FILE* file = std::fopen(out.c_str(), "wb");
  if (file == nullptr) {
    std::perror(out.c_str());
    return 1;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) {
    std::perror(out.c_str());
    return 1;
  }
  std::fprintf(stderr, "%s: layouts of up to %d seeds, %zu bytes, %llu positions solved, %.1f s\n", out.c_str(), seeds,
               bytes.size(), static_cast<unsigned long long>(nodes),
               std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
  return 0;
}
