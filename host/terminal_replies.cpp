// SPDX-License-Identifier: MIT
#include "host/terminal_replies.h"

#include "host/key_sequences.h"

namespace sowpits {

// Recognises the terminal's answers to the game's requests and keeps what they say.
// replyOfSequence tells the kind of a bracket sequence from its parameters and final character,
// setting `value` only for a cursor position; cursorShapeOfAnswer reads a shape from a setting's
// answer. take then records a reply and says whether it was accepted.
Reply replyOfSequence(char introducer, std::string_view parameters, char final, int& value) {
  if (introducer != '[') {
    return Reply::none;
  }
  if (parameters.starts_with('?')) {
    return final == 'u' ? Reply::keyboardFlags : final == 'c' ? Reply::deviceAttributes : Reply::none;
  }
  if (final == 'R') {
    const Fields fields = parseFields(parameters);
    // With fields 12 and 40 the value is 40, the column; the row is only checked.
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
  // "1$r3 q" has "$r" at 1 and six characters, so one is kept from 3 on: "3".
  answer = answer.substr(setting + 2, answer.size() - setting - 4);
  if (answer.size() == 1 && answer[0] >= '0' && answer[0] <= '6') {
    return answer[0] - '0';
  }
  return std::nullopt;
}

bool TerminalReplies::take(Reply reply, int value) {
  switch (reply) {
    case Reply::none:
      return false;
    case Reply::cursorPosition:
      if (!awaitingPosition_) {
        return false;
      }
      cursorColumn_ = value;
      awaitingPosition_ = false;
      return true;
    case Reply::deviceAttributes:
      // This reply also ends the wait for a position: one that comes later is refused.
      awaitingPosition_ = false;
      deviceAttributesReplied_ = true;
      return true;
    case Reply::keyboardFlags:
      keyboardFlagsReplied_ = true;
      return true;
    case Reply::cursorShape:
      cursorShape_ = value;
      return true;
  }
  return false;
}

}  // namespace sowpits
