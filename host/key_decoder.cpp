// SPDX-License-Identifier: MIT
#include "host/key_decoder.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <utility>

#include "host/glyphs.h"

namespace sowpits {

namespace {

constexpr unsigned char escapeByte = 0x1B;
constexpr unsigned char deleteByte = 0x7F;
constexpr unsigned char firstHighByte = 0x80;
constexpr char32_t c1Csi = 0x9B;  // 8-bit forms of ESC [ and ESC O
constexpr char32_t c1Ss3 = 0x8F;
constexpr char32_t c1St = 0x9C;   // the string terminator, ESC \ in 7 bits
constexpr char32_t c1Dcs = 0x90;  // ESC P in 7 bits
constexpr unsigned char bell = 0x07;
// What begins the strings no key sends, after ESC and in 8 bits: DCS, SOS,
// OSC, PM and APC.
constexpr std::string_view stringIntroducers = "PX]^_";
constexpr std::u32string_view c1StringIntroducers = U"\x90\x98\x9d\x9e\x9f";
constexpr std::size_t mouseReportBytes = 3;  // after CSI M
constexpr char32_t firstC1 = 0x80;
constexpr char32_t lastC1 = 0x9F;
constexpr char32_t lastCodePoint = 0x10FFFF;
constexpr char32_t firstSurrogate = 0xD800;
constexpr char32_t lastSurrogate = 0xDFFF;
// The CSI u protocol reports keys without a character (keypad, media) here.
constexpr char32_t firstPrivateUse = 0xE000;
constexpr char32_t lastPrivateUse = 0xF8FF;
constexpr int releaseEvent = 3;

KeyEvent keyEvent(Key key) { return {KeyEvent::Kind::key, std::move(key)}; }
KeyEvent escapeEvent() { return {KeyEvent::Kind::escape, {}}; }
KeyEvent characterEvent(char code) { return keyEvent(Key(1, code)); }
KeyEvent scanEvent(std::uint8_t code) { return keyEvent(scanKey(code)); }
// A typed character, however it came: its code page 437 code, or the key of
// a character the code page lacks.
KeyEvent typedCharacterEvent(char32_t character) {
  if (const auto code = typedCode(character)) {
    return characterEvent(static_cast<char>(*code));
  }
  return foreignCharacterEvent();
}

// Nothing where the terminal's key is none of the PC's, or the PC has none
// for it with these modifiers.
std::optional<KeyEvent> pcEvent(const std::optional<PcKey>& key, Modifiers modifiers) {
  auto code = key ? key->with(modifiers) : std::nullopt;
  return code ? std::optional{keyEvent(std::move(*code))} : std::nullopt;
}

bool isParameterByte(unsigned char byte) { return byte >= 0x30 && byte <= 0x3F; }
bool isIntermediateByte(unsigned char byte) { return byte >= 0x20 && byte <= 0x2F; }
bool isFinalByte(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }

unsigned char byteAt(std::string_view bytes, std::size_t index) {
  return static_cast<unsigned char>(bytes[index]);
}

// A control byte on its own.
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

// One UTF-8 character at the front of `bytes`.
struct Utf8 {
  enum class Status { complete, incomplete, invalid } status = Status::invalid;
  char32_t character = 0;
  std::size_t length = 1;
};

Utf8 readUtf8(std::string_view bytes) {
  const unsigned char lead = byteAt(bytes, 0);
  std::size_t length = 0;
  char32_t character = 0;
  unsigned char low = 0x80;  // range of the second byte, narrowed against overlong forms
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    character = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    character = lead & 0x0Fu;
    low = lead == 0xE0 ? 0xA0 : low;
    high = lead == 0xED ? 0x9F : high;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    character = lead & 0x07u;
    low = lead == 0xF0 ? 0x90 : low;
    high = lead == 0xF4 ? 0x8F : high;
  } else {
    return {};
  }
  for (std::size_t index = 1; index < length; ++index) {
    if (index >= bytes.size()) {
      return {Utf8::Status::incomplete, 0, index};
    }
    const unsigned char next = byteAt(bytes, index);
    const unsigned char min = index == 1 ? low : 0x80;
    const unsigned char max = index == 1 ? high : 0xBF;
    if (next < min || next > max) {
      return {};
    }
    character = (character << 6) | (next & 0x3Fu);
  }
  return {Utf8::Status::complete, character, length};
}

// The fields of a control sequence's parameters, each its first number
// (sub-parameters after ':' aside), -1 where a field is empty.
struct Fields {
  static constexpr std::size_t capacity = 4;
  std::array<int, capacity> values{-1, -1, -1, -1};
  std::size_t count = 0;
  int eventType = 1;  // the CSI u protocol's press, repeat or release
  bool valid = true;

