// SPDX-License-Identifier: MIT
// libFuzzer target: the key decoder: split feeds, the Esc timeout, the shape of events.
#include <cstddef>
#include <cstdint>

#include "fuzz/checks.h"
#include "fuzz/target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return sowpits::fuzz::report(sowpits::fuzz::checkKeyDecoder({data, size}));
}
