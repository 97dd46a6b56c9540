// SPDX-License-Identifier: MIT
#include "host/paint/too_small_notice.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

#include "console/screen.h"

namespace sowpits {

namespace {

// A paragraph in its forms, longest first.
using Paragraph = std::vector<std::string>;

// The paragraph folded at spaces to `width`, or nothing when one of its
// words is wider than that.
std::optional<std::vector<std::string>> fold(std::string_view text, std::size_t width) {
  // Words go on the current line while they fit. "Enlarge the window." at width 12 gives "Enlarge
  // the", 11 characters, and then "window.", since 11 + 1 + 7 is over 12.
  std::vector<std::string> lines;
  std::string line;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
    // Refusing the whole text lets folded try a shorter form. At width 0 every form with a word in
    // it is refused.
    if (word.size() > width) {
      return std::nullopt;
    }
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(std::move(line));
      // A moved-from string has no promised content, so it is emptied before the next word goes
      // in.
      line.clear();
    }
    line += line.empty() ? "" : " ";
    line += word;
  }
  if (!line.empty()) {
    lines.push_back(std::move(line));
  }
  return lines;
}

// The lines of the paragraphs, each in its longest form that fits the width,
// starting from the `form`-th.
std::vector<std::vector<std::string>> folded(const std::vector<Paragraph>& paragraphs, std::size_t width,
                                             std::size_t form) {
  std::vector<std::vector<std::string>> result;
  for (const Paragraph& paragraph : paragraphs) {
    // A paragraph with fewer forms starts from its last one: with form 3, one of two forms starts
    // at index 1. Where no form fits the width the paragraph is left out, so the result can be
    // shorter than the input, or empty.
    for (std::size_t index = std::min(form, paragraph.size() - 1); index < paragraph.size(); ++index) {
      if (auto lines = fold(paragraph[index], width)) {
        result.push_back(*std::move(lines));
        break;
      }
    }
  }
  return result;
}

// Strings the paragraphs' lines together in order; a blank line goes only between two paragraphs,
// never at the top or the bottom.
std::vector<std::string> joined(const std::vector<std::vector<std::string>>& paragraphs, bool blankLines) {
  std::vector<std::string> lines;
  for (const std::vector<std::string>& paragraph : paragraphs) {
    if (blankLines && !lines.empty()) {
      lines.emplace_back();
    }
    lines.insert(lines.end(), paragraph.begin(), paragraph.end());
  }
  return lines;
}

}  // namespace

std::vector<std::string> tooSmallNotice(LeaveBy leaveBy, int columns, int rows, int width, int height) {
  const std::string needed = std::to_string(screenColumns) + " x " + std::to_string(screenRows);
  const std::string now = std::to_string(columns) + " x " + std::to_string(rows);
  std::vector<Paragraph> paragraphs = {
      {"Sowpits needs a terminal of " + needed + "; this one is " + now + ".",
       "Sowpits needs " + needed + "; this is " + now + ".", "Needs " + needed + ", has " + now + ".",
       needed + " needed"},
  };
  // Most terminals open at 80 x 24.
  if (columns == screenColumns && rows == screenRows - 1) {
    paragraphs.push_back({"Most terminals open at " + now +
                              ", one row short: enlarge the window by one row, "
                              "and the game carries on where it was.",
                          "One row more will do.", "One row more."});
  } else {
    paragraphs.push_back({"Enlarge the window to " + needed + " or more, and the game carries on where it was.",
                          "Enlarge the window.", "Enlarge it."});
  }
  switch (leaveBy) {
    case LeaveBy::esc:
      paragraphs.push_back({"Esc leaves the game.", "Esc leaves."});
      break;
    case LeaveBy::ctrlC:
      paragraphs.push_back({"Ctrl+C leaves the game.", "Ctrl+C leaves."});
      break;
    case LeaveBy::anyKey:
      paragraphs.push_back({"Any key leaves the game.", "Any key leaves."});
      break;
  }
  // A negative size would turn into a huge unsigned one and make everything seem to fit, so it
  // counts as 0.
  const auto fitWidth = static_cast<std::size_t>(std::max(width, 0));
  const auto fitHeight = static_cast<std::size_t>(std::max(height, 0));
  // The longest forms that fit, with blank lines, then without, then shorter
  // forms.
  constexpr std::size_t forms = 4;
  // Four rounds reach the last form of the longest list, the sizes'. In a 60 x 5 terminal shown
  // whole, with Esc as the way out, the first round's paragraphs take 1, 2 and 1 lines: six with
  // blank lines, too many, but four without, which are returned.
  for (std::size_t form = 0; form < forms; ++form) {
    const auto parts = folded(paragraphs, fitWidth, form);
    for (const bool blankLines : {true, false}) {
      std::vector<std::string> lines = joined(parts, blankLines);
      if (lines.size() <= fitHeight) {
        return lines;
      }
    }
  }
  // Failing all, the sizes in the longest form the rows hold, and what room
  // is left.
  std::vector<std::vector<std::string>> parts = folded(paragraphs, fitWidth, forms - 1);
  // Even the shortest forms have too many lines here, so the bottom will be cut and the sizes may
  // as well be full. At 60 x 1 the whole first sentence takes the one row and the rest goes.
  for (std::size_t form = 0; form < forms && !parts.empty(); ++form) {
    const auto first = folded({paragraphs.front()}, fitWidth, form);
    // When no form of the sizes fits the width, first stays empty and the front part is another
    // paragraph's, which must not be replaced.
    if (!first.empty() && first.front().size() <= fitHeight) {
      parts.front() = first.front();
      break;
    }
  }
  std::vector<std::string> lines = joined(parts, false);
  // Only ever shortens, and from the end, so the paragraph put first is the last to go.
  lines.resize(std::min(lines.size(), fitHeight));
  return lines;
}

}  // namespace sowpits
