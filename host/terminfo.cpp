// SPDX-License-Identifier: MIT
#include "host/terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace sowpits {

namespace {

// tigetstr's string for a capability; nothing when the capability is absent,
// cancelled or not a string at all.
char* stringOf(const char* name) {
  char* const notAString = reinterpret_cast<char*>(-1);
  char* value = tigetstr(name);
  return value == notAString ? nullptr : value;
}
// setupterm's error for a name the database lacks.
constexpr int notInDatabase = 0;
constexpr unsigned char printableStart = 0x20;
constexpr unsigned char deleteByte = 0x7F;

struct Capability {
  const char* name;
  std::uint8_t scanCode;
};

// kLFT5, kRIT5 and kEND5 are extended names: terminals that have them give
// Ctrl with Left, Right and End there.
constexpr Capability capabilities[] = {
    {"kcuu1", scanCode::up},       {"kcud1", scanCode::down},        {"kcub1", scanCode::left},
    {"kcuf1", scanCode::right},    {"khome", scanCode::home},        {"kend", scanCode::end},
    {"kpp", scanCode::pageUp},     {"knp", scanCode::pageDown},      {"kich1", scanCode::insert},
    {"kdch1", scanCode::del},      {"kf1", scanCode::f1},            {"kf2", scanCode::f1 + 1},
    {"kf3", scanCode::f1 + 2},     {"kf4", scanCode::f1 + 3},        {"kf5", scanCode::f1 + 4},
    {"kf6", scanCode::f1 + 5},     {"kf7", scanCode::f1 + 6},        {"kf8", scanCode::f1 + 7},
    {"kf9", scanCode::f1 + 8},     {"kf10", scanCode::f1 + 9},       {"kf11", scanCode::f11},
    {"kf12", scanCode::f12},       {"kcbt", scanCode::shiftTab},     {"kLFT5", scanCode::ctrlLeft},
    {"kRIT5", scanCode::ctrlRight}, {"kEND5", scanCode::ctrlEnd},
};

}  // namespace

bool speaksXterm(std::string_view name) {
  for (const std::string_view family : {"xterm", "alacritty", "foot", "wezterm", "ghostty"}) {
    if (name == family || (name.starts_with(family) && name.substr(family.size()).starts_with('-'))) {
      return true;
    }
  }
  return false;
}

TerminalType chooseTerminalType() {
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    return {"", "TERM is not set"};
  }
  // The name goes into a message for the terminal: none of its bytes may act
  // as a control there.
  std::string shown;
  for (const char c : std::string_view(type)) {
    const auto byte = static_cast<unsigned char>(c);
    shown += byte < printableStart || byte >= deleteByte ? '?' : c;
  }
  const std::string name = "terminal type '" + shown + "'";
  std::string entry = type;
  int error = 0;
  if (setupterm(entry.c_str(), STDOUT_FILENO, &error) != OK) {
    if (error == notInDatabase && speaksXterm(entry) && setupterm(xtermStandIn, STDOUT_FILENO, &error) == OK) {
      entry = xtermStandIn;
    } else {
      switch (error) {
        case 1:
          return {entry, name + " is a printing terminal"};
        case -1:
          return {entry, "the terminfo database cannot be found"};
        default:
          return {entry, name + " is not in the terminfo database", true};
      }
    }
  }
  const bool canAddress = !capability("cup").empty();
  del_curterm(cur_term);
  if (!canAddress) {
    return {entry, name + " cannot move the cursor"};
  }
  return {entry, ""};
}

bool hasDirectColor() {
  constexpr char name[] = "RGB";
  return tigetflag(name) > 0 || tigetnum(name) > 0 || stringOf(name) != nullptr;
}

std::string capability(const char* name) {
  const char* value = stringOf(name);
  return value != nullptr ? value : "";
}

// tigetstr's answer points into the copy of the terminal's strings that
// ncurses itself reads.
void blankCapability(const char* name) {
  if (char* value = stringOf(name)) {
    *value = '\0';
  }
}

std::vector<KeyString> terminfoKeyStrings() {
  std::vector<KeyString> strings;
  for (const Capability& key : capabilities) {
    std::string value = capability(key.name);
    if (!value.empty()) {
      strings.push_back({std::move(value), scanKey(key.scanCode)});
    }
  }
  return strings;
}

}  // namespace sowpits
