// SPDX-License-Identifier: MIT
#include "host/paint/color_pairs.h"

#include <cstddef>

namespace sowpits {

// Finds or assigns the pair number for two terminal colours. Numbers are never given up, so an
// exact match is looked for before a new pair is taken.
ColorPairs::Choice ColorPairs::pairFor(int foreground, int background) {
  for (std::size_t index = 0; index < defined_.size(); ++index) {
    if (defined_[index].foreground == foreground && defined_[index].background == background) {
      return {static_cast<short>(index + 1), false};
    }
  }
  // The 1 is pair 0: a capacity of 64 leaves pairs 1 to 63.
  if (static_cast<int>(defined_.size()) + 1 < capacity_) {
    defined_.push_back({foreground, background});
    return {static_cast<short>(defined_.size()), true};
  }
  for (std::size_t index = 0; index < defined_.size(); ++index) {
    if (defined_[index].background == background) {
      return {static_cast<short>(index + 1), false};
    }
  }
  return {defined_.empty() ? short{0} : short{1}, false};
}

}  // namespace sowpits
