// SPDX-License-Identifier: MIT
// Reading the screen back in tests, benchmarks and fuzz targets: a row's
// codes, a row as a picture, and the number a count shows.
//
// Rows and columns count from 1, as on the screen.
#pragma once

#include <array>
#include <string>

#include "console/screen.h"

namespace sowpits::testing {

// Columns `from` to `to` of a row, each cell's code as one byte.
std::string rowCodes(const Screen& screen, int row, int from = 1, int to = screenColumns);

// One row as UTF-8 with trailing blanks dropped; the arrow codes 24 and 25 and
// the double line 186 show as ↑, ↓ and ║, any other code outside printable
// ASCII as '?'.
std::string rowPicture(const Screen& screen, int row);

// The whole screen as rowPicture shows each row, row 1 first.
using Picture = std::array<std::string, screenRows>;
Picture screenPicture(const Screen& screen);

// The count whose number form begins at the cell (its sign position), -1
// when no digits follow.
int numberAt(const Screen& screen, Position at);

}  // namespace sowpits::testing
