// SPDX-License-Identifier: MIT
#include "host/session/mouse_mode.h"

#include "host/session/terminfo.h"

namespace sowpits {

namespace {

constexpr std::string_view sgrMode = "1006";
constexpr std::string_view sgrReportStart = "\x1b[<";
constexpr int tmuxKind = 'T';

// The hyphen keeps out names that merely begin with the same letters: "tmux-256color" matches,
// "tmuxed" does not.
bool ofTmux(std::string_view name) { return name == "tmux" || name.starts_with("tmux-"); }

}  // namespace

bool understandsSgrMouse(std::string_view terminalType, std::string_view mouseModeString,
                         std::string_view mouseReportStart, std::optional<int> terminalKind) {
  // One sign is enough. Empty terminfo strings match neither of the first two tests, and an absent
  // terminalKind compares unequal to tmuxKind, so missing answers never count as support.
  return mouseModeString.find(sgrMode) != std::string_view::npos || mouseReportStart == sgrReportStart ||
         ofTmux(terminalType) || speaksXterm(terminalType) || terminalKind == tmuxKind;
}

}  // namespace sowpits
