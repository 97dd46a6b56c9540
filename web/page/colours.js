// SPDX-License-Identifier: MIT
// The PC's 16 text colours as the page's terminal shows them. The game is
// told of a 256-colour xterm, so it paints each PC colour as the palette
// entry above 15 nearest to it; xterm's own values for those entries are near
// the PC's but not equal, so the page gives them the PC's values exactly. The
// 16 ANSI entries are the PC's colours too, for a game told of fewer colours.
// Loaded by the page, and by the tests through require().
'use strict';

(function define(exports) {
  // In the PC's order; `ansi` is the ANSI number of the colour, `palette256`
  // the entry the game sends for it on a 256-colour terminal.
  const PC_COLOURS = Object.freeze([
    { name: 'black', rgb: '#000000', ansi: 0, palette256: 16 },
    { name: 'blue', rgb: '#0000aa', ansi: 4, palette256: 19 },
    { name: 'green', rgb: '#00aa00', ansi: 2, palette256: 34 },
    { name: 'cyan', rgb: '#00aaaa', ansi: 6, palette256: 37 },
    { name: 'red', rgb: '#aa0000', ansi: 1, palette256: 124 },
    { name: 'magenta', rgb: '#aa00aa', ansi: 5, palette256: 127 },
    { name: 'brown', rgb: '#aa5500', ansi: 3, palette256: 130 },
    { name: 'light grey', rgb: '#aaaaaa', ansi: 7, palette256: 248 },
    { name: 'dark grey', rgb: '#555555', ansi: 8, palette256: 240 },
    { name: 'light blue', rgb: '#5555ff', ansi: 12, palette256: 63 },
    { name: 'light green', rgb: '#55ff55', ansi: 10, palette256: 83 },
    { name: 'light cyan', rgb: '#55ffff', ansi: 14, palette256: 87 },
    { name: 'light red', rgb: '#ff5555', ansi: 9, palette256: 203 },
    { name: 'light magenta', rgb: '#ff55ff', ansi: 13, palette256: 207 },
    { name: 'yellow', rgb: '#ffff55', ansi: 11, palette256: 227 },
    { name: 'white', rgb: '#ffffff', ansi: 15, palette256: 231 },
  ].map(Object.freeze));

  // xterm.js's names for the 16 ANSI entries, in ANSI order.
  const ANSI_NAMES = ['black', 'red', 'green', 'yellow', 'blue', 'magenta', 'cyan', 'white',
    'brightBlack', 'brightRed', 'brightGreen', 'brightYellow', 'brightBlue', 'brightMagenta', 'brightCyan', 'brightWhite'];
  const FIRST_EXTENDED = 16;
  const EXTENDED_COUNT = 240;

  const byName = (name) => PC_COLOURS.find((colour) => colour.name === name);

  // The terminal's theme. Entries of extendedAnsi left undefined keep
  // xterm.js's own values, the usual 6 x 6 x 6 cube and grey ramp.
  function pcTheme() {
    const theme = {};
    const extendedAnsi = new Array(EXTENDED_COUNT).fill(undefined);
    for (const colour of PC_COLOURS) {
      theme[ANSI_NAMES[colour.ansi]] = colour.rgb;
      extendedAnsi[colour.palette256 - FIRST_EXTENDED] = colour.rgb;
    }
    const lightGrey = byName('light grey').rgb;
    return { ...theme, extendedAnsi, foreground: lightGrey, background: byName('black').rgb, cursor: lightGrey };
  }

  exports.PC_COLOURS = PC_COLOURS;
  exports.pcTheme = pcTheme;
})(typeof module === 'object' ? module.exports : (window.sowpitsColours = {}));
