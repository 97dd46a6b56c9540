# SPDX-License-Identifier: MIT
# The page as a folder of static files, for any static web server: the
# server's own page (web/page/), the game's module, xterm.js and the font.
#   cmake -D ROOT=... -D MODULE_DIR=... -D OUTPUT=... -P this
set(modules ${ROOT}/web/node_modules)
if(NOT EXISTS ${modules}/@xterm/xterm/lib/xterm.js)
  message(FATAL_ERROR "the page needs xterm.js and the font from the web part's packages: run web/install first")
endif()
file(REMOVE_RECURSE ${OUTPUT})
file(MAKE_DIRECTORY ${OUTPUT})
file(GLOB page ${ROOT}/web/page/*)
file(COPY
  ${page}
  ${modules}/@xterm/xterm/lib/xterm.js
  ${modules}/@xterm/xterm/css/xterm.css
  ${modules}/dejavu-fonts-ttf/ttf/DejaVuSansMono.ttf
  ${MODULE_DIR}/sowpits_web.js
  ${MODULE_DIR}/sowpits_web.wasm
  DESTINATION ${OUTPUT})
