// SPDX-License-Identifier: MIT
// The page that plays in the browser, from a plain static server (Python's
// http.server) in headless Chromium: a round for two players at one screen,
// and a round against the computer at level 5, each with the network cut
// once the page has loaded. No game runs anywhere but in the page, and the
// page opens no connection for one.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { WASM_BUILD } = require('./support');
const web = require('../../web/tests/support');

const FIRST_PROMPT = ' Player 1 Enter name...?';
const PROMPT_ROW = 5;
const SWEEP = [...'5656565656', ...'5454545454'];
const ROUND_OVER = /\b(wins|draw)/;

// Python's own static server on a free port; resolves with its address.
function staticServer(folder) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', folder, '0'],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  const address = new Promise((resolve, reject) => {
    let seen = '';
    server.stdout.on('data', (data) => {
      seen += data;
      const port = /port (\d+)/.exec(seen);
      if (port) resolve(`http://127.0.0.1:${port[1]}/`);
    });
    server.on('exit', (code) => reject(new Error(`the static server stopped (${code}): ${seen}`)));
  });
  return { server, address };
}

const screenText = async (page) => web.dump(await web.browserScreen(page));

// Plays sweeps of keys until the round's result shows.
async function playRound(page, timeout) {
  const deadline = Date.now() + timeout;
  for (let i = 0; Date.now() < deadline; i++) {
    if (ROUND_OVER.test(await screenText(page))) return;
    await page.keyboard.type(SWEEP[i % SWEEP.length]);
    await new Promise((resolve) => setTimeout(resolve, 40));
  }
  assert.fail(`no round's result within ${timeout} ms:\n${await screenText(page)}`);
}

const missing = web.browserMissing();
test('the page plays in the browser with the network cut', { skip: missing ?? false }, async (t) => {
  const { server, address } = staticServer(path.join(WASM_BUILD, 'page'));
  t.after(() => server.kill());
  const browser = await web.launchBrowser();
  t.after(() => browser.close());

  const cases = [
    { name: 'two players at one screen', choose: '#two-players', names: ['Ann', 'Bob'], says: /two players at this screen/ },
    { name: 'against the computer at level 5', choose: '[data-level="5"]', names: ['Ann'], says: /computer at level 5/ },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const context = await browser.newContext();
      try {
        const page = await context.newPage();
        const sockets = [];
        page.on('websocket', (socket) => sockets.push(socket.url()));
        await page.goto(await address);
        await page.waitForSelector('#choice:not([hidden])');
        await context.setOffline(true);
        await page.click(c.choose);
        await web.waitFor(async () => web.rowText(await web.browserScreen(page), PROMPT_ROW) === FIRST_PROMPT,
          'the first name prompt', { describe: () => screenText(page) });
        assert.match(await page.textContent('#where'), c.says);
        assert.match(await page.textContent('#where'), /runs in your browser/);
        for (const name of c.names) {
          await page.keyboard.type(name);
          await page.keyboard.press('Enter');
          await new Promise((resolve) => setTimeout(resolve, 100));
        }
        await web.waitFor(async () => (await screenText(page)).includes(' Ann '), 'the board', { describe: () => screenText(page) });
        await playRound(page, 90000);
        assert.match(await screenText(page), /Score {2}1/);
        await page.keyboard.press('Escape');
        await web.waitFor(() => page.evaluate(() => window.sowpits.ended !== null), 'the game\'s end',
          { timeout: 10000, describe: () => screenText(page) });
        assert.strictEqual(await page.evaluate(() => window.sowpits.ended), 0);
        assert.match(await screenText(page), /Bye Bye/);
        assert.deepStrictEqual(sockets, []);
      } finally {
        await context.close();
      }
    });
  }
});
