# SPDX-License-Identifier: MIT
# The C++ table of the PC's colours, made from the data file that the web page
# loads too:
#   cmake -D DATA=pc-colours.json -D OUTPUT=pc_colors_table.cpp -P pc_colors.cmake

file(READ "${DATA}" data)
cmake_path(GET DATA FILENAME data_name)
string(JSON count LENGTH "${data}" colours)
if(NOT count EQUAL 16)
  message(FATAL_ERROR "${DATA}: ${count} colours listed, not 16")
endif()

set(rows "")
foreach(index RANGE 15)
  string(JSON colour GET "${data}" colours ${index})
  string(JSON name GET "${colour}" name)
  string(JSON ansi GET "${colour}" ansi)
  string(JSON palette256 GET "${colour}" palette256)
  string(JSON rgb GET "${colour}" rgb)
  if(NOT name MATCHES "^[a-z ]+$" OR NOT ansi MATCHES "^[0-9]+$" OR NOT palette256 MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${DATA}: colour ${index}: a name of small letters and whole numbers expected")
  endif()
  if(NOT rgb MATCHES "^#([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])$")
    message(FATAL_ERROR "${DATA}: colour ${index}: \"${rgb}\" is not of the form #rrggbb")
  endif()
  string(TOUPPER "${CMAKE_MATCH_1}" hex)
  string(APPEND rows "    {\"${name}\", 0x${hex}, ${palette256}, ${ansi}},\n")
endforeach()

file(WRITE "${OUTPUT}" "// SPDX-License-Identifier: MIT
// Made from ${data_name} at build time: edit that, not this.
#include \"host/paint/pc_colors.h\"

namespace sowpits {

const std::array<PcColor, pcColorCount> pcColors = {{
${rows}}};

}  // namespace sowpits
")
