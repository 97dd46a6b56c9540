// SPDX-License-Identifier: MIT
// libFuzzer target: prompted line input on an in-memory terminal.
#include <cstddef>
#include <cstdint>

#include "fuzz/checks.h"
#include "fuzz/target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return sowpits::fuzz::report(sowpits::fuzz::checkLineInput({data, size}));
}
