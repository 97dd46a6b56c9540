// SPDX-License-Identifier: MIT
// The fuzz targets' kept inputs, each run through the same check as under
// the fuzzer, so that every build keeps trying the inputs that once broke a
// property or reached a corner.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "fuzz/checks.h"

namespace sowpits {
namespace {

struct Target {
  const char* name;
  std::string (*check)(fuzz::Bytes);
};

void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

std::vector<std::uint8_t> contents(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class FuzzCorpus : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzCorpus, EveryKeptInputKeepsItsProperties) {
  const std::filesystem::path directory = std::filesystem::path(SOWPITS_FUZZ_CORPUS) / GetParam().name;
  ASSERT_TRUE(std::filesystem::is_directory(directory)) << directory;
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.is_regular_file()) {
      ++inputs;
      EXPECT_EQ(GetParam().check(contents(entry.path())), "") << "input " << entry.path().filename();
    }
  }
  EXPECT_GT(inputs, 0) << "no kept inputs in " << directory;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus,
                         ::testing::Values(Target{"key_decoder", fuzz::checkKeyDecoder},
                                           Target{"line_editor", fuzz::checkLineEditor},
                                           Target{"line_input", fuzz::checkLineInput}),
                         [](const ::testing::TestParamInfo<Target>& target) { return std::string(target.param.name); });

}  // namespace
}  // namespace sowpits
