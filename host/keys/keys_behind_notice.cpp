// SPDX-License-Identifier: MIT
#include "host/keys/keys_behind_notice.h"

#include <algorithm>

namespace sowpits {

bool leavesGame(const KeyEvent& event, LeaveBy leaveBy) {
  if (event.kind == KeyEvent::Kind::escape) {
    return true;
  }
  // A click is no key, not even where any key would do.
  if (clickedCell(event.key)) {
    return false;
  }
  if (leaveBy == LeaveBy::anyKey) {
    return true;
  }
  return leaveBy == LeaveBy::ctrlC &&
         (event.key == Key(1, keyCode::ctrlC) || event.key == scanKey(scanCode::ctrlBreak));
}

void keepWaysOut(std::vector<KeyEvent>& events, std::size_t first, LeaveBy leaveBy) {
  const auto from = events.begin() + static_cast<std::ptrdiff_t>(std::min(first, events.size()));
  events.erase(
      std::remove_if(from, events.end(), [leaveBy](const KeyEvent& event) { return !leavesGame(event, leaveBy); }),
      events.end());
}

}  // namespace sowpits
