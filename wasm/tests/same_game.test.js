// SPDX-License-Identifier: MIT
// The same game, bit for bit: each scripted session played by the native
// build and by the WebAssembly build with the same seed gives the same
// screens, every one of them, the computer's choices included; and the
// page's own host, on a headless xterm.js, shows the native game's screen
// at every moment the game waits for a key, and at its end.
'use strict';

const { describe, test } = require('node:test');
const assert = require('node:assert');
const { SESSIONS, nativeSession, wasmSession, idleScreens, pageSession } = require('./support');

// The first line that differs, with its neighbours, rather than two
// outputs of megabytes.
function assertSameLines(actual, expected, what) {
  const a = actual.split('\n');
  const e = expected.split('\n');
  const first = a.findIndex((line, i) => line !== e[i]);
  if (first === -1 && a.length === e.length) return;
  const at = first === -1 ? Math.min(a.length, e.length) : first;
  const around = (lines) => lines.slice(Math.max(0, at - 2), at + 3).join('\n');
  assert.fail(`${what}: line ${at + 1} of ${e.length} differs\nnative:\n${around(e)}\nhere:\n${around(a)}`);
}

// Side by side: the page's sessions last as long as the game's own pauses.
describe('the WebAssembly build against the native one', { concurrency: true }, () => {
  for (const session of SESSIONS) {
    test(`every screen alike: ${session.name}`, async () => {
      const [native, wasm] = await Promise.all([nativeSession(session), wasmSession(session)]);
      // The session ran as scripted: every step typed, the game ended by it.
      const steps = session.steps.length;
      assert.match(native, new RegExp(`status 0 after ${steps} of ${steps} steps\\n$`));
      for (const shown of session.shows) assert.match(native, shown);
      assertSameLines(wasm, native, 'the WebAssembly build');
    });
  }
});

describe("the page's host against the native screens", { concurrency: true }, () => {
  for (const session of SESSIONS) {
    test(`the same screen at every wait for a key: ${session.name}`, async () => {
      const [native, page] = await Promise.all([nativeSession(session), pageSession(session)]);
      assert.strictEqual(page.status, 0);
      assert.strictEqual(page.stepsTyped, session.steps.length);
      const expected = idleScreens(native);
      assert.strictEqual(page.screens.length, expected.length, 'as many waits for a key, and the end');
      page.screens.forEach((screen, index) => assertSameLines(screen, expected[index], `screen ${index + 1}`));
    });
  }
});
