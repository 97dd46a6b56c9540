// SPDX-License-Identifier: MIT
#include "host/keys/terminal_replies.h"

#include <charconv>
#include <string>

#include "host/keys/sequence_fields.h"

namespace sowpits {

// Answers are told from keys in two steps: replyOfSequence judges a control sequence by its form
// alone, and TerminalReplies::take decides by its state whether to accept it. Device control
// strings go through takeDeviceControl instead, which tries the cursor's shape, then the colours.
// `value` is written only for a cursor position or the secondary attributes and is otherwise left
// as it was.
Reply replyOfSequence(char introducer, std::string_view parameters, char final, int& value) {
  if (introducer != '[') {
    return Reply::none;
  }
  if (parameters.starts_with('?')) {
    return final == 'u' ? Reply::keyboardFlags : final == 'c' ? Reply::deviceAttributes : Reply::none;
  }
  if (parameters.starts_with('>') && final == 'c') {
    const Fields fields = parseFields(parameters.substr(1));
    value = fields.valid ? fields.value(0, -1) : -1;
    return Reply::secondaryAttributes;
  }
  // "1;5" with R passes as column 5, though it may equally be F3 with Ctrl; take settles that.
  if (final == 'R') {
    const Fields fields = parseFields(parameters);
    if (fields.valid && fields.count == 2 && fields.value(0, 0) > 0 && fields.value(1, 0) > 0) {
      value = fields.value(1, 0);
      return Reply::cursorPosition;
    }
  }
  return Reply::none;
}

// A digit saying the request was valid (1, or 0 in older xterms), "$r",
// then the setting as it would be set, "n SP q" with a shape from 0 to 6.
std::optional<int> cursorShapeOfAnswer(std::string_view answer) {
  const std::size_t setting = answer.find("$r");
  if (setting == std::string_view::npos || setting > 1 || !answer.ends_with(" q")) {
    return std::nullopt;
  }
  // For "1$r2 q" this leaves "2". The two marks cannot overlap, so the length never goes below
  // zero.
  answer = answer.substr(setting + 2, answer.size() - setting - 4);
  if (answer.size() == 1 && answer[0] >= '0' && answer[0] <= '6') {
    return answer[0] - '0';
  }
  return std::nullopt;
}

namespace {

int hexDigit(char c) {
  constexpr int ten = 10;
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + ten;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + ten;
  }
  return -1;
}

// Two hex digits a byte; nothing for anything else.
std::optional<std::string> fromHex(std::string_view hex) {
  // An even length also guarantees that the second digit of each pair exists.
  if (hex.size() % 2 != 0) {
    return std::nullopt;
  }
  std::string text;
  for (std::size_t index = 0; index < hex.size(); index += 2) {
    const int high = hexDigit(hex[index]);
    const int low = hexDigit(hex[index + 1]);
    if (high < 0 || low < 0) {
      return std::nullopt;
    }
    constexpr int bitsPerDigit = 4;
    text += static_cast<char>((high << bitsPerDigit) | low);
  }
  return text;
}

// A number from the text's start: xterm says RGB as the bits of each of
// red, green and blue ("8", or "8/8/8"), -1 where it has no direct colour.
std::optional<int> leadingNumber(std::string_view text) {
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // "8/8/8" gives 8, but "8x" gives nothing. The end is compared before it is read, as the text
  // need not have a character there.
  if (error != std::errc{} || (end != text.data() + text.size() && *end != '/')) {
    return std::nullopt;
  }
  return number;
}

}  // namespace

std::optional<ColorDepth> ColorsSaid::depth() const {
  // False and unsaid both fall through to the count.
  if (direct == true) {
    return ColorDepth::direct;
  }
  if (colors) {
    return colorDepthOf(*colors, false);
  }
  return std::nullopt;
}

bool readCapabilityAnswer(std::string_view answer, ColorsSaid& said) {
  if (answer.size() < 3 || answer.substr(1, 2) != "+r" || (answer[0] != '0' && answer[0] != '1')) {
    return false;
  }
  // A refusal is still an answer, but leaves `said` untouched.
  if (answer[0] == '0') {
    return true;
  }
  answer.remove_prefix(3);
  while (!answer.empty()) {
    const std::size_t end = std::min(answer.find(';'), answer.size());
    const std::string_view entry = answer.substr(0, end);
    // Steps over the ';' too, capped so that the last entry, which has none, empties the view.
    answer.remove_prefix(std::min(end + 1, answer.size()));
    const std::size_t equals = entry.find('=');
    const auto name = fromHex(entry.substr(0, equals));
    const auto value =
        equals == std::string_view::npos ? std::optional<std::string>{""} : fromHex(entry.substr(equals + 1));
    // An entry that is not hex is skipped alone; the others still count.
    if (!name || !value) {
      continue;
    }
    if (*name == "RGB") {
      // A flag, as terminfo may have it, or the bits of each colour.
      const auto bits = leadingNumber(*value);
      // "8/8/8" gives true, while a value of 0, below 0 or not a number gives false.
      said.direct = equals == std::string_view::npos || (bits && *bits > 0);
    } else if (*name == "colors") {
      if (const auto count = leadingNumber(*value); count && *count >= 0 && value->find('/') == std::string::npos) {
        said.colors = *count;
      }
    }
  }
  return true;
}

void TerminalReplies::takeDeviceControl(std::string_view body) {
  if (const auto shape = cursorShapeOfAnswer(body)) {
    cursorShape_ = *shape;
  } else {
    // A body that is neither kind of answer is dropped without a sign.
    readCapabilityAnswer(body, colorsSaid_);
  }
}

bool TerminalReplies::take(Reply reply, int value) {
  switch (reply) {
    case Reply::none:
      return false;
    case Reply::cursorPosition:
      // Returning false hands the sequence back as a possible key.
      if (!awaitingPosition_) {
        return false;
      }
      cursorColumn_ = value;
      awaitingPosition_ = false;
      return true;
    case Reply::deviceAttributes:
      // Ends the wait even without a position, so a later F3 with modifiers is not swallowed.
      awaitingPosition_ = false;
      deviceAttributesReplied_ = true;
      return true;
    case Reply::keyboardFlags:
      keyboardFlagsReplied_ = true;
      return true;
    case Reply::secondaryAttributes:
      // An unreadable kind keeps the earlier one but still counts as an answer.
      if (value >= 0) {
        terminalKind_ = value;
      }
      return true;
  }
  return false;
}

}  // namespace sowpits
