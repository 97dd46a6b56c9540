# SPDX-License-Identifier: MIT
# The C++ table of level 5's opening moves, made from the book that
# sowpits_opening writes:
#   cmake -D DATA=opening.txt -D OUTPUT=opening_table.h -P opening.cmake
# Each line of the book, twelve counts, a pit and a value, becomes one entry; the book
# lists its positions in order, which the lookup relies on. The book is taken
# whole through a few regular expressions, not line by line: a hundred
# thousand lines and more then take a second.

file(READ "${DATA}" content)
cmake_path(GET DATA FILENAME data_name)
if(NOT content MATCHES "--seeds ([0-9]+)")
  message(FATAL_ERROR "${DATA}: no line tells the seeds it was made for (--seeds N)")
endif()
set(seeds_above ${CMAKE_MATCH_1})
string(REGEX REPLACE "#[^\n]*\n" "" body "${content}")

# Every line twelve counts, a pit from 0 to 5 and a value.
set(count "[0-9]+ ")
string(REPEAT "${count}" 12 counts)
string(REGEX REPLACE "${counts}[0-5] -?[0-9]+\n" "" rest "${body}")
if(NOT rest STREQUAL "")
  string(REGEX MATCH "^[^\n]*" bad "${rest}")
  message(FATAL_ERROR "${DATA}: \"${bad}\" is not twelve counts, a pit from 0 to 5 and a value")
endif()
string(REGEX REPLACE "[^\n]" "" lines "${body}")
string(LENGTH "${lines}" entry_count)

string(REPLACE " " ", " entries "${body}")
string(REGEX REPLACE ", ([0-5]), (-?[0-9]+)\n" "}, \\1, \\2},\n" entries "${entries}")
string(REPLACE "\n" "\n    {{" entries "\n${entries}")
string(REGEX REPLACE "\n    {{$" "" entries "${entries}")

file(WRITE "${OUTPUT}" "// SPDX-License-Identifier: MIT
// Made from ${data_name} at build time: edit that, not this.
#pragma once

#include <array>

#include \"game/model/opening.h\"

namespace sowpits::opening_table {

inline constexpr int seedsAbove = ${seeds_above};

inline constexpr std::array<OpeningEntry, ${entry_count}> entries = {{${entries}
}};

}  // namespace sowpits::opening_table
")
