// SPDX-License-Identifier: MIT
// The page that plays in the browser, in headless Chromium.
//
// From a plain static server (Python's http.server): a round for two players
// at one screen and a round against the computer at level 5, each with the
// network cut once the page has loaded; then, once its service worker holds
// the page, a reload with the static server gone, its screen reader telling
// the computer's move; and the manifest that lets a phone add the page to its
// home screen. On a phone, the board drawn large, a pit played by a tap, and
// the round's result.
//
// From the web server with the module beside the native game: a game at one
// screen runs in the page, the server starting no game and serving nothing
// once the page has loaded; playing apart asks the server for a game, with
// its links.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { WASM_BUILD } = require('./support');
const web = require('../../web/tests/support');
const layout = require('../../web/page/layout');

const FIRST_PROMPT = ' Player 1 Enter name...?';
const PROMPT_ROW = 5;
const SWEEP = [...'5656565656', ...'5454545454'];
const ROUND_OVER = /\b(wins|draw)/;
const PAGE = path.join(WASM_BUILD, 'page');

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
  const stop = () => new Promise((resolve) => {
    if (server.exitCode !== null || server.signalCode !== null) return resolve();
    server.once('exit', resolve);
    server.kill();
  });
  return { address, stop };
}

const screenText = async (page) => web.dump(await web.browserScreen(page));

// Plays sweeps of keys until the round's result shows. Each key waits for
// the screen to stand still a while: a key typed as the round's last seeds
// are sown, before the result could be read, would end the wait on it.
async function playRound(page, timeout) {
  const deadline = Date.now() + timeout;
  let shown = await screenText(page);
  for (let i = 0; Date.now() < deadline; i++) {
    if (ROUND_OVER.test(shown)) return;
    await page.keyboard.type(SWEEP[i % SWEEP.length]);
    for (let still = 0; still < 2 && Date.now() < deadline;) {
      await web.sleep(50);
      const now = await screenText(page);
      still = now === shown ? still + 1 : 0;
      shown = now;
      if (ROUND_OVER.test(shown)) return;
    }
  }
  assert.fail(`no round's result within ${timeout} ms:\n${await screenText(page)}`);
}

async function waitForFirstPrompt(page) {
  await web.waitFor(async () => web.rowText(await web.browserScreen(page), PROMPT_ROW) === FIRST_PROMPT,
    'the first name prompt', { describe: () => screenText(page) });
}

// From the choice on the page to the game's end by Esc: the names, a whole
// round, Esc; the game ends with status 0 and the goodbye on the screen.
async function playToTheEnd(page, choose, names, coach = false) {
  if (coach) await page.check('#coach');
  await page.click(choose);
  await waitForFirstPrompt(page);
  for (const name of names) {
    await page.keyboard.type(name);
    await page.keyboard.press('Enter');
    await web.sleep(100);
  }
  await web.waitFor(async () => (await screenText(page)).includes(' Ann '), 'the board', { describe: () => screenText(page) });
  // The coach's key, shown from the first turn on, and only with the box ticked.
  if (coach) {
    await web.waitFor(async () => (await screenText(page)).includes('H: hint'), 'the coach\'s key',
      { describe: () => screenText(page) });
  } else {
    assert.ok(!(await screenText(page)).includes('H: hint'), 'the coach without its box');
  }
  await playRound(page, 90000);
  assert.match(await screenText(page), /Score {2}1/);
  await page.keyboard.press('Escape');
  await web.waitFor(() => page.evaluate(() => window.sowpits.ended !== null), 'the game\'s end',
    { timeout: 10000, describe: () => screenText(page) });
  assert.deepStrictEqual(await page.evaluate(() => window.sowpits.ended), { status: 0 });
  assert.match(await screenText(page), /Bye Bye/);
}

// Whatever the page asks of the network, once it is cut.
function requestsOf(page) {
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('websocket', (socket) => requests.push(socket.url()));
  return requests;
}

