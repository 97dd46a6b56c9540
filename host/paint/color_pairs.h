// SPDX-License-Identifier: MIT
// Terminal colour pairs, numbered as they are first needed.
//
// An 8-colour terminal has only 64 pairs, and pair 0 is the terminal's own
// default, so a fixed table of every foreground on every background would
// overflow it; the screen only ever uses a few.
#pragma once

#include <vector>

namespace sowpits {

class ColorPairs {
 public:
  // `capacity` is the terminal's number of pairs, pair 0 included.
  explicit ColorPairs(int capacity) : capacity_(capacity) {}

  struct Choice {
    short pair = 0;
    bool isNew = false;  // the caller must define the pair on the terminal
  };

  // The pair that shows these terminal colours. When every pair is taken, one
  // with the same background stands in, so that areas keep their colour.
  Choice pairFor(int foreground, int background);

 private:
  struct Colors {
    int foreground;
    int background;
  };

  int capacity_;
  std::vector<Colors> defined_;  // pair n is defined_[n - 1]
};

}  // namespace sowpits
