// SPDX-License-Identifier: MIT
// The terminal's reports of the mouse's buttons (xterm's mode 1000, in the
// SGR form of mode 1006): the bytes that ask for them and that stop them,
// and whether a terminal understands the SGR form. A terminal that does not
// is asked for nothing, since the older forms cannot say every cell.
#pragma once

#include <optional>
#include <string_view>

namespace sowpits {

inline constexpr std::string_view askForMouseReports = "\x1b[?1000h\x1b[?1006h";
inline constexpr std::string_view stopMouseReports = "\x1b[?1006l\x1b[?1000l";

// What says a terminal understands the SGR form: its terminfo entry's XM
// (the string that sets the mouse's mode) naming 1006, or its kmous (what a
// report begins with) being CSI <; its type's name, for the families whose
// entries do not say it (tmux, and xterm's, see speaksXterm); or its answer
// to which terminal it is, tmux's (whose panes often say they are screen).
bool understandsSgrMouse(std::string_view terminalType, std::string_view mouseModeString,
                         std::string_view mouseReportStart, std::optional<int> terminalKind = std::nullopt);

}  // namespace sowpits