const CASES = [
  { name: 'two players at one screen', choose: '#two-players', names: ['Ann', 'Bob'], says: /for two players at this screen/ },
  { name: 'against the computer at level 5', choose: '[data-level="5"]', names: ['Ann'], says: /against the computer at level 5/ },
  { name: 'coached, against the computer at level 5', choose: '[data-level="5"]', names: ['Ann'], coach: true,
    says: /against the computer at level 5/ },
];

const missing = web.browserMissing();
test('the page from a static server', { skip: missing ?? false }, async (t) => {
  const browser = await web.launchBrowser();
  t.after(() => browser.close());

  for (const c of CASES) {
    await t.test(`${c.name}, with the network cut once loaded`, async () => {
      const statics = staticServer(PAGE);
      const context = await browser.newContext();
      try {
        const page = await context.newPage();
        await page.goto(await statics.address);
        await page.waitForSelector('#choice:not([hidden])');
        // No server of ours behind it: neither playing apart nor a link.
        assert.ok(!(await page.isVisible('#apart')));
        await context.setOffline(true);
        const requests = requestsOf(page);
        await playToTheEnd(page, c.choose, c.names, c.coach);
        assert.match(await page.textContent('#where'), c.says);
        assert.match(await page.textContent('#where'), /runs in your browser/);
        assert.deepStrictEqual(requests, []);
      } finally {
        await context.close();
        await statics.stop();
      }
    });
  }

  await t.test('on a phone: the board drawn large, its pits played by a tap, a round\'s result, offline', async () => {
    const statics = staticServer(PAGE);
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
    try {
      const page = await context.newPage();
      await page.goto(await statics.address);
      await page.waitForSelector('#choice:not([hidden])');
      await context.setOffline(true);
      await page.tap('#two-players');
      await waitForFirstPrompt(page);
      await page.keyboard.type('Ann\rBob\r');
      await page.waitForSelector('#board:not([hidden])');
      // Whoever was drawn to move first: the arrow's head says.
      const headRows = { 1: layout.arrowAreaTopRow, 2: layout.arrowAreaBottomRow };
      const pitRows = { 1: layout.player1PitRow, 2: layout.player2PitRow };
      const leftmost = async (player) => web.rowText(await web.browserScreen(page), pitRows[player])[layout.leftmostPitColumn];
      const screen = await web.browserScreen(page);
      const mover = /\S/.test(web.rowText(screen, headRows[1])) ? 1 : 2;
      const other = 3 - mover;
      const pit = (player) => page.locator(`#board .pits-${player} .pit`).first();
      await pit(other).tap({ force: true });
      await web.sleep(500);
      assert.deepStrictEqual(await web.browserScreen(page), screen, 'a tap on the other row played');
      // The mover's leftmost pit: three steps left of the arrow, then sown.
      await pit(mover).tap();
      await web.waitFor(async () => (await leftmost(mover)) === '0', 'the tapped pit sown',
        { describe: () => screenText(page) });
      await web.waitFor(async () => (await pit(mover).textContent()) === '0', 'the large board after the move');
      // The round played out by keys: its result on the large board too.
      await page.focus('.xterm-helper-textarea');
      await playRound(page, 90000);
      const result = web.rowText(await web.browserScreen(page), layout.resultRow).slice(layout.resultColumn - 1).trim();
      assert.match(result, ROUND_OVER);
      await web.waitFor(async () => (await page.textContent('#board .status')) === result, 'the result on the large board',
        { describe: () => page.textContent('#board .status') });
    } finally {
      await context.close();
      await statics.stop();
    }
  });

  await t.test('a reload with the static server gone: the service worker serves the page, which plays', async () => {
    const statics = staticServer(PAGE);
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'sowpits-profile-'));
    const context = await web.launchProfile(profile);
    try {
      const page = context.pages()[0] ?? await context.newPage();
      const address = await statics.address;
      await page.goto(`${address}?reader=1`);
      await page.waitForSelector('#choice:not([hidden])');
      assert.ok(await page.evaluate(() => Promise.race([navigator.serviceWorker.ready.then(() => true),
        new Promise((resolve) => setTimeout(() => resolve(false), 10000))])), 'a service worker within 10 s');
      // What Chromium finds missing for adding the page to a home screen.
      const devtools = await context.newCDPSession(page);
      const { installabilityErrors } = await devtools.send('Page.getInstallabilityErrors');
      assert.deepStrictEqual(installabilityErrors, []);
      await statics.stop();
      await context.setOffline(true);
      const reloaded = await page.reload();
      assert.ok(reloaded.fromServiceWorker(), 'the page came from the service worker');
      await page.waitForSelector('#choice:not([hidden])');
      await page.click('[data-level="3"]');
      await waitForFirstPrompt(page);
      assert.match(await page.textContent('#where'), /runs in your browser, against the computer at level 3/);
      // The reader's choice came back with the page's address.
      assert.strictEqual(await page.getAttribute('#reader', 'aria-pressed'), 'true');
      await page.keyboard.type('Ann\r');
      await web.waitFor(async () => (await screenText(page)).includes(' Ann '), 'the board', { describe: () => screenText(page) });
      // The screen reader tells the computer's move, whoever starts: Ann's
      // first pit ends in her store, her next passes the turn.
      for (const key of '545') {
        await web.sleep(200);
        await page.keyboard.press(key);
      }
      await web.waitFor(async () => /\bComputer sowed pit \d, \d+ seeds?\./.test(await page.textContent('#spoken')),
        'the computer\'s move said', { timeout: 20000, describe: () => page.textContent('#spoken') });
    } finally {
      await context.close();
      await statics.stop();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  });
});

