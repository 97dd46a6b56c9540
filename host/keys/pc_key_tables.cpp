// SPDX-License-Identifier: MIT
#include "host/keys/pc_key_tables.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>

namespace sowpits {

namespace {

using namespace scanCode;

// Constant tables turn a terminal's name for a key (a final byte, a ~ number, a control character
// or a kitty number) into a PcKey holding four codes: alone and with Shift, Ctrl or Alt. A lookup
// finds the row and copies its key out; PcKey::with then picks one code by the modifiers held, and
// keyOf makes the Key from it. altCode and ctrlKey skip the PcKey and go from a character straight
// to a code or a Key. The tables are constant, so lookups may come in any order, and
// static_asserts refuse rows that would hide one another.
constexpr PcCode typed(char code) { return {PcCode::Kind::character, static_cast<std::uint8_t>(code)}; }
constexpr PcCode scan(std::uint8_t code) { return {PcCode::Kind::scan, code}; }
// All four arguments have the same type, so two given in the wrong order still compile: plain,
// Shift, Ctrl, Alt, as in PcKey.
constexpr PcKey scans(std::uint8_t plain, std::uint8_t shift, std::uint8_t ctrl, std::uint8_t alt) {
  return {scan(plain), scan(shift), scan(ctrl), scan(alt)};
}
// A key whose sequence holds its modifiers: the same code whatever the
// sequence's modifier field says.
constexpr PcKey only(PcCode code) { return {code, code, code, code}; }

// The PC has no Shift codes for the cursor and editing keys: Shift with one
// is the key alone.
constexpr PcKey upKey = scans(up, up, ctrlUp, altUp);
constexpr PcKey downKey = scans(down, down, ctrlDown, altDown);
constexpr PcKey leftKey = scans(left, left, ctrlLeft, altLeft);
constexpr PcKey rightKey = scans(right, right, ctrlRight, altRight);
constexpr PcKey homeKey = scans(home, home, ctrlHome, altHome);
constexpr PcKey endKey = scans(end, end, ctrlEnd, altEnd);
constexpr PcKey pageUpKey = scans(pageUp, pageUp, ctrlPageUp, altPageUp);
constexpr PcKey pageDownKey = scans(pageDown, pageDown, ctrlPageDown, altPageDown);
constexpr PcKey insertKey = scans(insert, insert, ctrlInsert, altInsert);
constexpr PcKey deleteKey = scans(del, del, ctrlDel, altDel);
// The sequence itself already means Shift with Tab, so the plain code is the shifted one even when
// no modifier field comes with it.
constexpr PcKey shiftTabKey = scans(shiftTab, shiftTab, ctrlTab, altTab);
// Tab alone types a character; with any modifier it becomes a scan code, so the two kinds mix
// within one key.
constexpr PcKey tabKey{typed(keyCode::tab), scan(shiftTab), scan(ctrlTab), scan(altTab)};
constexpr PcKey enterKey{typed(keyCode::enter), typed(keyCode::enter), typed(keyCode::ctrlEnter), scan(altEnter)};
constexpr PcKey backspaceKey{typed(keyCode::backspace), typed(keyCode::backspace), typed(keyCode::ctrlBackspace),
                             scan(altBackspace)};
// Empty codes are Kind::none: Pause alone or with Shift gives no key at all. With Ctrl and Alt
// together the empty Alt code is passed over and Ctrl's Break is still found.
constexpr PcKey pauseKey{{}, {}, scan(ctrlBreak), {}};

// F1 to F12, counted from 1: F11 and F12 came later and stand apart.
constexpr PcKey functionKey(int number) {
  if (number == 11) {
    return scans(f11, shiftF11, ctrlF11, altF11);
  }
  if (number == 12) {
    return scans(f12, shiftF12, ctrlF12, altF12);
  }
  // For F5 the offset is 4, giving f1 + 4, shiftF1 + 4 and so on, which relies on each of the four
  // runs of codes being consecutive from F1 to F10. The number must be at least 1: 0 would wrap
  // the offset to 255.
  const auto offset = static_cast<std::uint8_t>(number - 1);
  return scans(static_cast<std::uint8_t>(f1 + offset), static_cast<std::uint8_t>(shiftF1 + offset),
               static_cast<std::uint8_t>(ctrlF1 + offset), static_cast<std::uint8_t>(altF1 + offset));
}

// The introducers are a mask, so one row can serve both CSI and SS3, while the same final byte may
// stand in several rows as long as their masks share no bit.
struct FinalByteKey {
  std::uint8_t introducers;  // Introducer bits
  char final;
  PcKey key;
};

constexpr std::uint8_t afterCsiOrSs3 = afterCsi | afterSs3;

// The final byte alone is ambiguous: 'A' is the up key after CSI or SS3 but F1 after the Linux
// console's bracket, and 'a' is Shift with up after CSI but Ctrl with up after SS3.
constexpr FinalByteKey finalByteKeys[] = {
    {afterCsiOrSs3, 'A', upKey},
    {afterCsiOrSs3, 'B', downKey},
    {afterCsiOrSs3, 'C', rightKey},
    {afterCsiOrSs3, 'D', leftKey},
    {afterCsiOrSs3, 'F', endKey},
    {afterCsiOrSs3, 'H', homeKey},
    {afterCsiOrSs3, 'P', functionKey(1)},
    {afterCsiOrSs3, 'Q', functionKey(2)},
    {afterCsiOrSs3, 'R', functionKey(3)},
    {afterCsiOrSs3, 'S', functionKey(4)},
    {afterCsi, 'Z', shiftTabKey},
    // rxvt's Shift with the cursor keys.
    {afterCsi, 'a', only(upKey.shift)},
    {afterCsi, 'b', only(downKey.shift)},
    {afterCsi, 'c', only(rightKey.shift)},
    {afterCsi, 'd', only(leftKey.shift)},
    // rxvt's Ctrl with the cursor keys.
    {afterSs3, 'a', only(upKey.ctrl)},
    {afterSs3, 'b', only(downKey.ctrl)},
    {afterSs3, 'c', only(rightKey.ctrl)},
    {afterSs3, 'd', only(leftKey.ctrl)},
    // The keypad in application mode types what it shows.
    {afterSs3, 'M', only(typed(keyCode::enter))},
    {afterSs3, 'X', only(typed('='))},
    {afterSs3, 'j', only(typed('*'))},
    {afterSs3, 'k', only(typed('+'))},
    {afterSs3, 'l', only(typed(','))},
    {afterSs3, 'm', only(typed('-'))},
    {afterSs3, 'n', only(typed('.'))},
    {afterSs3, 'o', only(typed('/'))},
    {afterSs3, 'p', only(typed('0'))},
    {afterSs3, 'q', only(typed('1'))},
    {afterSs3, 'r', only(typed('2'))},
    {afterSs3, 's', only(typed('3'))},
    {afterSs3, 't', only(typed('4'))},
    {afterSs3, 'u', only(typed('5'))},
    {afterSs3, 'v', only(typed('6'))},
    {afterSs3, 'w', only(typed('7'))},
    {afterSs3, 'x', only(typed('8'))},
    {afterSs3, 'y', only(typed('9'))},
    // The Linux console's F1 to F5.
    {afterLinuxBracket, 'A', functionKey(1)},
    {afterLinuxBracket, 'B', functionKey(2)},
    {afterLinuxBracket, 'C', functionKey(3)},
    {afterLinuxBracket, 'D', functionKey(4)},
    {afterLinuxBracket, 'E', functionKey(5)},
};

// Serves both the ~ numbers and kitty's. They are kept in separate tables, each searched by its
// own function.
struct NumberedKey {
  int number;
  PcKey key;
};

// The vt220's numbers, as xterm, tmux, screen and the Linux console send
// them; 7 and 8 for Home and End and 11 to 14 for F1 to F4 are rxvt's.
constexpr NumberedKey tildeKeys[] = {
    {1, homeKey},         {2, insertKey},       {3, deleteKey},        {4, endKey},           {5, pageUpKey},
    {6, pageDownKey},     {7, homeKey},         {8, endKey},           {11, functionKey(1)},  {12, functionKey(2)},
    {13, functionKey(3)}, {14, functionKey(4)}, {15, functionKey(5)},  {17, functionKey(6)},  {18, functionKey(7)},
    {19, functionKey(8)}, {20, functionKey(9)}, {21, functionKey(10)}, {23, functionKey(11)}, {24, functionKey(12)},
};

struct CharacterKey {
  char32_t character;
  PcKey key;
};

// Both DEL and BS lead to Backspace, since terminals differ in which of the two the key sends.
constexpr CharacterKey controlCharacterKeys[] = {
    {U'\r', enterKey},
    {U'\t', tabKey},
    {U'\x7f', backspaceKey},
    {U'\b', backspaceKey},
};

// Keys in the order of their Alt codes, each row from its first key's code.
struct AltRow {
  // The position in the string is the offset from `first`: 'e' stands at 2 in the first row, so
  // its code is altQ + 2. A character added or removed in the middle shifts the codes of all that
  // follow it.
  std::string_view keys;
  std::uint8_t first;
};

constexpr AltRow altRows[] = {
    {"qwertyuiop[]", altQ}, {"asdfghjkl;'`", altA}, {"\\", altBackslash}, {"zxcvbnm,./", altZ}, {"1234567890-=", alt1},
};

struct CtrlCode {
  // The character may be the shifted or the unshifted one of a key: '6' and '^' share a US key and
  // so share a code here, as do '2' and '@'.
  char32_t character;
  PcCode code;
};

// The keys besides the letters that type a character with Ctrl.
constexpr CtrlCode ctrlCodes[] = {
    {U'[', typed(keyCode::escape)}, {U'\\', typed('\x1c')}, {U']', typed('\x1d')}, {U'6', typed('\x1e')},
    {U'^', typed('\x1e')},          {U'-', typed('\x1f')},  {U'_', typed('\x1f')}, {U'2', scan(ctrlTwo)},
    {U'@', scan(ctrlTwo)},          {U' ', typed(' ')},
};

struct KittyCharacter {
  int number;
  char32_t character;
};

// KP_0 to KP_9, then KP_DECIMAL, KP_DIVIDE, KP_MULTIPLY, KP_SUBTRACT,
// KP_ADD, KP_ENTER, KP_EQUAL and KP_SEPARATOR.
constexpr KittyCharacter kittyKeypadCharacters[] = {
    {57399, U'0'}, {57400, U'1'}, {57401, U'2'}, {57402, U'3'},  {57403, U'4'}, {57404, U'5'},
    {57405, U'6'}, {57406, U'7'}, {57407, U'8'}, {57408, U'9'},  {57409, U'.'}, {57410, U'/'},
    {57411, U'*'}, {57412, U'-'}, {57413, U'+'}, {57414, U'\r'}, {57415, U'='}, {57416, U','},
};

constexpr NumberedKey kittyKeys[] = {
    {57362, pauseKey},     // PAUSE
    {57417, leftKey},      // KP_LEFT
    {57418, rightKey},     // KP_RIGHT
    {57419, upKey},        // KP_UP
    {57420, downKey},      // KP_DOWN
    {57421, pageUpKey},    // KP_PAGE_UP
    {57422, pageDownKey},  // KP_PAGE_DOWN
    {57423, homeKey},      // KP_HOME
    {57424, endKey},       // KP_END
    {57425, insertKey},    // KP_INSERT
    {57426, deleteKey},    // KP_DELETE
};

// Whether any two rows of a table would claim the same terminal key.
template <typename Row, std::size_t count, typename Same>
constexpr bool twoAlike(const Row (&rows)[count], Same same) {
  // Compares each pair once, starting the second index past the first so that no row is held
  // against itself. It runs in the static_asserts, where the quadratic cost falls on the build.
  for (std::size_t first = 0; first < count; ++first) {
    for (std::size_t second = first + 1; second < count; ++second) {
      if (same(rows[first], rows[second])) {
        return true;
      }
    }
  }
  return false;
}

constexpr auto sameNumber = [](const auto& a, const auto& b) { return a.number == b.number; };
constexpr auto sameCharacter = [](const auto& a, const auto& b) { return a.character == b.character; };

static_assert(!twoAlike(finalByteKeys,
                        [](const FinalByteKey& a, const FinalByteKey& b) {
                          // An equal final byte is a clash only when the masks overlap; otherwise
                          // keyOfFinalByte can still tell the rows apart.
                          return a.final == b.final && (a.introducers & b.introducers) != 0;
                        }),
              "two rows for one sequence");
static_assert(!twoAlike(tildeKeys, sameNumber), "two rows for one ~ number");
// Besides repeats within each table, a number found in both is refused, so it makes no difference
// which of kittyKeypadCharacter and kittyKey is asked first.
static_assert(!twoAlike(kittyKeypadCharacters, sameNumber) && !twoAlike(kittyKeys, sameNumber) &&
                  std::none_of(std::begin(kittyKeys), std::end(kittyKeys),
                               [](const NumberedKey& key) {
                                 return std::find_if(std::begin(kittyKeypadCharacters), std::end(kittyKeypadCharacters),
                                                     [&key](const KittyCharacter& character) {
                                                       return character.number == key.number;
                                                     }) != std::end(kittyKeypadCharacters);
                               }),
              "two rows for one of kitty's numbers");
static_assert(!twoAlike(controlCharacterKeys, sameCharacter), "two rows for one control character");
static_assert(!twoAlike(ctrlCodes, sameCharacter), "two rows for one key with Ctrl");
// altCode stops at the first row holding the character, so a repeat in a later row would never be
// reached.
static_assert(!twoAlike(altRows,
                        [](const AltRow& a, const AltRow& b) {
                          return a.keys.find_first_of(b.keys) != std::string_view::npos;
                        }),
              "a key in two rows of Alt codes");

// A character code becomes a Key of that one character, a scan code goes through scanKey, and none
// gives nothing. The kind must be looked at first, as the same number means different keys in the
// two.
std::optional<Key> keyOf(PcCode code) {
  switch (code.kind) {
    case PcCode::Kind::none:
      return std::nullopt;
    case PcCode::Kind::character:
      return Key(1, static_cast<char>(code.code));
    case PcCode::Kind::scan:
      return scanKey(code.code);
  }
  // Reached only if the kind holds a value outside the enumerators; the function still has to
  // return something then.
  return std::nullopt;
}

// `field` is a pointer to the member to compare, which lets one search serve tables of different
// row types. The result points into the table itself, or is null when no row matches.
template <typename Row, std::size_t count, typename Value, typename Field>
const Row* rowOf(const Row (&rows)[count], const Value& value, Field field) {
  // std::find_if rather than std::ranges::find, which not every standard
  // library has yet.
  const Row* row = std::find_if(std::begin(rows), std::end(rows),
                                [&](const Row& candidate) { return std::invoke(field, candidate) == value; });
  return row == std::end(rows) ? nullptr : row;
}

}  // namespace

// Only one modifier takes effect. Shift and Ctrl with the up key give ctrlUp, as Ctrl is asked
// before Shift; Alt added to them gives altUp.
std::optional<Key> PcKey::with(Modifiers modifiers) const {
  if (modifiers.alt && alt.kind != PcCode::Kind::none) {
    return keyOf(alt);
  }
  if (modifiers.ctrl && ctrl.kind != PcCode::Kind::none) {
    return keyOf(ctrl);
  }
  if (modifiers.shift && shift.kind != PcCode::Kind::none) {
    return keyOf(shift);
  }
  // Also reached with modifiers held when none of them has a code; the result may still be
  // nothing, as for Pause.
  return keyOf(plain);
}

std::optional<PcKey> keyOfFinalByte(Introducer introducer, char final) {
  for (const FinalByteKey& row : finalByteKeys) {
    // Both tests are needed: the byte picks the candidates and the mask picks among them, at most
    // one row passing both.
    if (row.final == final && (row.introducers & introducer) != 0) {
      return row.key;
    }
  }
  return std::nullopt;
}

std::optional<PcKey> keyOfNumber(int number) {
  const NumberedKey* row = rowOf(tildeKeys, number, &NumberedKey::number);
  return row != nullptr ? std::optional{row->key} : std::nullopt;
}

std::optional<PcKey> keyOfControlCharacter(char32_t character) {
  const CharacterKey* row = rowOf(controlCharacterKeys, character, &CharacterKey::character);
  return row != nullptr ? std::optional{row->key} : std::nullopt;
}

std::optional<std::uint8_t> altCode(char32_t character) {
  // Capitals are folded first because the rows hold small letters only: 'S' becomes 's', found at
  // 1 in its row, giving altA + 1.
  if (character >= U'A' && character <= U'Z') {
    character += U'a' - U'A';
  }
  // Must come before the narrowing to char, which could otherwise turn a character beyond ASCII
  // into one that stands in a row.
  if (character > 0x7F) {
    return std::nullopt;
  }
  const char c = static_cast<char>(character);
  for (const AltRow& row : altRows) {
    if (const std::size_t at = row.keys.find(c); at != std::string_view::npos) {
      return static_cast<std::uint8_t>(row.first + at);
    }
  }
  return std::nullopt;
}

std::optional<Key> ctrlKey(char32_t character) {
  // Letters need no table: 'a' gives 1, 'c' gives 3 and 'z' gives 26. Unlike altCode, this folds
  // no capitals, so 'C' finds nothing.
  if (character >= U'a' && character <= U'z') {
    return Key(1, static_cast<char>(character - U'a' + 1));
  }
  // The result may be a scan code rather than a character, as for '2'.
  const CtrlCode* row = rowOf(ctrlCodes, character, &CtrlCode::character);
  return row != nullptr ? keyOf(row->code) : std::nullopt;
}

// KP_ENTER yields '\r', which keyOfControlCharacter turns into the Enter key with its modifier
// codes.
std::optional<char32_t> kittyKeypadCharacter(int number) {
  const KittyCharacter* row = rowOf(kittyKeypadCharacters, number, &KittyCharacter::number);
  return row != nullptr ? std::optional{row->character} : std::nullopt;
}

std::optional<PcKey> kittyKey(int number) {
  const NumberedKey* row = rowOf(kittyKeys, number, &NumberedKey::number);
  return row != nullptr ? std::optional{row->key} : std::nullopt;
}

}  // namespace sowpits
