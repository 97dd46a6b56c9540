// SPDX-License-Identifier: MIT
// libFuzzer target: the line editor and the stored text rule, key by key.
#include <cstddef>
#include <cstdint>

#include "fuzz/checks.h"
#include "fuzz/target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return sowpits::fuzz::report(sowpits::fuzz::checkLineEditor({data, size}));
}