  int value(std::size_t index, int otherwise) const {
    return index < count && values[index] >= 0 ? values[index] : otherwise;
  }
};

Fields parseFields(std::string_view parameters) {
  constexpr int largest = 0x10FFFF + 1;
  Fields fields;
  if (parameters.empty()) {
    return fields;
  }
  std::size_t field = 0;
  std::size_t subfield = 0;
  int number = -1;
  auto store = [&] {
    if (subfield == 0 && field < Fields::capacity) {
      fields.values[field] = number;
    } else if (field == 1 && subfield == 1 && number >= 0) {
      fields.eventType = number;
    }
  };
  for (const char c : parameters) {
    if (c >= '0' && c <= '9') {
      number = std::min(largest, std::max(number, 0) * 10 + (c - '0'));
    } else if (c == ':' || c == ';') {
      store();
      number = -1;
      if (c == ';') {
        ++field;
        subfield = 0;
      } else {
        ++subfield;
      }
    } else {
      fields.valid = false;
      return fields;
    }
  }
  store();
  fields.count = std::min(field + 1, Fields::capacity);
  return fields;
}

}  // namespace

KeyEvent foreignCharacterEvent() { return scanEvent(scanCode::foreignCharacter); }

KeyDecoder::KeyDecoder(std::vector<KeyString> terminalKeys, std::optional<EightBitSet> eightBitSet)
    : eightBitSet_(eightBitSet) {
  for (KeyString& entry : terminalKeys) {
    if (entry.sequence.size() >= 2 && byteAt(entry.sequence, 0) == escapeByte && !entry.key.empty()) {
      terminalKeys_.push_back(std::move(entry));
    }
  }
}

void KeyDecoder::feed(std::string_view bytes, Milliseconds now, std::vector<KeyEvent>& events) {
  expire(now, events);
  for (const char c : bytes) {
    lastByteAt_ = now;
    const auto byte = static_cast<unsigned char>(c);
    if (string_.open) {
      bool keepByte = false;
      if (swallow(byte, keepByte) || !keepByte) {
        continue;
      }
    }
    if (skipping_) {
      if (isParameterByte(byte) || isIntermediateByte(byte)) {
        continue;
      }
      skipping_ = false;
      if (isFinalByte(byte)) {
        continue;
      }
    }
    pending_.push_back(c);
    drain(events);
  }
}

bool KeyDecoder::swallow(unsigned char byte, bool& keepByte) {
  StringBody& body = string_;
  if (body.afterEscape) {
    body.afterEscape = false;
    body.open = false;
    // ESC \ ends the string; ESC and anything else begins a sequence.
    if (byte != '\\') {
      pending_.push_back(static_cast<char>(escapeByte));
      keepByte = true;
    } else {
      noteReply();
    }
    return false;
  }
  if (byte == bell) {
    body.open = false;
    return false;
  }
  if (byte == escapeByte) {
    body.afterEscape = true;
    return true;
  }
  if (body.kept < body.start.size()) {
    body.start[body.kept] = static_cast<char>(byte);
  }
  body.kept = std::min(body.kept + 1, body.start.size() + 1);
  if (eightBitSet_) {
    body.open = byte < firstHighByte || (*eightBitSet_)[byte - firstHighByte] != c1St;
    return body.open;
  }
  // The body may be UTF-8 text, whose continuation bytes include 0x9C.
  if (body.continuationBytes > 0 && (byte & 0xC0U) == 0x80U) {
    body.character = (body.character << 6) | (byte & 0x3FU);
    body.open = --body.continuationBytes > 0 || body.character != c1St;
    return body.open;
  }
  body.continuationBytes = byte >= 0xC2 && byte <= 0xDF ? 1 : byte >= 0xE0 && byte <= 0xEF ? 2 : byte >= 0xF0 && byte <= 0xF4 ? 3 : 0;
  body.character = byte & 0x1FU;
  body.open = byte != c1St;
  return body.open;
}