test('the web server\'s page with the module', { skip: missing ?? false }, async (t) => {
  const server = await web.startServer({ module: WASM_BUILD });
  t.after(() => server.close());
  const browser = await web.launchBrowser();
  t.after(() => browser.close());

  // A page of the server whose console shows no refusal of its policy.
  async function openPage(context) {
    const page = await context.newPage();
    const refusals = [];
    page.on('console', (message) => {
      if (/Content.Security.Policy/i.test(message.text())) refusals.push(message.text());
    });
    const response = await page.goto(server.address);
    assert.match(response.headers()['content-security-policy'], /script-src 'self' 'wasm-unsafe-eval';/);
    await page.waitForSelector('#choice:not([hidden])');
    return { page, refusals };
  }

  for (const c of CASES) {
    await t.test(`${c.name}: in the page, no game on the server, the network cut once loaded`, async () => {
      const context = await browser.newContext();
      try {
        const { page, refusals } = await openPage(context);
        assert.ok(await page.isVisible('#apart'));
        await context.setOffline(true);
        const requests = requestsOf(page);
        await playToTheEnd(page, c.choose, c.names, c.coach);
        assert.match(await page.textContent('#where'), c.says);
        assert.deepStrictEqual(requests, []);
        assert.strictEqual(server.gameCount, 0, 'the server started no game');
        assert.deepStrictEqual(refusals, []);
      } finally {
        await context.close();
      }
    });
  }

  await t.test('two players apart: a game on the server, with its links', async () => {
    const context = await browser.newContext();
    try {
      const { page, refusals } = await openPage(context);
      const sockets = [];
      page.on('websocket', (socket) => sockets.push(new URL(socket.url()).pathname));
      await page.click('#apart');
      await waitForFirstPrompt(page);
      await page.waitForSelector('#sharing:not([hidden])');
      assert.match(await page.textContent('#where'), /runs on the server/);
      assert.deepStrictEqual(sockets, ['/game']);
      assert.strictEqual(server.games.size, 1);
      // The friend's link leads to the same game.
      const friend = await context.newPage();
      await friend.goto(await page.getAttribute('#play-link', 'href'));
      await waitForFirstPrompt(friend);
      assert.strictEqual(server.gameCount, 1);
      assert.deepStrictEqual(refusals, []);
    } finally {
      await context.close();
    }
  });
});
