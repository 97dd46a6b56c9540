// SPDX-License-Identifier: MIT
#include "host/keys/keys_behind_notice.h"

#include <algorithm>

namespace sowpits {

bool leavesGame(const KeyEvent& event, bool lineInput) {
  if (event.kind == KeyEvent::Kind::escape) {
    return true;
  }
  return lineInput && (event.key == Key(1, keyCode::ctrlC) || event.key == scanKey(scanCode::ctrlBreak));
}

void keepWaysOut(std::vector<KeyEvent>& events, std::size_t first, bool lineInput) {
  const auto from = events.begin() + static_cast<std::ptrdiff_t>(std::min(first, events.size()));
  events.erase(std::remove_if(from, events.end(), [lineInput](const KeyEvent& event) {
                 return !leavesGame(event, lineInput);
               }),
               events.end());
}

}  // namespace sowpits