void KeyDecoder::expire(Milliseconds now, std::vector<KeyEvent>& events) {
  if (now - lastByteAt_ < escapeTimeout) {
    return;
  }
  if (string_.open) {
    string_.open = false;
    if (string_.ending) {
      events.push_back(std::move(*string_.ending));
    }
  }
  if (!pending_.empty() || skipping_) {
    skipping_ = false;
    flush(events);
  }
}

// The one string that is a reply: DECRQSS's answer for DECSCUSR, a digit
// saying the request was valid (1, or 0 in older xterms), "$r", then the
// setting as it would be set, "n SP q" with a shape from 0 to 6.
void KeyDecoder::noteReply() {
  if (!string_.deviceControl || string_.kept > string_.start.size()) {
    return;
  }
  std::string_view answer(string_.start.data(), string_.kept);
  const std::size_t setting = answer.find("$r");
  if (setting == std::string_view::npos || setting > 1 || !answer.ends_with(" q")) {
    return;
  }
  answer = answer.substr(setting + 2, answer.size() - setting - 4);
  if (answer.size() == 1 && answer[0] >= '0' && answer[0] <= '6') {
    cursorShape_ = answer[0] - '0';
  }
}

std::optional<KeyDecoder::Milliseconds> KeyDecoder::deadline() const {
  if (pending_.empty() && !string_.open) {
    return std::nullopt;
  }
  return lastByteAt_ + escapeTimeout;
}

void KeyDecoder::drain(std::vector<KeyEvent>& events) {
  while (!pending_.empty()) {
    Step step = decodeFront(pending_, false);
    if (step.length == 0) {
      if (pending_.size() > longestSequence) {
        pending_.clear();
        skipping_ = true;
      }
      return;
    }
    pending_.erase(0, step.length);
    take(step, events);
    if (string_.open && !pending_.empty()) {
      std::string rest;
      std::swap(rest, pending_);
      for (std::size_t index = 0; index < rest.size(); ++index) {
        bool keepByte = false;
        if (!swallow(static_cast<unsigned char>(rest[index]), keepByte)) {
          pending_.append(rest, keepByte ? index : index + 1);
          break;
        }
      }
    }
  }
}

void KeyDecoder::flush(std::vector<KeyEvent>& events) {
  while (!pending_.empty()) {
    Step step = decodeFront(pending_, true);
    assert(step.length > 0 && "complete input always decodes");
    pending_.erase(0, std::max<std::size_t>(step.length, 1));
    take(step, events);
  }
}

void KeyDecoder::take(Step& step, std::vector<KeyEvent>& events) {
  if (step.reply == Reply::cursorPosition && awaitingPosition_) {
    cursorColumn_ = step.replied;
    awaitingPosition_ = false;
    return;
  }
  if (step.reply == Reply::deviceAttributes) {
    awaitingPosition_ = false;
  }
  if (step.opensString) {
    string_ = StringBody{};
    string_.open = true;
    string_.deviceControl = step.deviceControl;
    string_.ending = std::move(step.event);
  } else if (step.event) {
    events.push_back(std::move(*step.event));
  }
  keyboardFlagsReplied_ = keyboardFlagsReplied_ || step.reply == Reply::keyboardFlags;
  deviceAttributesReplied_ = deviceAttributesReplied_ || step.reply == Reply::deviceAttributes;
  if (step.reply == Reply::cursorShape) {
    cursorShape_ = step.replied;
  }
}

KeyDecoder::Step KeyDecoder::decodeFront(std::string_view bytes, bool complete) const {
  const unsigned char first = byteAt(bytes, 0);
  if (first == escapeByte) {
    return decodeEscape(bytes, complete);
  }
  if (first < ' ' || first == deleteByte) {
    return {1, controlEvent(first)};
  }
  if (first < firstHighByte) {
    return {1, characterEvent(static_cast<char>(first))};
  }
  if (eightBitSet_) {
    return decodeEightBit(bytes, complete);
  }
  // Raw C1 controls, which no UTF-8 character begins with.
  if (first <= lastC1) {
    return decodeCharacter(first, bytes, 1, complete);
  }
  return decodeUtf8(bytes, complete);
}

