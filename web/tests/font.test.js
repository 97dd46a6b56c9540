// SPDX-License-Identifier: MIT
// The page's font has a glyph for every character the game can draw: the
// 256 of code page 437 as host/paint/glyphs.json, the table the game is
// built with, maps them to Unicode.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const { SOURCE } = require('./support');

// The characters of the game's table.
function gameGlyphs() {
  const { codes } = JSON.parse(fs.readFileSync(path.join(SOURCE, 'host', 'paint', 'glyphs.json'), 'utf8'));
  assert.equal(codes.length, 256, 'the table has one glyph for each of the 256 codes');
  return codes.map(({ unicode }) => String.fromCodePoint(parseInt(unicode.replace(/^U\+/, ''), 16)));
}

// The code points a TrueType font maps to glyphs, from its cmap's format 4
// subtable for Unicode's Basic Multilingual Plane.
function mappedCodePoints(file) {
  const font = fs.readFileSync(file);
  const tables = font.readUInt16BE(4);
  let cmap = null;
  for (let index = 0; index < tables; index++) {
    const record = 12 + 16 * index;
    if (font.toString('latin1', record, record + 4) === 'cmap') cmap = font.readUInt32BE(record + 8);
  }
  assert.ok(cmap !== null, 'the font has a cmap');
  const mapped = new Set();
  for (let index = 0; index < font.readUInt16BE(cmap + 2); index++) {
    const record = cmap + 4 + 8 * index;
    const [platform, encoding] = [font.readUInt16BE(record), font.readUInt16BE(record + 2)];
    const subtable = cmap + font.readUInt32BE(record + 4);
    if (platform !== 3 || encoding !== 1 || font.readUInt16BE(subtable) !== 4) continue;
    const segments = font.readUInt16BE(subtable + 6) / 2;
    const ends = subtable + 14;
    const starts = ends + 2 * segments + 2;
    const deltas = starts + 2 * segments;
    const rangeOffsets = deltas + 2 * segments;
    for (let segment = 0; segment < segments; segment++) {
      const [start, end] = [font.readUInt16BE(starts + 2 * segment), font.readUInt16BE(ends + 2 * segment)];
      const delta = font.readInt16BE(deltas + 2 * segment);
      const rangeOffset = font.readUInt16BE(rangeOffsets + 2 * segment);
      for (let code = start; code <= end && code !== 0xffff; code++) {
        const glyph = rangeOffset === 0 ? (code + delta) & 0xffff :
          font.readUInt16BE(rangeOffsets + 2 * segment + rangeOffset + 2 * (code - start));
        if (glyph !== 0) mapped.add(code);
      }
    }
  }
  return mapped;
}

test('the served font has every glyph of code page 437 that the game draws', () => {
  const mapped = mappedCodePoints(require.resolve('dejavu-fonts-ttf/ttf/DejaVuSansMono.ttf'));
  assert.ok(mapped.size > 1000, `${mapped.size} characters mapped`);
  const missing = gameGlyphs().filter((glyph) => !mapped.has(glyph.codePointAt(0)));
  assert.deepEqual(missing, []);
  // A check of the check: a character the font lacks.
  assert.ok(!mapped.has(0x4e00));
});
