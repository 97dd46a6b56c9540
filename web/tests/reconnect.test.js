// SPDX-License-Identifier: MIT
// A page whose connection drops, in headless Chromium, with the server behind
// a proxy that cuts it: the page says it reconnects and for how long, tries
// again after growing waits, and comes back to the same game and screen, as
// player and as watcher; held off past the game's grace time, or back after
// the game ended, it says the game is gone; a game ended on purpose, or a
// server that stops, is not tried again.
'use strict';

const assert = require('node:assert/strict');
const { after, before, describe, test } = require('node:test');
const {
  browserMissing, browserScreen, dump, gamePid, launchBrowser, processEnded, sleep, startServer, waitFor, waitIdle,
} = require('./support');
const { BOARD_NAME_ROW, newDesktopPage, openTwoPlayerGame, waitForRow } = require('./page_support');
const { CutProxy } = require('./cut_proxy');

const skip = browserMissing();
// Short, for a test of the game gone; long enough for a busy machine to
// open the game before it.
const SHORT_GRACE_MS = 3000;
// The page's first waits between tries, which only ever come late.
const FIRST_WAITS_MS = [500, 1000, 2000];
// Longer than the page's first wait: a page that would try again has.
const NO_RETRY_MS = 1500;

describe('a page whose connection drops', { skip: skip ? `${skip}: the browser tests are skipped` : false }, () => {
  let browser;

  before(async () => {
    browser = await launchBrowser();
  });

  after(async () => {
    await browser?.close();
  });

  const newPage = () => newDesktopPage(browser);

  // A server behind a proxy of its own, which its pages are opened through.
  async function behindProxy(options) {
    const proxy = await CutProxy.start();
    const server = await startServer({ publicOrigins: [proxy.origin], ...options });
    proxy.targetPort = server.port;
    return { proxy, server, address: `${proxy.origin}/` };
  }

  // The times at which the game's WebSocket was asked for with `parameter`
  // (join or watch) after `since`.
  const requests = (proxy, since, parameter) => proxy.gameRequests
    .filter(({ at, line }) => at >= since && line.includes(`${parameter}=`)).map(({ at }) => at);

  const spokenSays = async (page, text, what) => {
    let seen;
    await waitFor(async () => (seen = await page.textContent('#spoken')) === text, what,
      { describe: () => `the live region says: ${seen}` });
  };

  const noticeSays = async (page, text, what, timeout = 5000) => {
    let seen;
    await waitFor(async () => (seen = await page.textContent('#notice')) === text, what,
      { timeout, describe: () => `the notice says: ${seen}` });
  };

  async function openBoard(page, address, server) {
    const number = server.gameCount + 1;
    await openTwoPlayerGame(page, address);
    const pid = gamePid(server, number);
    await page.keyboard.type('Ann\rBob\r');
    await waitForRow(page, BOARD_NAME_ROW, (text) => text.startsWith('  Bob'), 'the board');
    await waitIdle(pid, 'the board');
    return pid;
  }

  test('cut, it says so and tries again, waiting longer each time, then is back in the same game at the same screen',
    async () => {
      const { proxy, server, address } = await behindProxy({ graceMs: 60 * 1000 });
      const page = await newPage();
      const watcher = await newPage();
      try {
        const pid = await openBoard(page, `${address}?reader=1`, server);
        await waitFor(async () => (await page.textContent('#spoken')).endsWith('Bob to move: pit 4, 4 seeds.'), 'the board said');
        await page.keyboard.press('4');
        await waitIdle(pid, 'the arrow');
        await watcher.goto(await page.textContent('#watch-link'));
        const screen = await browserScreen(page);
        await waitFor(async () => JSON.stringify(await browserScreen(watcher)) === JSON.stringify(screen), 'the watcher');
        await spokenSays(page, 'Pit 3, 4 seeds.', 'the arrow said');

        proxy.hold(true);
        const cut = Date.now();
        proxy.cut();
        for (const who of [page, watcher]) {
          await noticeSays(who, 'The connection to the game was lost. Reconnecting, for up to 60 seconds.', 'reconnecting');
        }
        const left = (await page.textContent('#time-left')).match(/^(\d+) seconds left to reconnect\.$/);
        assert.ok(left && Number(left[1]) <= 60 && Number(left[1]) > 30, `time left: ${left?.[0]}`);
        assert.ok(await page.isVisible('#time-left'));
        const tries = await waitFor(() => {
          const found = requests(proxy, cut, 'join');
          return found.length >= FIRST_WAITS_MS.length && found;
        }, 'three tries to reconnect', { timeout: 15000 });
        const waits = tries.map((at, index) => at - (index === 0 ? cut : tries[index - 1]));
        FIRST_WAITS_MS.forEach((least, index) => assert.ok(waits[index] >= least - 20,
          `try ${index + 1} after ${waits[index]} ms, not ${least}: ${waits}`));
        assert.ok(requests(proxy, cut, 'watch').length >= 1, 'the watcher tried again');

        proxy.hold(false);
        for (const [who, what] of [[page, 'the player'], [watcher, 'the watcher']]) {
          await noticeSays(who, 'The connection to the game is back.', `${what} back`, 15000);
          let seen;
          await waitFor(async () => JSON.stringify(seen = await browserScreen(who)) === JSON.stringify(screen),
            `the same screen for ${what}`, { describe: () => `${dump(seen)}\nnot\n${dump(screen)}` });
          assert.ok(!(await who.isVisible('#time-left')), what);
        }
        assert.equal(server.lines.filter((line) => / started/.test(line)).length, 1, 'a game started on reconnecting');
        // The screen drawn again is no news to the screen reader.
        await sleep(700);
        assert.equal(await page.textContent('#spoken'), 'Pit 3, 4 seeds.');
        // And the game goes on.
        await page.keyboard.press('6');
        await spokenSays(page, 'Pit 4, 4 seeds.', 'the arrow after the cut');
        await waitFor(async () => JSON.stringify(await browserScreen(watcher)) === JSON.stringify(await browserScreen(page)),
          'the watcher sees the arrow');
        assert.ok(!processEnded(pid));
      } finally {
        await page.closeAll();
        await watcher.closeAll();
        await server.close();
        await proxy.close();
      }
    });

  test('held off past the game\'s grace time: the game is gone, and the page stops trying', async () => {
    const { proxy, server, address } = await behindProxy({ graceMs: SHORT_GRACE_MS });
    const page = await newPage();
    try {
      const pid = await openBoard(page, address, server);
      proxy.hold(true);
      const cut = Date.now();
      proxy.cut();
      await noticeSays(page, 'The connection to the game was lost. Reconnecting, for up to 3 seconds.', 'reconnecting');
      await noticeSays(page, 'The connection to the game was lost, and the game is gone: it waits only 3 seconds for ' +
        'its players.', 'the game gone', SHORT_GRACE_MS + 10000);
      assert.ok(Date.now() - cut >= SHORT_GRACE_MS, `gone after ${Date.now() - cut} ms`);
      await waitFor(() => processEnded(pid), 'the game hung up by the server');
      assert.ok(await page.isVisible('#new-game'));
      assert.ok(!(await page.isVisible('#time-left')));
      assert.ok(requests(proxy, cut, 'join').length >= 2, 'it tried again');
      const tried = proxy.gameRequests.length;
      proxy.hold(false);
      await sleep(NO_RETRY_MS);
      assert.equal(proxy.gameRequests.length, tried, 'tried again once the game was gone');
    } finally {
      await page.closeAll();
      await server.close();
      await proxy.close();
    }
  });

  test('a game that ends while the page is cut off: its next try finds it gone, and says so', async () => {
    const { proxy, server, address } = await behindProxy({ graceMs: 60 * 1000 });
    const page = await newPage();
    const friend = await newPage();
    try {
      const pid = await openBoard(page, address, server);
      // Straight to the server, past the proxy.
      const play = new URL(await page.textContent('#play-link'));
      await friend.goto(new URL(play.search, server.address).href);
      await waitForRow(friend, BOARD_NAME_ROW, (text) => text.startsWith('  Bob'), 'the friend at the board');
      proxy.hold(true);
      proxy.cut();
      await noticeSays(page, 'The connection to the game was lost. Reconnecting, for up to 60 seconds.', 'reconnecting');
      await friend.keyboard.press('Escape');
      await waitFor(() => processEnded(pid), 'the game ended by the friend');
      proxy.hold(false);
      await noticeSays(page, 'The connection to the game was lost, and the game is gone: it ended meanwhile.', 'gone',
        10000);
      assert.ok(await page.isVisible('#new-game'));
      assert.equal(new URL(page.url()).searchParams.get('join'), null, 'a reload would look for the game again');
    } finally {
      await page.closeAll();
      await friend.closeAll();
      await server.close();
      await proxy.close();
    }
  });

  test('a game ended by Esc, and one whose server stops, are not tried again', async () => {
    const { proxy, server, address } = await behindProxy({ graceMs: 60 * 1000 });
    const stopping = await behindProxy({ graceMs: 60 * 1000 });
    const page = await newPage();
    const other = await newPage();
    try {
      const pid = await openBoard(page, address, server);
      await page.keyboard.press('Escape');
      await waitFor(() => page.evaluate(() => window.sowpits.closed), 'the end of the game');
      await waitFor(() => processEnded(pid), 'the game process to end');
      await noticeSays(page, 'The game has ended. Reload the page to start a new one.', 'the end');
      await openBoard(other, stopping.address, stopping.server);
      await stopping.server.close();
      await noticeSays(other, 'The game has ended. The server is stopping.', 'the server stopping');
      const tried = [proxy.gameRequests.length, stopping.proxy.gameRequests.length];
      await sleep(NO_RETRY_MS);
      assert.deepEqual([proxy.gameRequests.length, stopping.proxy.gameRequests.length], tried, 'tried again');
      assert.deepEqual(tried, [1, 1]);
    } finally {
      await page.closeAll();
      await other.closeAll();
      await server.close();
      await stopping.server.close();
      await proxy.close();
      await stopping.proxy.close();
    }
  });
});
