# SPDX-License-Identifier: MIT
# The C++ table of level 5's opening moves, made from the book that
# sowpits_opening writes:
#   cmake -D DATA=opening.txt -D OUTPUT=opening_table.h -P opening.cmake
# Each line of the book, twelve counts and a pit, becomes one entry; the book
# lists its positions in order, which the lookup relies on.

file(STRINGS "${DATA}" lines REGEX "^[0-9]")
file(STRINGS "${DATA}" made REGEX "--seeds [0-9]+")
cmake_path(GET DATA FILENAME data_name)
if(NOT made MATCHES "--seeds ([0-9]+)")
  message(FATAL_ERROR "${DATA}: no line tells the seeds it was made for (--seeds N)")
endif()
set(seeds_above ${CMAKE_MATCH_1})
list(LENGTH lines count)
set(entries "")
foreach(line IN LISTS lines)
  string(REPLACE " " ";" fields "${line}")
  list(LENGTH fields length)
  list(POP_BACK fields pit)
  if(NOT line MATCHES "^[0-9]+( [0-9]+)*$" OR NOT length EQUAL 13 OR pit GREATER 5)
    message(FATAL_ERROR "${DATA}: \"${line}\" is not twelve counts and a pit from 0 to 5")
  endif()
  list(JOIN fields ", " counts)
  string(APPEND entries "\n    {{${counts}}, ${pit}},")
endforeach()

file(WRITE "${OUTPUT}" "// SPDX-License-Identifier: MIT
// Made from ${data_name} at build time: edit that, not this.
#pragma once

#include <array>

#include \"game/model/opening.h\"

namespace sowpits::opening_table {

inline constexpr int seedsAbove = ${seeds_above};

inline constexpr std::array<OpeningEntry, ${count}> entries = {{${entries}
}};

}  // namespace sowpits::opening_table
")
