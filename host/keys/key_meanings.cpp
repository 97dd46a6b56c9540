// SPDX-License-Identifier: MIT
#include "host/keys/key_meanings.h"

#include <algorithm>
#include <utility>

#include "host/keys/sequence_fields.h"
#include "host/paint/glyphs.h"

namespace sowpits {

namespace {

constexpr unsigned char deleteByte = 0x7F;
constexpr char32_t firstC1 = 0x80;
constexpr char32_t lastC1 = 0x9F;
constexpr char32_t lastCodePoint = 0x10FFFF;
constexpr char32_t firstSurrogate = 0xD800;
constexpr char32_t lastSurrogate = 0xDFFF;
// The CSI u protocol reports keys without a character (keypad, media) here.
constexpr char32_t firstPrivateUse = 0xE000;
constexpr char32_t lastPrivateUse = 0xF8FF;
constexpr int releaseEvent = 3;

}  // namespace

KeyEvent keyEvent(Key key) { return {KeyEvent::Kind::key, std::move(key)}; }
KeyEvent escapeEvent() { return {KeyEvent::Kind::escape, {}}; }
KeyEvent characterEvent(char code) { return keyEvent(Key(1, code)); }
KeyEvent scanEvent(std::uint8_t code) { return keyEvent(scanKey(code)); }
KeyEvent typedCharacterEvent(char32_t character) {
  if (const auto code = typedCode(character)) {
    return characterEvent(static_cast<char>(*code));
  }
  return foreignCharacterEvent();
}

std::optional<KeyEvent> pcEvent(const std::optional<PcKey>& key, Modifiers modifiers) {
  auto code = key ? key->with(modifiers) : std::nullopt;
  return code ? std::optional{keyEvent(std::move(*code))} : std::nullopt;
}

KeyEvent foreignCharacterEvent() { return scanEvent(scanCode::foreignCharacter); }

KeyEvent controlEvent(unsigned char byte) {
  switch (byte) {
    case '\r':
    case '\n':
      return characterEvent(keyCode::enter);
    case deleteByte:
    case '\b':
      return characterEvent(keyCode::backspace);
    case 0:
      return scanEvent(scanCode::ctrlTwo);
    default:
      return characterEvent(static_cast<char>(byte));
  }
}

std::optional<KeyEvent> altEvent(unsigned char byte) {
  switch (byte) {
    case '\r':
    case '\n':
      return scanEvent(scanCode::altEnter);
    case deleteByte:
    case '\b':
      return scanEvent(scanCode::altBackspace);
    case '\t':
      return scanEvent(scanCode::altTab);
    case ' ':
      return characterEvent(' ');
    default:
      break;
  }
  const auto code = altCode(byte);
  return code ? std::optional{scanEvent(*code)} : std::nullopt;
}

std::optional<KeyEvent> keyOfSequence(std::string_view parameters, char introducer, char final, Modifiers extra) {
  // Parameters opening with < = > ? are reports and private forms, the CSI u
  // protocol's reply to its query among them; none is a key.
  if (!parameters.empty() && parameters.front() >= '<') {
    return std::nullopt;
  }
  const Fields fields = parseFields(parameters);
  if (!fields.valid || fields.eventType == releaseEvent) {
    return std::nullopt;
  }
  auto modifiersOf = [&](int parameter) {
    // Bits of parameter - 1: Shift 1, Alt 2, Ctrl 4; the others (Super,
    // Hyper, Meta, Caps Lock, Num Lock) do not change a PC key.
    const int bits = std::max(parameter - 1, 0);
    Modifiers modifiers = extra;
    modifiers.shift = modifiers.shift || (bits & 1) != 0;
    modifiers.alt = modifiers.alt || (bits & 2) != 0;
    modifiers.ctrl = modifiers.ctrl || (bits & 4) != 0;
    return modifiers;
  };

  // A key given by its character: CSI code ; modifiers u, and xterm's
  // CSI 27 ; modifiers ; code ~.
  auto characterKey = [&](int code, Modifiers modifiers) -> std::optional<KeyEvent> {
    auto character = static_cast<char32_t>(code);
    if (character == U'\x1b') {
      const bool anyModifier = modifiers.shift || modifiers.alt || modifiers.ctrl;
      return anyModifier ? characterEvent(keyCode::escape) : escapeEvent();
    }
    if (const auto key = keyOfControlCharacter(character)) {
      return pcEvent(key, modifiers);
    }
    if (character < U' ' || character > lastCodePoint || (character >= firstC1 && character <= lastC1) ||
        (character >= firstSurrogate && character <= lastSurrogate) ||
        (character >= firstPrivateUse && character <= lastPrivateUse)) {
      return std::nullopt;
    }
    if (modifiers.alt) {
      const auto alt = altCode(character);
      return alt ? std::optional{scanEvent(*alt)} : std::nullopt;
    }
    if (modifiers.ctrl) {
      auto key = ctrlKey(character);
      return key ? std::optional{keyEvent(std::move(*key))} : std::nullopt;
    }
    if (modifiers.shift && character >= U'a' && character <= U'z') {
      character -= U'a' - U'A';
    }
    return typedCharacterEvent(character);
  };

  // A key by its number in the CSI u protocol; a keypad key that types a
  // character counts as the key that types it.
  auto numberedKey = [&](int number, Modifiers modifiers) -> std::optional<KeyEvent> {
    if (const auto character = kittyKeypadCharacter(number)) {
      return characterKey(static_cast<int>(*character), modifiers);
    }
    if (const auto key = kittyKey(number)) {
      return pcEvent(key, modifiers);
    }
    return characterKey(number, modifiers);
  };

  if (introducer == 'O') {
    const Modifiers modifiers = modifiersOf(fields.count >= 2 ? fields.value(1, 1) : fields.value(0, 1));
    return pcEvent(keyOfFinalByte(afterSs3, final), modifiers);
  }

  const Modifiers modifiers = modifiersOf(fields.value(1, 1));
  if (final == 'u') {
    return numberedKey(fields.value(0, -1), modifiers);
  }
  if (final != '~' && final != '^' && final != '@') {
    return pcEvent(keyOfFinalByte(afterCsi, final), modifiers);
  }
  const int number = fields.value(0, -1);
  if (number == 27 && final == '~') {
    return characterKey(fields.value(2, -1), modifiers);
  }
  Modifiers withSuffix = modifiers;
  // rxvt marks Ctrl with ^ and Ctrl+Shift with @ in place of ~.
  withSuffix.ctrl = withSuffix.ctrl || final != '~';
  return pcEvent(keyOfNumber(number), withSuffix);
}

}  // namespace sowpits
