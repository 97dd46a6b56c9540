// SPDX-License-Identifier: MIT
#include "tests/support/screen_rows.h"

namespace sowpits::testing {

// Reads text and numbers back out of the screen's cells, at three levels: raw codes for exact
// comparison, UTF-8 pictures for people to read, and the value of a printed count. Each function
// only looks at cells and leaves the screen as it was.
std::string rowCodes(const Screen& screen, int row, int from, int to) {
  std::string codes;
  for (int column = from; column <= to; ++column) {
    codes.push_back(static_cast<char>(screen.cell(row, column).code));
  }
  return codes;
}

std::string rowPicture(const Screen& screen, int row) {
  std::string picture;
  for (int column = 1; column <= screenColumns; ++column) {
    const int code = screen.cell(row, column).code;
    if (code == 24) {
      picture += "↑";
    } else if (code == 25) {
      picture += "↓";
    } else if (code == 186) {
      picture += "║";
    } else if (code >= 32 && code < 127) {
      picture.push_back(static_cast<char>(code));
    } else {
      picture.push_back('?');
    }
  }
  // On a row of blanks the search returns npos, and npos + 1 wraps to 0, so the whole row is
  // erased.
  picture.erase(picture.find_last_not_of(' ') + 1);
  return picture;
}

Picture screenPicture(const Screen& screen) {
  Picture picture;
  for (int row = 1; row <= screenRows; ++row) {
    picture[static_cast<std::size_t>(row - 1)] = rowPicture(screen, row);
  }
  return picture;
}

int numberAt(const Screen& screen, Position at) {
  int number = -1;
  // Starts one column on, past the sign position, and stops at the row's edge or the first cell
  // that is no digit.
  for (int column = at.column + 1; column <= screenColumns; ++column) {
    const int code = screen.cell(at.row, column).code;
    if (code < '0' || code > '9') {
      break;
    }
    // The -1 is replaced, not multiplied, at the first digit: "12" goes -1, 1, 12.
    number = (number < 0 ? 0 : number * 10) + (code - '0');
  }
  return number;
}

}  // namespace sowpits::testing
