// SPDX-License-Identifier: MIT
// Writes web/page/layout.js, the board screen's cells for the page, from the
// constants the game draws with (game/play/layout.h, the board's sizes and
// the coach's rows), so that the page reads the screen where the game writes
// it.
//
//   sowpits_layout_js FILE          writes FILE
//   sowpits_layout_js --check FILE  fails, saying so, where FILE differs
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "game/model/state.h"
#include "game/play/coach.h"
#include "game/play/driver.h"
#include "game/play/layout.h"

namespace {

using namespace sowpits;

// The title's text without the blanks that place it.
std::string_view trimmed(std::string_view line) { return line.substr(line.find_first_not_of(' ')); }

// A JavaScript string literal; the layout's texts are plain ASCII.
std::string quoted(std::string_view text) {
  std::string literal = "'";
  for (const char character : text) {
    if (character == '\'' || character == '\\') literal += '\\';
    literal += character;
  }
  return literal + "'";
}

std::string layoutScript() {
  std::ostringstream out;
  out << "// SPDX-License-Identifier: MIT\n"
         "// Made by sowpits_layout_js from game/play/layout.h: do not edit it, make it again\n"
         "// (cmake --build build --target layout_js). Where the game draws its board screen, rows\n"
         "// and columns counting from 1 as the game's own. A count's column is where its text\n"
         "// begins, the blank of its sign; its first digit stands one column on. Player 1's pits\n"
         "// run right to left from rightmostPitColumn, player 2's left to right from\n"
         "// leftmostPitColumn, pitSpacing apart. The arrow stands in the column of the selected\n"
         "// pit's first digit, its head on the arrow area's edge row nearer the mover's pits.\n"
         "// Loaded by the page (SowpitsLayout), and by the tests through require().\n"
         "'use strict';\n\n"
         "(function define(layout) {\n"
         "  if (typeof module === 'object') module.exports = layout;\n"
         "  else window.SowpitsLayout = layout;\n"
         "})(Object.freeze({\n";
  const auto entry = [&out](std::string_view name, const auto& value) {
    out << "  " << name << ": " << value << ",\n";
  };
  entry("columns", screenColumns);
  entry("rows", screenRows);
  entry("titleRow", layout::titleRow);
  entry("title", quoted(trimmed(layout::titleLine)));
  entry("computerTitle", quoted(trimmed(layout::computerTitleLine)));
  entry("nameColumn", layout::nameColumn);
  entry("scoreColumn", layout::scoreColumn);
  entry("scoreLabel", quoted(layout::scoreLabel));
  entry("player1Row", layout::player1Row);
  entry("player2Row", layout::player2Row);
  entry("resultRow", layout::resultRow);
  entry("resultColumn", layout::resultColumn);
  entry("player1PitRow", layout::player1PitRow);
  entry("player2PitRow", layout::player2PitRow);
  entry("storeRow", layout::storeRow);
  entry("player1StoreColumn", layout::player1StoreColumn);
  entry("player2StoreColumn", layout::player2StoreColumn);
  entry("pitSpacing", layout::pitSpacing);
  entry("leftmostPitColumn", layout::leftmostPitColumn);
  entry("rightmostPitColumn", layout::rightmostPitColumn);
  entry("arrowAreaTopRow", layout::arrowAreaTopRow);
  entry("arrowAreaBottomRow", layout::arrowAreaBottomRow);
  entry("arrowMiddleRow", layout::arrowMiddleRow);
  entry("arrowAreaColumn", layout::arrowAreaColumn);
  entry("arrowAreaLastColumn", layout::arrowAreaLastColumn);
  entry("arrowRightmostColumn", layout::arrowRightmostColumn);
  entry("pitsPerRow", pitsPerRow);
  entry("totalSeeds", totalSeeds);
  entry("computerPlayer", computerPlayer);
  entry("coachRow", coachRow);
  entry("coachKeyRow", coachKeyRow);
  entry("coachColumn", coachColumn);
  entry("coachKeyLine", quoted(coachKeyLine));
  entry("coachHintKey", quoted(coachHintKey));
  out << "}));\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view usage = "usage: sowpits_layout_js [--check] FILE\n";
  const bool check = argc == 3 && std::string_view(argv[1]) == "--check";
  if (argc != 2 && !check) {
    std::cerr << usage;
    return 2;
  }
  const std::string file = argv[argc - 1];
  const std::string script = layoutScript();
  if (check) {
    std::ifstream in(file, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (kept == script) return 0;
    std::cerr << file << " is not what game/play/layout.h makes: make it again with "
              << "cmake --build build --target layout_js\n";
    return 1;
  }
  std::ofstream out(file, std::ios::binary);
  out << script;
  out.close();
  if (!out) {
    std::cerr << "sowpits_layout_js: cannot write " << file << "\n";
    return 1;
  }
  return 0;
}
