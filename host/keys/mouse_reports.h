// SPDX-License-Identifier: MIT
// What a mouse report in the SGR form means (CSI < button ; column ; row,
// then M for a press or m for a release): a click on a cell of the game's
// screen, or nothing. Cutting the report from the bytes is the key
// decoder's; rows and columns count from 1, the game's screen standing at the
// terminal's top-left.
#pragma once

#include <optional>
#include <string_view>

#include "console/keyboard.h"

namespace sowpits {

// The click of a press of the main button, whatever Shift, Alt or Ctrl held
// with it, on a cell of the 25 x 80 screen; nothing for a release, another
// button, a drag, the wheel, a cell off the screen or a report of any other
// shape. `fields` are the parameters after the '<'.
std::optional<KeyEvent> clickOfMouseReport(std::string_view fields, char final);

}  // namespace sowpits
