// SPDX-License-Identifier: MIT
#include "host/session/terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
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
// setupterm's errors.
constexpr int notInDatabase = 0;
constexpr int printingTerminal = 1;
constexpr int noDatabase = -1;
// ncurses' own size for a terminal that states none.
constexpr int defaultLines = 24;
constexpr int defaultColumns = 80;

// Loads an entry to look at it, writing nothing; `error` is setupterm's.
bool load(const std::string& entry, int& error) {
  error = 0;
  return setupterm(entry.c_str(), STDOUT_FILENO, &error) == OK;
}

bool load(const std::string& entry) {
  int error = 0;
  return load(entry, error);
}

// An environment variable as it was, to be put back.
class EnvironmentValue {
 public:
  explicit EnvironmentValue(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) {
      value_ = value;
    }
  }
  void putBack() const {
    if (value_) {
      setenv(name_, value_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> value_;
};
constexpr unsigned char printableStart = 0x20;
constexpr unsigned char deleteByte = 0x7F;

struct Capability {
  const char* name;
  std::uint8_t scanCode;
};

// kLFT5, kRIT5 and kEND5 are extended names: terminals that have them give
// Ctrl with Left, Right and End there.
constexpr Capability capabilities[] = {
    {"kcuu1", scanCode::up},        {"kcud1", scanCode::down},    {"kcub1", scanCode::left},
    {"kcuf1", scanCode::right},     {"khome", scanCode::home},    {"kend", scanCode::end},
    {"kpp", scanCode::pageUp},      {"knp", scanCode::pageDown},  {"kich1", scanCode::insert},
    {"kdch1", scanCode::del},       {"kf1", scanCode::f1},        {"kf2", scanCode::f1 + 1},
    {"kf3", scanCode::f1 + 2},      {"kf4", scanCode::f1 + 3},    {"kf5", scanCode::f1 + 4},
    {"kf6", scanCode::f1 + 5},      {"kf7", scanCode::f1 + 6},    {"kf8", scanCode::f1 + 7},
    {"kf9", scanCode::f1 + 8},      {"kf10", scanCode::f1 + 9},   {"kf11", scanCode::f11},
    {"kf12", scanCode::f12},        {"kcbt", scanCode::shiftTab}, {"kLFT5", scanCode::ctrlLeft},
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
  return chooseTerminalType(std::getenv("TERM"), std::getenv("COLORTERM"), colorRefused(std::getenv("NO_COLOR")));
}

TerminalType chooseTerminalType(const char* type, const char* colorTerm, bool colorRefused) {
  if (type == nullptr) {
    return {"", "TERM is not set, so the terminal's type is unknown", xtermStandIn};
  }
  if (*type == '\0') {
    return {"", "TERM is empty, so the terminal's type is unknown", xtermStandIn};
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
  if (!load(entry, error)) {
    if (error == notInDatabase && speaksXterm(entry) && load(xtermStandIn)) {
      entry = xtermStandIn;
    } else {
      switch (error) {
        case printingTerminal:
          return {entry, name + " is a printing terminal, which cannot show a board", xtermStandIn};
        case noDatabase:
          return {entry, "the terminfo database cannot be found", ""};
        default:
          return {entry, name + " is not in the terminfo database", xtermStandIn};
      }
    }
  }
  const bool canAddress = !capability("cup").empty();
  const bool canClear = !capability("clear").empty();
  const bool direct = hasDirectColor();
  del_curterm(cur_term);
  if (!canAddress) {
    return {entry, name + " cannot move the cursor", xtermStandIn};
  }
  if (!canClear) {
    return {entry, name + " cannot clear the screen", xtermStandIn};
  }
  if (!direct && !colorRefused && colorTermSaysDirect(colorTerm)) {
    for (const std::string& candidate : colorEntries(entry, ColorDepth::direct)) {
      if (load(candidate)) {
        const bool usable = hasDirectColor() && !capability("cup").empty() && !capability("clear").empty();
        del_curterm(cur_term);
        if (usable) {
          return {candidate, "", ""};
        }
      }
    }
  }
  return {entry, "", ""};
}

bool colorTermSaysDirect(const char* colorTerm) {
  if (colorTerm == nullptr) {
    return false;
  }
  const std::string_view value = colorTerm;
  return value == "truecolor" || value == "24bit";
}

std::vector<std::string> colorEntries(std::string_view name, ColorDepth depth) {
  std::string_view family = name;
  for (const std::string_view suffix : {"-256color", "-88color", "-16color", "-color", "-direct"}) {
    if (family.size() > suffix.size() && family.ends_with(suffix)) {
      family.remove_suffix(suffix.size());
      break;
    }
  }
  std::string_view suffix;
  switch (depth) {
    case ColorDepth::direct:
      suffix = "-direct";
      break;
    case ColorDepth::palette256:
      suffix = "-256color";
      break;
    case ColorDepth::ansi16:
      suffix = "-16color";
      break;
    case ColorDepth::ansi8:
    case ColorDepth::none:
      break;
  }
  std::vector<std::string> entries;
  if (!family.empty()) {
    entries.push_back(std::string(family) + std::string(suffix));
  }
  const std::string xterms = "xterm" + std::string(suffix);
  if (speaksXterm(name) && entries.front() != xterms) {
    entries.push_back(xterms);
  }
  return entries;
}

// setupterm runs ncurses' screen on the type it loads, and del_curterm of
// the screen's type leaves it on none.
::term* runScreenOn(const std::vector<std::string>& entries, ColorDepth depth) {
  TERMINAL* const running = cur_term;
  for (const std::string& entry : entries) {
    int error = 0;
    if (setupterm(entry.c_str(), STDOUT_FILENO, &error) != OK) {
      if (cur_term != running && cur_term != nullptr) {
        del_curterm(cur_term);
      }
      set_curterm(running);
      continue;
    }
    if (!capability("cup").empty() && !capability("clear").empty() && sendsColors(colorDepthOfEntry(), depth)) {
      return running;
    }
    del_curterm(cur_term);
    set_curterm(running);
  }
  return nullptr;
}

void deleteTerminalType(::term* type) {
  if (type != nullptr) {
    del_curterm(type);
  }
}

::screen* startScreen(const std::string& entry, int rows, int width) {
  if (rows <= 0 || width <= 0) {
    rows = defaultLines;
    width = defaultColumns;
    if (load(entry)) {
      rows = tigetnum("lines") > 0 ? tigetnum("lines") : rows;
      width = tigetnum("cols") > 0 ? tigetnum("cols") : width;
      del_curterm(cur_term);
    }
  }
  // ncurses takes the size from LINES and COLUMNS before the entry; the
  // user's own values, if any, come back at once.
  const EnvironmentValue savedLines("LINES");
  const EnvironmentValue savedColumns("COLUMNS");
  setenv("LINES", std::to_string(rows).c_str(), 1);
  setenv("COLUMNS", std::to_string(width).c_str(), 1);
  use_env(TRUE);
  ::screen* started = newterm(entry.c_str(), stdout, stdin);
  savedLines.putBack();
  savedColumns.putBack();
  return started;
}

bool hasDirectColor() {
  constexpr char name[] = "RGB";
  return tigetflag(name) > 0 || tigetnum(name) > 0 || stringOf(name) != nullptr;
}

ColorDepth colorDepthOfEntry() { return colorDepthOf(tigetnum("colors"), hasDirectColor()); }

std::string capability(const char* name) {
  const char* value = stringOf(name);
  return value != nullptr ? value : "";
}

namespace {

// Where tputs's characters go: it takes a function without a context.
std::string* sentBytes = nullptr;

int collect(int character) {
  sentBytes->push_back(static_cast<char>(character));
  return character;
}

}  // namespace

// Pad characters come through the function as well; only a terminal
// without one (npc) would make tputs sleep instead, and none of those in
// the database pads the strings the game sends.
std::string sendable(const char* string) {
  std::string bytes;
  if (string == nullptr || *string == '\0') {
    return bytes;
  }
  sentBytes = &bytes;
  if (tputs(string, 1, collect) == ERR) {
    bytes.clear();
  }
  sentBytes = nullptr;
  return bytes;
}

// tigetstr's answer points into the copy of the terminal's strings that
// ncurses itself reads.
void blankCapability(const char* name) {
  if (char* value = stringOf(name)) {
    *value = '\0';
  }
}

std::vector<TerminfoKey> terminfoKeys() {
  std::vector<TerminfoKey> strings;
  for (const Capability& key : capabilities) {
    std::string value = capability(key.name);
    if (!value.empty()) {
      strings.push_back({std::move(value), scanKey(key.scanCode)});
    }
  }
  return strings;
}

}  // namespace sowpits
