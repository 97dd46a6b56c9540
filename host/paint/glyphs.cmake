# SPDX-License-Identifier: MIT
# The C++ glyph table, made from the data file that the web tests read too:
#   cmake -D DATA=glyphs.json -D OUTPUT=glyphs_table.h -P glyphs.cmake
# Each code's Unicode character and ASCII look-alike go in as numbers, so no
# character needs escaping in the C++.

file(READ "${DATA}" data)
cmake_path(GET DATA FILENAME data_name)
string(JSON count LENGTH "${data}" codes)
if(NOT count EQUAL 256)
  message(FATAL_ERROR "${DATA}: ${count} codes listed, not 256")
endif()

set(unicode "")
set(ascii "")
foreach(code RANGE 255)
  string(JSON entry GET "${data}" codes ${code})
  string(JSON listed GET "${entry}" code)
  if(NOT listed EQUAL code)
    message(FATAL_ERROR "${DATA}: entry ${code} is for code ${listed}; the codes go in order from 0")
  endif()
  string(JSON character GET "${entry}" unicode)
  if(NOT character MATCHES "^U\\+([0-9A-F][0-9A-F][0-9A-F][0-9A-F])$")
    message(FATAL_ERROR "${DATA}: code ${code}: \"${character}\" is not a character of the form U+263A")
  endif()
  set(code_point ${CMAKE_MATCH_1})
  string(JSON look_alike GET "${entry}" ascii)
  string(HEX "${look_alike}" look_alike_hex)
  if(NOT look_alike_hex MATCHES "^[2-7][0-9a-f]$" OR look_alike_hex STREQUAL "7f")
    message(FATAL_ERROR "${DATA}: code ${code}: the look-alike is not one printable ASCII character")
  endif()
  math(EXPR column "${code} % 8")
  if(column EQUAL 0)
    string(APPEND unicode "\n   ")
    string(APPEND ascii "\n   ")
  endif()
  string(APPEND unicode " 0x${code_point},")
  string(APPEND ascii " 0x${look_alike_hex},")
endforeach()

file(WRITE "${OUTPUT}" "// SPDX-License-Identifier: MIT
// Made from ${data_name} at build time: edit that, not this.
#pragma once

#include <array>

#include \"console/screen.h\"

namespace sowpits::glyphs_table {

// The Unicode character that shows each code.
inline constexpr std::array<char32_t, cellCodes> unicode = {${unicode}
};

// The printable ASCII character that stands in for each code.
inline constexpr std::array<char, cellCodes> ascii = {${ascii}
};

}  // namespace sowpits::glyphs_table
")
