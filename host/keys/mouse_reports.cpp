// SPDX-License-Identifier: MIT
#include "host/keys/mouse_reports.h"

#include "host/keys/sequence_fields.h"

namespace sowpits {

namespace {

constexpr char pressFinal = 'M';
// The button code's bits: the low two name the button (0 the main one), then
// Shift, Alt and Ctrl; a drag adds 32, the wheel and the further buttons 64
// and 128.
constexpr int modifierBits = 4 | 8 | 16;
constexpr int mainButton = 0;
constexpr std::size_t reportFields = 3;

}  // namespace

std::optional<KeyEvent> clickOfMouseReport(std::string_view fields, char final) {
  if (final != pressFinal || fields.find_first_not_of("0123456789;") != std::string_view::npos) {
    return std::nullopt;
  }
  const Fields parsed = parseFields(fields);
  if (!parsed.valid || parsed.count != reportFields) {
    return std::nullopt;
  }
  const int button = parsed.value(0, -1);
  const int column = parsed.value(1, 0);
  const int row = parsed.value(2, 0);
  if (button < 0 || (button & ~modifierBits) != mainButton || row < 1 || row > screenRows || column < 1 ||
      column > screenColumns) {
    return std::nullopt;
  }
  return KeyEvent{KeyEvent::Kind::key, clickKey({row, column})};
}

}  // namespace sowpits
