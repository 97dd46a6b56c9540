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

std::optional<std::string> terminalTypeProblem() {
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    return "TERM is not set";
  }
  const std::string name = std::string("terminal type '") + type + "'";
  int error = 0;
  if (setupterm(type, STDOUT_FILENO, &error) != OK) {
    switch (error) {
      case 1:
        return name + " is a printing terminal";
      case -1:
        return "the terminfo database cannot be found";
      default:
        return name + " is not in the terminfo database";
    }
  }
  const bool canAddress = !capability("cup").empty();
  del_curterm(cur_term);
  if (!canAddress) {
    return name + " cannot move the cursor";
  }
  return std::nullopt;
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