KeyDecoder::Step KeyDecoder::decodeEightBit(std::string_view bytes, bool complete) const {
  const char32_t character = (*eightBitSet_)[byteAt(bytes, 0) - firstHighByte];
  if (character == 0) {
    return {1, foreignCharacterEvent()};
  }
  return decodeCharacter(character, bytes, 1, complete);
}

KeyDecoder::Step KeyDecoder::decodeCharacter(char32_t character, std::string_view bytes, std::size_t length,
                                             bool complete) {
  if (character == c1Csi) {
    return decodeSequence(bytes, length, '[', complete, {});
  }
  if (character == c1Ss3) {
    return decodeSequence(bytes, length, 'O', complete, {});
  }
  if (c1StringIntroducers.find(character) != std::u32string_view::npos) {
    Step step{length, std::nullopt};
    step.opensString = !complete;
    step.deviceControl = character == c1Dcs;
    return step;
  }
  if (character >= firstC1 && character <= lastC1) {
    return {length, std::nullopt};
  }
  return {length, typedCharacterEvent(character)};
}

KeyDecoder::Step KeyDecoder::decodeUtf8(std::string_view bytes, bool complete) const {
  const Utf8 utf8 = readUtf8(bytes);
  switch (utf8.status) {
    case Utf8::Status::invalid:
      return {1, std::nullopt};
    case Utf8::Status::incomplete:
      return {complete ? bytes.size() : 0, std::nullopt};
    case Utf8::Status::complete:
      break;
  }
  return decodeCharacter(utf8.character, bytes, utf8.length, complete);
}

KeyDecoder::Step KeyDecoder::decodeEscape(std::string_view bytes, bool complete) const {
  if (bytes.size() == 1) {
    return {complete ? 1U : 0U, complete ? std::optional{escapeEvent()} : std::nullopt};
  }
  if (auto match = matchTerminalKey(bytes, complete)) {
    return *match;
  }
  const unsigned char second = byteAt(bytes, 1);
  if (second == '[' || second == 'O') {
    if (bytes.size() == 2 && complete) {
      // Nothing followed: Alt with [ or O typed on its own.
      return {2, scanEvent(*altCode(second == '[' ? U'[' : U'o'))};
    }
    return decodeSequence(bytes, 2, static_cast<char>(second), complete, {});
  }
  if (second == escapeByte) {
    // ESC ESC is Alt+Esc, unless the second ESC begins a sequence: some
    // terminals send Alt with a cursor key that way.
    if (bytes.size() == 2) {
      return {complete ? 2U : 0U, complete ? std::optional{characterEvent(keyCode::escape)} : std::nullopt};
    }
    const unsigned char third = byteAt(bytes, 2);
    if ((third == '[' || third == 'O') && !(bytes.size() == 3 && complete)) {
      Modifiers alt;
      alt.alt = true;
      return decodeSequence(bytes, 3, static_cast<char>(third), complete, alt);
    }
    return {2, characterEvent(keyCode::escape)};
  }
  switch (second) {
    case '\r':
    case '\n':
      return {2, scanEvent(scanCode::altEnter)};
    case deleteByte:
    case '\b':
      return {2, scanEvent(scanCode::altBackspace)};
    case '\t':
      return {2, scanEvent(scanCode::altTab)};
    case ' ':
      return {2, characterEvent(' ')};
    default:
      break;
  }
  if (second < firstHighByte) {
    const auto code = altCode(second);
    Step step{2, code ? std::optional{scanEvent(*code)} : std::nullopt};
    step.opensString = !complete && stringIntroducers.find(static_cast<char>(second)) != std::string_view::npos;
    step.deviceControl = second == 'P';
    return step;
  }
  return decodeAltCharacter(bytes, complete);
}

