// SPDX-License-Identifier: MIT
#include "host/keys/key_decoder.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <utility>

#include "host/keys/mouse_reports.h"
#include "host/keys/utf8.h"

namespace sowpits {

namespace {

constexpr unsigned char escapeByte = 0x1B;
constexpr unsigned char deleteByte = 0x7F;
constexpr unsigned char firstHighByte = 0x80;
constexpr char32_t c1Csi = 0x9B;  // 8-bit forms of ESC [ and ESC O
constexpr char32_t c1Ss3 = 0x8F;
constexpr char32_t c1Dcs = 0x90;  // ESC P in 7 bits
// What begins the strings no key sends, after ESC and in 8 bits: DCS, SOS,
// OSC, PM and APC.
constexpr std::string_view stringIntroducers = "PX]^_";
constexpr std::u32string_view c1StringIntroducers = U"\x90\x98\x9d\x9e\x9f";
constexpr std::size_t mouseReportBytes = 3;  // after CSI M
constexpr char sgrMouseMark = '<';           // CSI < begins an SGR mouse report
constexpr char32_t firstC1 = 0x80;
constexpr char32_t lastC1 = 0x9F;

bool isParameterByte(unsigned char byte) { return byte >= 0x30 && byte <= 0x3F; }
bool isIntermediateByte(unsigned char byte) { return byte >= 0x20 && byte <= 0x2F; }
bool isFinalByte(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }

unsigned char byteAt(std::string_view bytes, std::size_t index) { return static_cast<unsigned char>(bytes[index]); }

}  // namespace

KeyDecoder::KeyDecoder(std::vector<TerminfoKey> terminfoKeys, std::optional<EightBitSet> eightBitSet)
    : eightBitSet_(eightBitSet) {
  for (TerminfoKey& entry : terminfoKeys) {
    if (entry.sequence.size() >= 2 && byteAt(entry.sequence, 0) == escapeByte && !entry.key.empty()) {
      terminfoKeys_.push_back(std::move(entry));
    }
  }
}

std::size_t KeyDecoder::feed(std::string_view bytes, Milliseconds now, std::vector<KeyEvent>& events,
                             std::size_t room) {
  expire(now, events);
  std::size_t keys = 0;
  for (std::size_t index = 0; index < bytes.size(); ++index) {
    lastByteAt_ = now;
    const std::size_t before = events.size();
    feedByte(bytes[index], events);
    keys += static_cast<std::size_t>(
        std::count_if(events.begin() + static_cast<std::ptrdiff_t>(before), events.end(),
                      [](const KeyEvent& event) { return event.kind != KeyEvent::Kind::escape; }));
    if (room != 0 && keys >= room) {
      return index + 1;
    }
  }
  return bytes.size();
}

void KeyDecoder::feedByte(char c, std::vector<KeyEvent>& events) {
  const auto byte = static_cast<unsigned char>(c);
  if (string_.isOpen() && swallow(byte)) {
    return;
  }
  if (skipping_) {
    if (isParameterByte(byte) || isIntermediateByte(byte)) {
      return;
    }
    skipping_ = false;
    if (isFinalByte(byte)) {
      return;
    }
  }
  pending_.push_back(c);
  drain(events);
}

// An ESC that breaks the string off begins what follows, with this byte.
bool KeyDecoder::swallow(unsigned char byte) {
  switch (string_.feed(byte, eightBitSet_)) {
    case StringSwallow::Fed::inside:
    case StringSwallow::Fed::ended:
      return true;
    case StringSwallow::Fed::terminated:
      if (const auto start = string_.deviceControlStart()) {
        replies_.takeDeviceControl(*start);
      }
      return true;
    case StringSwallow::Fed::brokenOff:
      pending_.push_back(static_cast<char>(escapeByte));
      return false;
  }
  return true;
}

void KeyDecoder::expire(Milliseconds now, std::vector<KeyEvent>& events) {
  if (now - lastByteAt_ < escapeTimeout) {
    return;
  }
  if (string_.isOpen()) {
    if (auto ending = string_.breakOff()) {
      events.push_back(std::move(*ending));
    }
  }
  if (!pending_.empty() || skipping_) {
    skipping_ = false;
    flush(events);
  }
}

std::optional<KeyDecoder::Milliseconds> KeyDecoder::deadline() const {
  if (pending_.empty() && !string_.isOpen()) {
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
    if (string_.isOpen() && !pending_.empty()) {
      std::string rest;
      std::swap(rest, pending_);
      for (std::size_t index = 0; index < rest.size(); ++index) {
        const bool taken = swallow(static_cast<unsigned char>(rest[index]));
        if (!string_.isOpen()) {
          pending_.append(rest, taken ? index + 1 : index);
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

// A reply is never a key; which one is a reply the terminal's replies say.
void KeyDecoder::take(Step& step, std::vector<KeyEvent>& events) {
  if (replies_.take(step.reply, step.replied)) {
    return;
  }
  if (step.opensString) {
    string_.open(step.deviceControl, std::move(step.event));
  } else if (step.event) {
    events.push_back(std::move(*step.event));
  }
}

namespace {

// A UTF-8 character that cannot be taken whole: an invalid byte is dropped,
// one still arriving waits (all of it is dropped when no more will come).
template <typename Step>
std::optional<Step> unfinishedUtf8(const Utf8& utf8, std::string_view bytes, bool complete) {
  switch (utf8.status) {
    case Utf8::Status::invalid:
      return Step{1, std::nullopt};
    case Utf8::Status::incomplete:
      return Step{complete ? bytes.size() : 0, std::nullopt};
    case Utf8::Status::complete:
      break;
  }
  return std::nullopt;
}

}  // namespace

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
                                             bool complete) const {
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
  if (auto step = unfinishedUtf8<Step>(utf8, bytes, complete)) {
    return *step;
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
  if (second < firstHighByte) {
    Step step{2, altEvent(second)};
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
  if (auto step = unfinishedUtf8<Step>(utf8, bytes, complete)) {
    return *step;
  }
  return {1 + utf8.length, std::nullopt};
}

// The longest of the terminal's own key strings (terminfo's) that the bytes
// begin with, once no longer one can still come (until then a step of no
// length, to wait); nothing when none of them begins the bytes.
std::optional<KeyDecoder::Step> KeyDecoder::matchTerminalKey(std::string_view bytes, bool complete) const {
  const TerminfoKey* longest = nullptr;
  bool longerMayCome = false;
  for (const TerminfoKey& entry : terminfoKeys_) {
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

KeyDecoder::Step KeyDecoder::decodeSequence(std::string_view bytes, std::size_t start, char introducer, bool complete,
                                            Modifiers extra) const {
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
  if (introducer == '[' && parameters.starts_with(sgrMouseMark) && (final == 'M' || final == 'm')) {
    return {index + 1,
            reportClicks_ ? clickOfMouseReport(parameters.substr(1), static_cast<char>(final)) : std::nullopt};
  }
  int replied = 0;
  const Reply reply = replyOfSequence(introducer, parameters, static_cast<char>(final), replied);
  return {index + 1, keyOfSequence(parameters, introducer, static_cast<char>(final), extra), reply, replied};
}

}  // namespace sowpits
