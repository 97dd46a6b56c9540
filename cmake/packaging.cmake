# Install rules and the Debian package. The game goes where Debian keeps its
# games (games/ under the prefix, so /usr/games in the package) and its manual
# page into section 6.

include(GNUInstallDirs)

set(SOWPITS_INSTALL_GAMESDIR "games" CACHE STRING
    "Directory under the install prefix that receives the sowpits program")

install(TARGETS sowpits RUNTIME DESTINATION ${SOWPITS_INSTALL_GAMESDIR})
install(FILES ${PROJECT_SOURCE_DIR}/doc/sowpits.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_PACKAGE_NAME "sowpits")
set(CPACK_PACKAGE_VENDOR "Sowpits developers")
set(CPACK_PACKAGE_CONTACT "Sowpits developers <sowpits@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-player sowing board game for a colour text screen")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Sowpits is a board game of the sowing family (a mancala) for two people at\n"
    "one keyboard, on a colour text screen of 80 x 25 cells. Each player sows\n"
    "the seeds of a row of six pits into a store; a last seed in the own store\n"
    "earns another move, one in an empty pit of the own row captures the facing\n"
    "pit. Rounds follow one another with a tally of rounds won.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# ncurses-term: the descriptions of many more terminals than ncurses-base
# holds, for names that reach the machine over ssh.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ncurses-term")
# dpkg-shlibdeps (dpkg-dev) and file work out the library dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Debian ships manual pages compressed (gzip -9n, so the bytes do not depend on
# the build time); a plain install keeps them as written. CPack runs this on
# the staged files before it lists and packs them.
set(sowpits_compress_manpages ${PROJECT_BINARY_DIR}/compress_manpages.cmake)
file(CONFIGURE OUTPUT ${sowpits_compress_manpages} @ONLY CONTENT [[
file(GLOB_RECURSE manpages "${CPACK_TEMPORARY_DIRECTORY}/*/share/man/*.[1-9]")
foreach(manpage IN LISTS manpages)
  execute_process(COMMAND gzip -9n "${manpage}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${manpage}: ${status}")
  endif()
endforeach()
]])
set(CPACK_PRE_BUILD_SCRIPTS ${sowpits_compress_manpages})

include(CPack)