// Alt with a character beyond ASCII means nothing; the whole character is
// taken.
KeyDecoder::Step KeyDecoder::decodeAltCharacter(std::string_view bytes, bool complete) const {
  if (eightBitSet_) {
    return {2, std::nullopt};
  }
  const Utf8 utf8 = readUtf8(bytes.substr(1));
  switch (utf8.status) {
    case Utf8::Status::invalid:
      return {1, std::nullopt};
    case Utf8::Status::incomplete:
      return {complete ? bytes.size() : 0, std::nullopt};
    case Utf8::Status::complete:
      break;
  }
  return {1 + utf8.length, std::nullopt};
}

// ESC P, up to the string terminator ESC \. Only a terminal sends one (Alt+P
// is ESC P with nothing after it); an ESC that is not the terminator breaks
// the string off, and begins what follows.
std::optional<KeyDecoder::Step> KeyDecoder::matchTerminalKey(std::string_view bytes, bool complete) const {
  const KeyString* longest = nullptr;
  bool longerMayCome = false;
  for (const KeyString& entry : terminalKeys_) {
    const std::string_view sequence = entry.sequence;
    if (sequence.size() <= bytes.size()) {
      if (bytes.starts_with(sequence) && (longest == nullptr || sequence.size() > longest->sequence.size())) {
        longest = &entry;
      }
    } else if (sequence.starts_with(bytes)) {
      longerMayCome = true;
    }
  }
  if (longerMayCome && !complete) {
    return Step{};
  }
  if (longest != nullptr) {
    return Step{longest->sequence.size(), keyEvent(longest->key)};
  }
  return std::nullopt;
}

KeyDecoder::Step KeyDecoder::decodeSequence(std::string_view bytes, std::size_t start, char introducer,
                                            bool complete, Modifiers extra) {
  const std::size_t size = bytes.size();
  if (introducer == '[' && start < size && bytes[start] == '[') {
    // The Linux console's F1 to F5: CSI [ A to CSI [ E.
    if (start + 1 >= size) {
      return {complete ? size : 0, std::nullopt};
    }
    const unsigned char key = byteAt(bytes, start + 1);
    if (const auto pcKey = keyOfFinalByte(afterLinuxBracket, static_cast<char>(key))) {
      return {start + 2, pcEvent(pcKey, {})};
    }
    return {isFinalByte(key) ? start + 2 : start + 1, std::nullopt};
  }
  std::size_t index = start;
  while (index < size && isParameterByte(byteAt(bytes, index))) {
    ++index;
  }
  const std::size_t parametersEnd = index;
  while (index < size && isIntermediateByte(byteAt(bytes, index))) {
    ++index;
  }
  if (index == size) {
    return {complete ? size : 0, std::nullopt};
  }
  const unsigned char final = byteAt(bytes, index);
  if (!isFinalByte(final)) {
    // Broken off by a control or a byte beyond ASCII, which counts on its own.
    return {index, std::nullopt};
  }
  if (index != parametersEnd) {
    return {index + 1, std::nullopt};
  }
  if (introducer == '[' && final == 'M' && index == start) {
    // An X10 mouse report: three raw bytes of button and position follow.
    const std::size_t end = index + 1 + mouseReportBytes;
    if (end > size) {
      return {complete ? size : 0, std::nullopt};
    }
    return {end, std::nullopt};
  }
  const std::string_view parameters = bytes.substr(start, parametersEnd - start);
  Reply reply = Reply::none;
  int column = 0;
  if (introducer == '[' && parameters.starts_with('?')) {
    reply = final == 'u' ? Reply::keyboardFlags : final == 'c' ? Reply::deviceAttributes : Reply::none;
  }
  if (introducer == '[' && final == 'R') {
    const Fields fields = parseFields(parameters);
    if (fields.valid && fields.count == 2 && fields.value(0, 0) > 0 && fields.value(1, 0) > 0) {
      reply = Reply::cursorPosition;
      column = fields.value(1, 0);
    }
  }
  return {index + 1, interpretSequence(parameters, introducer, static_cast<char>(final), extra), reply, column};
}

std::optional<KeyEvent> KeyDecoder::interpretSequence(std::string_view parameters, char introducer,
                                                      char final, Modifiers extra) {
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
