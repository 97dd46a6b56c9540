// SPDX-License-Identifier: MIT
#include "host/queries/startup_queries.h"

#include "host/queries/glyph_width.h"

namespace sowpits {

namespace {

// Kitty's keyboard protocol's flags; DECRQSS asking for DECSCUSR; the
// primary device attributes.
constexpr std::string_view askKeyboardProtocol = "\x1b[?u";
constexpr std::string_view askCursorShape = "\x1bP$q q\x1b\\";
// XTGETTCAP for colors and for RGB, each asked alone: xterm answers nothing
// after a name it does not know.
constexpr std::string_view askColors = "\x1bP+q636f6c6f7273\x1b\\\x1bP+q524742\x1b\\";
constexpr std::string_view askTerminalKind = "\x1b[>c";
constexpr std::string_view askDeviceAttributes = "\x1b[c";

}  // namespace

StartupQueries::StartupQueries(KeyDecoder& decoder, StartupQuestions questions, Milliseconds now)
    : decoder_(decoder),
      askedColors_(questions.colors),
      askedKind_(questions.terminalKind),
      probedWidth_(!questions.widthProbe.empty()),
      deadline_(now + replyWait) {
  // probedWidth_ was set from the probe in the initializer list, before this move takes the
  // string's contents away. The probe has to open bytes_, since the appends below would be lost if
  // it were assigned later.
  if (probedWidth_) {
    bytes_ = std::move(questions.widthProbe);
    decoder.awaitCursorPosition();
  }
  bytes_ += askKeyboardProtocol;
  if (questions.cursorShape) {
    bytes_ += askCursorShape;
  }
  if (questions.colors) {
    bytes_ += askColors;
  }
  if (questions.terminalKind) {
    bytes_ += askTerminalKind;
  }
  // Asked unconditionally and last, because waitLeft takes its reply as the sign that the wait can
  // end early.
  bytes_ += askDeviceAttributes;
}

std::optional<StartupQueries::Milliseconds> StartupQueries::waitLeft(Milliseconds now) const {
  // Asked at 1000 ms, the deadline is 1200: at 1150 there are 50 ms left, and at 1200 exactly the
  // wait is over, so a returned time is always above zero.
  if (decoder_.deviceAttributesReplied() || now >= deadline_) {
    return std::nullopt;
  }
  return deadline_ - now;
}

std::optional<bool> StartupQueries::glyphsOneCell() const {
  if (!probedWidth_) {
    return std::nullopt;
  }
  // Unlike the other answers, this one does not depend on the device attributes reply: a column
  // that came is used even if the wait ran out.
  return answerGivesOneCell(decoder_.cursorColumn());
}

std::optional<int> StartupQueries::cursorShape() const {
  return decoder_.deviceAttributesReplied() ? decoder_.cursorShape() : std::nullopt;
}

std::optional<int> StartupQueries::terminalKind() const {
  // Without the question asked, a kind the decoder may hold is not passed on.
  return askedKind_ && decoder_.deviceAttributesReplied() ? decoder_.terminalKind() : std::nullopt;
}

std::optional<ColorDepth> StartupQueries::colorDepth() const {
  return askedColors_ && decoder_.deviceAttributesReplied() ? decoder_.colorsSaid().depth() : std::nullopt;
}

}  // namespace sowpits
