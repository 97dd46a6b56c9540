// SPDX-License-Identifier: MIT
// What a fuzz target does with a check's answer: a broken property is a
// finding, printed and ended with an abort so that libFuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace sowpits::fuzz {

inline int report(const std::string& finding) {
  if (!finding.empty()) {
    std::fprintf(stderr, "%s\n", finding.c_str());
    std::abort();
  }
  return 0;
}

}  // namespace sowpits::fuzz
