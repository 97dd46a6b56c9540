# SPDX-License-Identifier: MIT
# The compiler and linker flags Debian builds its own packages with, as
# dpkg-buildflags gives them, hardening all on: stack protector,
# _FORTIFY_SOURCE, format checks, -z relro and -z now (PIE is the compiler's
# default there). Asked from the source folder, so that -ffile-prefix-map
# takes the build's paths out of the program and the bytes do not depend on
# where it was built.

option(SOWPITS_DEBIAN_BUILDFLAGS "Build with the flags of dpkg-buildflags, hardening all on" OFF)

if(SOWPITS_DEBIAN_BUILDFLAGS)
  find_program(SOWPITS_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  foreach(kind IN ITEMS CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${SOWPITS_DPKG_BUILDFLAGS} --get ${kind}
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE sowpits_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  string(APPEND CMAKE_CXX_FLAGS " ${sowpits_CPPFLAGS} ${sowpits_CXXFLAGS}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${sowpits_LDFLAGS}")
endif()
