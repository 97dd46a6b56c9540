# SPDX-License-Identifier: MIT
# The page that plays in the browser as a folder of static files, for any
# static web server: cmake -D ROOT=... -D MODULE_DIR=... -D OUTPUT=... -P this.
set(modules ${ROOT}/web/node_modules)
if(NOT EXISTS ${modules}/@xterm/xterm/lib/xterm.js)
  message(FATAL_ERROR "the page needs xterm.js and the font from the web part's packages: run web/install first")
endif()
file(MAKE_DIRECTORY ${OUTPUT})
file(COPY
  ${ROOT}/wasm/page/index.html
  ${ROOT}/wasm/page/local.js
  ${ROOT}/wasm/page/game.js
  ${ROOT}/web/page/page.css
  ${ROOT}/web/page/colours.js
  ${ROOT}/web/page/reader.js
  ${ROOT}/web/page/pc-colours.json
  ${modules}/@xterm/xterm/lib/xterm.js
  ${modules}/@xterm/xterm/css/xterm.css
  ${modules}/dejavu-fonts-ttf/ttf/DejaVuSansMono.ttf
  ${MODULE_DIR}/sowpits_web.js
  ${MODULE_DIR}/sowpits_web.wasm
  DESTINATION ${OUTPUT})
