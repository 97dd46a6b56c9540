// SPDX-License-Identifier: MIT
// The page's terminal theme is the table of the PC's colours that the game is
// built with: each colour at its ANSI entry and at the 256-colour entry the
// game sends for it, xterm.js's own values everywhere else.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { PC_COLOURS, pcTheme } = require('../page/colours');

// xterm.js's theme keys for the 16 ANSI entries, in ANSI order.
const XTERM_ANSI_KEYS = ['black', 'red', 'green', 'yellow', 'blue', 'magenta', 'cyan', 'white',
  'brightBlack', 'brightRed', 'brightGreen', 'brightYellow', 'brightBlue', 'brightMagenta', 'brightCyan', 'brightWhite'];

test('the table has each ANSI entry once and 16 distinct 256-colour entries above 15', () => {
  assert.equal(PC_COLOURS.length, 16);
  assert.deepEqual(PC_COLOURS.map((colour) => colour.ansi).sort((a, b) => a - b), [...Array(16).keys()]);
  const entries = new Set(PC_COLOURS.map((colour) => colour.palette256));
  assert.equal(entries.size, 16);
  for (const colour of PC_COLOURS) {
    assert.match(colour.rgb, /^#[0-9a-f]{6}$/, colour.name);
    assert.ok(colour.palette256 >= 16 && colour.palette256 <= 255, `${colour.name}: ${colour.palette256}`);
  }
});

test('the theme gives every PC colour at its ANSI and 256-colour entries, and nothing more', () => {
  const theme = pcTheme(PC_COLOURS);
  for (const colour of PC_COLOURS) {
    assert.equal(theme[XTERM_ANSI_KEYS[colour.ansi]], colour.rgb, `${colour.name} at ANSI ${colour.ansi}`);
  }
  assert.equal(theme.extendedAnsi.length, 240);
  for (let entry = 16; entry <= 255; entry++) {
    const colour = PC_COLOURS.find((candidate) => candidate.palette256 === entry);
    assert.equal(theme.extendedAnsi[entry - 16], colour?.rgb, `entry ${entry}`);
  }
  // The game's text before it sets a colour: light grey on black.
  assert.equal(theme.foreground, '#aaaaaa');
  assert.equal(theme.background, '#000000');
  assert.equal(theme.cursor, '#aaaaaa');
});
