// SPDX-License-Identifier: MIT
#include "host/too_small_notice.h"

#include <algorithm>
#include <string_view>

#include "console/screen.h"

namespace sowpits {

// Builds the notice as paragraphs, then folds each one by taking lines off its front until nothing
// is left.
std::vector<std::string> tooSmallNotice(bool lineInput, int columns, int rows, int width) {
  const std::string size = std::to_string(screenColumns) + " x " + std::to_string(screenRows);
  const std::string paragraphs[] = {
      "The terminal is too small for Sowpits.",
      "It needs " + size + ", this one is " + std::to_string(columns) + " x " + std::to_string(rows) + ".",
      "",
      "Enlarge the window to " + size + " or more (most terminals open at 80 x 24, one row short): the "
          "game waits and carries on where it was.",
      "",
      lineInput ? "Ctrl+C leaves the game." : "Esc leaves the game.",
  };
  // At least 1, so that each pass takes a character and the loop ends.
  const auto fold = static_cast<std::size_t>(std::max(width, 1));
  std::vector<std::string> lines;
  for (const std::string& paragraph : paragraphs) {
    std::string_view rest = paragraph;
    // The body runs once even for an empty paragraph, which gives its blank line.
    do {
      std::size_t length = std::min(rest.size(), fold);
      if (length < rest.size()) {
        // The search includes the character just past the line: "ab cd" folded to 2 breaks at
        // index 2 and keeps "ab" whole. A space at 0 would give an empty line, so the word is cut
        // instead.
        const std::size_t space = rest.rfind(' ', length);
        length = space != std::string_view::npos && space > 0 ? space : length;
      }
      lines.emplace_back(rest.substr(0, length));
      rest.remove_prefix(length);
      if (!rest.empty() && rest.front() == ' ') {
        rest.remove_prefix(1);
      }
    } while (!rest.empty());
  }
  return lines;
}

}  // namespace sowpits
