// SPDX-License-Identifier: MIT
// The page's table of the PC's colours is the game's own: the same colours,
// the same ANSI numbers and the same 256-colour entries, so that whatever the
// game paints the page shows as the PC's colour.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const { PC_COLOURS } = require('../page/colours');
const { SOURCE } = require('./support');

// The rows of the host's table: name, RGB, direct colour, 256-colour entry, ANSI number.
function hostTable() {
  const source = fs.readFileSync(path.join(SOURCE, 'host', 'pc_colors.cpp'), 'utf8');
  const rows = [...source.matchAll(/\{"([a-z ]+)", 0x([0-9A-Fa-f]{6}), 0x[0-9A-Fa-f]{6}, (\d+), (\d+)\}/g)];
  return rows.map(([, name, rgb, palette256, ansi]) =>
    ({ name, rgb: `#${rgb.toLowerCase()}`, ansi: Number(ansi), palette256: Number(palette256) }));
}

test('the page\'s PC colours are the host\'s, entry for entry', () => {
  const host = hostTable();
  assert.equal(host.length, 16, 'the host\'s table has 16 rows');
  assert.deepEqual(PC_COLOURS.map((colour) => ({ ...colour })), host);
});
