// SPDX-License-Identifier: MIT
// The page's terminal theme in the PC's 16 text colours, as pc-colours.json
// lists them (the table the game is built with). The game is told of a
// 256-colour xterm, so it paints each PC colour as the palette entry above 15
// nearest to it; xterm's own values for those entries are near the PC's but
// not equal, so the page gives them the PC's values exactly. The 16 ANSI
// entries are the PC's colours too, for a game told of fewer colours.
// Loaded by the page, and by the tests through require().
'use strict';

(function define(exports, node) {
  // xterm.js's names for the 16 ANSI entries, in ANSI order.
  const ANSI_NAMES = ['black', 'red', 'green', 'yellow', 'blue', 'magenta', 'cyan', 'white',
    'brightBlack', 'brightRed', 'brightGreen', 'brightYellow', 'brightBlue', 'brightMagenta', 'brightCyan', 'brightWhite'];
  const FIRST_EXTENDED = 16;
  const EXTENDED_COUNT = 240;

  // The theme for `colours`, the table's list. Entries of extendedAnsi left
  // undefined keep xterm.js's own values, the usual 6 x 6 x 6 cube and grey
  // ramp.
  function pcTheme(colours) {
    const byName = (name) => colours.find((colour) => colour.name === name);
    const theme = {};
    const extendedAnsi = new Array(EXTENDED_COUNT).fill(undefined);
    for (const colour of colours) {
      theme[ANSI_NAMES[colour.ansi]] = colour.rgb;
      extendedAnsi[colour.palette256 - FIRST_EXTENDED] = colour.rgb;
    }
    const lightGrey = byName('light grey').rgb;
    return { ...theme, extendedAnsi, foreground: lightGrey, background: byName('black').rgb, cursor: lightGrey };
  }

  exports.pcTheme = pcTheme;
  if (node) {
    exports.PC_COLOURS = require('./pc-colours.json').colours;
  } else {
    // Asked for at once, while the page still loads its font, so that the
    // theme is ready as soon as the font is.
    const table = fetch('pc-colours.json').then(async (response) => {
      if (!response.ok) throw new Error(`the colour table did not load (${response.status})`);
      return (await response.json()).colours;
    });
    // A failure is the page's to report, when it asks for the theme.
    table.catch(() => {});
    exports.loadTheme = async () => pcTheme(await table);
  }
})(typeof module === 'object' ? module.exports : (window.sowpitsColours = {}), typeof module === 'object');
