# SPDX-License-Identifier: MIT
# Install rules and the Debian package. The game goes where Debian keeps its
# games (games/ under the prefix, so /usr/games in the package) and its manual
# page into section 6; beside them the copyright, the changelog and the
# AppStream metadata that a distribution's package carries.

include(GNUInstallDirs)

set(SOWPITS_INSTALL_GAMESDIR "games" CACHE STRING
    "Directory under the install prefix that receives the sowpits program")
# Whoever builds the package for others puts their own name and address here;
# the default only has to be one that mail tools and lintian accept.
set(SOWPITS_PACKAGE_MAINTAINER "Sowpits developers <sowpits@example.org>" CACHE STRING
    "Maintainer field of the Debian package and signer of its changelog: Name <address>")

# One release, named alike in the changelog, the metadata and the manual page.
set(SOWPITS_RELEASE_DATE "2026-12-31")
set(SOWPITS_RELEASE_DATE_RFC2822 "Thu, 31 Dec 2026 00:00:00 +0000")
set(SOWPITS_DEBIAN_REVISION 1)
set(SOWPITS_DEBIAN_VERSION "${PROJECT_VERSION}-${SOWPITS_DEBIAN_REVISION}")
set(SOWPITS_APPSTREAM_ID "io.github.sowpits.sowpits")

set(sowpits_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/sowpits)
set(sowpits_generated ${PROJECT_BINARY_DIR}/packaging)

# Debian's machine-readable copyright: the licence text from LICENSE, its
# paragraphs indented and their blank lines as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE sowpits_licence)
string(REGEX REPLACE "^.*\nCopyright \\(c\\) [^\n]*\n\n" "" sowpits_licence_terms "${sowpits_licence}")
string(REGEX REPLACE "\n+$" "" sowpits_licence_terms "${sowpits_licence_terms}")
string(REPLACE "\n\n" "\n.\n" sowpits_licence_terms "${sowpits_licence_terms}")
string(REPLACE "\n" "\n " sowpits_licence_terms " ${sowpits_licence_terms}")
file(CONFIGURE OUTPUT ${sowpits_generated}/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Sowpits

Files: *
Copyright: 2026 the Sowpits developers
License: MIT
${sowpits_licence_terms}
")
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.Debian.in ${sowpits_generated}/changelog.Debian @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/${SOWPITS_APPSTREAM_ID}.metainfo.xml
               ${sowpits_generated}/${SOWPITS_APPSTREAM_ID}.metainfo.xml @ONLY)

install(TARGETS sowpits RUNTIME DESTINATION ${SOWPITS_INSTALL_GAMESDIR})
install(FILES ${PROJECT_SOURCE_DIR}/doc/sowpits.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${sowpits_generated}/copyright ${sowpits_generated}/changelog.Debian DESTINATION ${sowpits_docdir})
install(FILES ${sowpits_generated}/${SOWPITS_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/sowpits.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME sowpits)

set(CPACK_PACKAGE_NAME "sowpits")
set(CPACK_PACKAGE_VENDOR "the Sowpits developers")
set(CPACK_PACKAGE_CONTACT "${SOWPITS_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sowing board game for two players or one against the computer")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Sowpits is a board game of the sowing family (a mancala) for two people at\n"
    "one keyboard, on a colour text screen of 80 x 25 cells. Each player sows\n"
    "the seeds of a row of six pits into a store; a last seed in the own store\n"
    "earns another move, one in an empty pit of the own row captures the facing\n"
    "pit. Rounds follow one another with a tally of rounds won.\n"
    "With --computer one person plays alone against the computer, at a level\n"
    "from a beginner's (1) to perfect play where it can (5).")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")

# A Debian revision, as a package of the 1.0.0 release: its changelog is then
# the package's own, changelog.Debian.gz, which lintian expects of a version
# with a revision (a version without one is a native package, whose changelog
# is changelog.gz).
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SOWPITS_DEBIAN_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SOWPITS_PACKAGE_MAINTAINER}")
# ncurses-term: the descriptions of many more terminals than ncurses-base
# holds, for names that reach the machine over ssh.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ncurses-term")
# dpkg-shlibdeps (dpkg-dev) and file work out the library dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Run by CPack on the staged files before it lists and packs them. Debian
# ships manual pages and changelogs compressed (gzip -9n, so the bytes do not
# depend on the build time); a plain install keeps them as written. The
# program loses its .comment section (the compiler's name and version), as
# Debian's own strip step does.
set(sowpits_stage_for_debian ${PROJECT_BINARY_DIR}/stage_for_debian.cmake)
file(CONFIGURE OUTPUT ${sowpits_stage_for_debian} @ONLY CONTENT [[
file(GLOB_RECURSE compressed
     "${CPACK_TEMPORARY_DIRECTORY}/*/share/man/*.[1-9]"
     "${CPACK_TEMPORARY_DIRECTORY}/*/share/doc/sowpits/changelog*")
foreach(file IN LISTS compressed)
  execute_process(COMMAND gzip -9n "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${file}: ${status}")
  endif()
endforeach()
file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}/*/@SOWPITS_INSTALL_GAMESDIR@/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND "@CMAKE_OBJCOPY@" --remove-section=.comment "${program}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "objcopy failed on ${program}: ${status}")
  endif()
endforeach()
]])
set(CPACK_PRE_BUILD_SCRIPTS ${sowpits_stage_for_debian})

# Read by CPack when it packs: every file's time in the archive is the last
# commit's (SOURCE_DATE_EPOCH), so that the same commit gives the same bytes
# wherever and whenever it is built. A time given from outside is kept.
set(sowpits_package_time ${PROJECT_BINARY_DIR}/package_time.cmake)
file(CONFIGURE OUTPUT ${sowpits_package_time} @ONLY CONTENT [[
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "@PROJECT_SOURCE_DIR@" log -1 --format=%ct
                  OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status ERROR_QUIET)
  if(status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
  endif()
endif()
]])
set(CPACK_PROJECT_CONFIG_FILE ${sowpits_package_time})

include(CPack)
