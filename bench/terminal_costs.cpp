// SPDX-License-Identifier: MIT
#include "bench/terminal_costs.h"

// Before term.h, whose capability macros (tab, lines) would rewrite names in
// the headers it brings.
#include "host/session/terminfo.h"

// term.h defines every capability's short name as a macro; nothing else
// lives in this file.
#define NCURSES_NOMACROS
#include <curses.h>
#include <fcntl.h>
#include <term.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace sowpits::bench {

namespace {

// Loads one terminal type's terminfo entry and measures its control strings, expanding each
// parameterised one with every row, column or count the table holds and keeping only the length in
// bytes. The lookups depend on the entry that setupterm makes current, so they all come after it
// and before del_curterm. A string the terminal lacks becomes none.
constexpr int none = TerminalCosts::none;

int plainCost(const char* name) {
  const std::string value = capability(name);
  return value.empty() ? none : static_cast<int>(value.size());
}

// tiparm fills in the parameters and its result is measured at once, not kept. With a cuf of ESC [
// n C, a count of 5 costs 4 bytes and 12 costs 5.
int parameterCost(const std::string& format, long first) {
  return format.empty() ? none : static_cast<int>(std::strlen(tiparm(format.c_str(), first)));
}

int parameterCost(const std::string& format, long first, long second) {
  return format.empty() ? none : static_cast<int>(std::strlen(tiparm(format.c_str(), first, second)));
}

}  // namespace

TerminalCosts loadTerminalCosts(const std::string& terminalType) {
  const int quiet = open("/dev/null", O_WRONLY);
  int error = 0;
  // Passing &error makes setupterm return a status; with a null pointer it would print a message
  // and exit the program.
  const int status = setupterm(terminalType.c_str(), quiet, &error);
  if (quiet >= 0) {
    close(quiet);
  }
  if (status != OK) {
    throw std::runtime_error("terminal type '" + terminalType + "' is not in the terminfo database");
  }
  TerminalCosts costs;
  const std::string address = capability("cup");
  for (int row = 1; row <= screenRows; ++row) {
    for (int column = 1; column <= screenColumns; ++column) {
      // For a cup of ESC [ row ; column H, cell 1,1 costs 6 bytes and cell 25,80 costs 8.
      costs.cursorAddress[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
          parameterCost(address, row - 1, column - 1);
    }
  }
  const std::string rightBy = capability("cuf");
  const std::string leftBy = capability("cub");
  const std::string upBy = capability("cuu");
  const std::string downBy = capability("cud");
  const std::string erase = capability("ech");
  const std::string repeat = capability("rep");
  for (int count = 1; count <= TerminalCosts::largestCount; ++count) {
    const auto at = static_cast<std::size_t>(count);
    costs.right[at] = parameterCost(rightBy, count);
    costs.left[at] = parameterCost(leftBy, count);
    costs.up[at] = parameterCost(upBy, count);
    costs.down[at] = parameterCost(downBy, count);
    costs.eraseCharacters[at] = parameterCost(erase, count);
    // The test for an empty string comes first because subtracting 1 from none would give a cost
    // that no longer equals none.
    costs.repeatTail[at] = repeat.empty() ? none : parameterCost(repeat, 'x', count) - 1;
  }
  costs.right[0] = costs.left[0] = costs.up[0] = costs.down[0] = costs.eraseCharacters[0] = none;
  costs.repeatTail[0] = none;
  const std::string column = capability("hpa");
  for (int at = 1; at <= screenColumns; ++at) {
    costs.toColumn[static_cast<std::size_t>(at)] = parameterCost(column, at - 1);
  }
  const std::string row = capability("vpa");
  for (int at = 1; at <= screenRows; ++at) {
    costs.toRow[static_cast<std::size_t>(at)] = parameterCost(row, at - 1);
  }
  costs.toColumn[0] = costs.toRow[0] = none;
  costs.right1 = plainCost("cuf1");
  costs.left1 = plainCost("cub1");
  costs.up1 = plainCost("cuu1");
  costs.down1 = plainCost("cud1");
  costs.carriageReturn = plainCost("cr");
  costs.home = plainCost("home");
  costs.clearScreen = plainCost("clear");
  costs.clearToLineEnd = plainCost("el");
  // tigetflag gives 0 for an absent flag and -1 for a name that is no flag, so only a positive
  // result counts.
  costs.backColorErase = tigetflag("bce") > 0;
  del_curterm(cur_term);
  return costs;
}

}  // namespace sowpits::bench
