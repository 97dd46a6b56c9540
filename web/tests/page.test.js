// SPDX-License-Identifier: MIT
// The page in headless Chromium beyond one browser's game: its play and watch
// links, a second player and a watcher on the same game, bad links, reloads
// and the grace time, the choice of the computer, and the page on a phone.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { after, before, describe, test } = require('node:test');
const {
  BUILD, GAME, browserMissing, browserScreen, dump, gamePid, launchBrowser, processEnded, rowText, startServer, waitFor,
  waitIdle,
} = require('./support');
const {
  BOARD_NAME_ROW, FIRST_PROMPT, PROMPT_ROW, SECOND_PROMPT, cursorLook, cursorOf, newDesktopPage, openTwoPlayerGame,
  waitForRow,
} = require('./page_support');

// Player 2, who moves first at noon, has the arrow's head on row 15 and its
// pits' counts on row 16.
const ARROW_HEAD_ROW = 15;
const PLAYER_2_COUNT_ROW = 16;
// Long enough for a new browser to open the link under load.
const GRACE_MS = 4000;
const NO_GAME = 'This link leads to no game: it is wrong, or its game is over.';
const PORTRAIT = { width: 390, height: 844 };
const LANDSCAPE = { width: 844, height: 390 };

const skip = browserMissing();

// A phone: touch, a narrow screen, three device pixels to one of CSS.
const phone = (viewport) => ({ viewport, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });

function arrowColumn(screen) {
  const found = [...rowText(screen, ARROW_HEAD_ROW)].findIndex((char) => '\u2191\u2193'.includes(char));
  return found < 0 ? null : found + 1;
}

// A secret as the links carry it: base64url, and at least 128 bits of it.
function assertSecret(secret, what) {
  assert.match(secret, /^[A-Za-z0-9_-]+$/, `${what}: ${secret}`);
  assert.ok(secret.length * 6 >= 128, `${what} holds ${secret.length * 6} bits: ${secret}`);
}

function startedLines(server) {
  return server.lines.filter((line) => / started/.test(line));
}

describe('the page in a browser', { skip: skip ? `${skip}: the browser tests are skipped` : false }, () => {
  let browser;
  let server;

  before(async () => {
    browser = await launchBrowser();
    // Games outlive their pages here: room for all that the tests leave.
    server = await startServer({ graceMs: 60 * 1000, maxGames: 64, maxGamesPerAddress: 64 });
  });

  after(async () => {
    await browser?.close();
    await server?.close();
  });

  const newPage = (options) => newDesktopPage(browser, options);

  // A page with a new game at its first prompt.
  async function openGame(options = {}, on = server) {
    const page = await newPage(options);
    const number = on.gameCount + 1;
    await openTwoPlayerGame(page, on.address);
    return { page, number, pid: gamePid(on, number), links: () => linksOf(page) };
  }

  // The game's links as the page shows them.
  async function linksOf(page) {
    await page.waitForSelector('#sharing', { state: 'visible' });
    return page.evaluate(() => ({
      play: document.getElementById('play-link').textContent,
      watch: document.getElementById('watch-link').textContent,
    }));
  }

  async function sameScreens(pages, what) {
    let screens;
    await waitFor(async () => {
      screens = await Promise.all(pages.map((page) => browserScreen(page)));
      return screens.every((screen) => JSON.stringify(screen) === JSON.stringify(screens[0]));
    }, `the same screen in every browser after ${what}`, { describe: () => screens.map(dump).join('\n--\n') });
    return screens[0];
  }

  test('a game\'s links: play and watch, secrets of 128 bits and more, new for each game, copied by their buttons',
    async () => {
      const first = await openGame({ permissions: ['clipboard-read', 'clipboard-write'] });
      const second = await openGame();
      try {
        first.links = await first.links();
        second.links = await second.links();
        const origin = new URL(server.address).origin;
        for (const [{ links }, what] of [[first, 'first'], [second, 'second']]) {
          const [play, watch] = [new URL(links.play), new URL(links.watch)];
          assert.equal(play.origin, origin);
          assert.equal(watch.origin, origin);
          assert.deepEqual([...play.searchParams.keys()], ['join'], links.play);
          assert.deepEqual([...watch.searchParams.keys()], ['watch'], links.watch);
          assertSecret(play.searchParams.get('join'), `the ${what} game's play secret`);
          assertSecret(watch.searchParams.get('watch'), `the ${what} game's watch secret`);
          assert.notEqual(play.searchParams.get('join'), watch.searchParams.get('watch'));
        }
        assert.notEqual(first.links.play, second.links.play);
        assert.notEqual(first.links.watch, second.links.watch);
        // The page's own address becomes its play link.
        assert.equal(first.page.url(), first.links.play);
        assert.equal(second.page.url(), second.links.play);
        for (const [button, link] of [['#copy-play', first.links.play], ['#copy-watch', first.links.watch]]) {
          await first.page.bringToFront();
          await first.page.evaluate(() => navigator.clipboard.writeText(''));
          await first.page.click(button);
          await waitFor(async () => (await first.page.textContent(button)) === 'Copied', `${button} to say it copied`);
          assert.equal(await first.page.evaluate(() => navigator.clipboard.readText()), link, button);
        }
        // Served on loopback: the links work on this machine only, and the page says how to offer them.
        const note = first.page.locator('#loopback-note');
        assert.ok(await note.isVisible());
        assert.match(await note.textContent(), /this machine only[\s\S]*--host[\s\S]*reverse proxy/);
        // No secret in the server's log.
        const secrets = [first, second].flatMap(({ links }) => [links.play, links.watch])
          .map((link) => [...new URL(link).searchParams.values()][0]);
        assert.deepEqual(server.lines.filter((line) => secrets.some((secret) => line.includes(secret))), []);
      } finally {
        await first.page.closeAll();
        await second.page.closeAll();
      }
    });

  test('a second browser on the play link: the same screen cell for cell, and the keys of either seen by both',
    async () => {
      const first = await openGame();
      const friend = await newPage();
      try {
        first.links = await first.links();
        await first.page.keyboard.type('Al');
        await waitIdle(first.pid, 'typing');
        await friend.goto(first.links.play);
        const joined = await sameScreens([first.page, friend], 'joining');
        assert.equal(rowText(joined, PROMPT_ROW), `${FIRST_PROMPT} Al`);
        assert.deepEqual(await cursorOf(friend), await cursorOf(first.page), 'the cursor where the first player has it');
        assert.deepEqual(startedLines(server).length, first.number, 'joining started no game');
        await friend.keyboard.type('ice\r');
        await waitForRow(first.page, PROMPT_ROW + 1, (text) => text === SECOND_PROMPT, 'the friend\'s Enter');
        await first.page.keyboard.type('Bob\r');
        await waitForRow(friend, BOARD_NAME_ROW, (text) => text.startsWith('  Bob'), 'the board');
        await waitIdle(first.pid, 'the board');
        const board = await sameScreens([first.page, friend], 'the names');
        assert.match(rowText(board, 8), /^ {2}Alice {62}Score {2}0$/, dump(board));
        const start = arrowColumn(board);
        await friend.keyboard.press('4');
        await waitFor(async () => arrowColumn(await browserScreen(first.page)) === start - 10, 'the friend\'s 4');
        await first.page.keyboard.press('6');
        await waitFor(async () => arrowColumn(await browserScreen(friend)) === start, 'the first player\'s 6');
        await waitIdle(first.pid, 'the moves');
        await sameScreens([first.page, friend], 'the moves');
        // The friend is a player too, with links to pass on.
        assert.ok(await friend.isVisible('#sharing'));
        assert.equal(friend.url(), first.links.play);
      } finally {
        await first.page.closeAll();
        await friend.closeAll();
      }
    });

  test('the watch link shows the game live, and nothing the watcher types or sends reaches it', async () => {
    const first = await openGame();
    // On a phone, whose keys a watcher has no use for.
    const watcher = await newPage(phone(PORTRAIT));
    try {
      first.links = await first.links();
      await first.page.keyboard.type('Ann\rBob\r');
      await waitForRow(first.page, BOARD_NAME_ROW, (text) => text.startsWith('  Bob'), 'the board');
      await waitIdle(first.pid, 'the board');
      await watcher.goto(first.links.watch);
      const board = await sameScreens([first.page, watcher], 'the watcher came');
      assert.equal(await watcher.textContent('#watching'), 'You are watching this game: what you type changes nothing.');
      assert.ok(await watcher.isVisible('#watching'));
      assert.ok(!(await watcher.isVisible('#sharing')), 'a watcher has no links to give');
      assert.ok(!(await first.page.isVisible('#watching')));
      assert.ok(!(await watcher.isVisible('#keys')), 'a watcher is given the game\'s keys');
      for (const key of ['4', '5', 'Escape', 'Enter']) await watcher.keyboard.press(key);
      // Even keys sent past the page's own refusal.
      await watcher.evaluate(() => window.sowpits.socket.send(JSON.stringify({ keys: '5\x1b' })));
      await waitIdle(first.pid, 'the watcher\'s keys');
      assert.deepEqual(await browserScreen(first.page), board, 'the watcher\'s keys changed the game');
      assert.ok(!processEnded(first.pid));
      const start = arrowColumn(board);
      await first.page.keyboard.press('4');
      await waitFor(async () => arrowColumn(await browserScreen(watcher)) === start - 10, 'the player\'s 4, watched');
      await waitIdle(first.pid, 'the move');
      await sameScreens([first.page, watcher], 'a move, watched');
      assert.equal(watcher.url(), first.links.watch);
    } finally {
      await first.page.closeAll();
      await watcher.closeAll();
    }
  });

  test('a wrong or stale secret: a clear message, no game, and a way to a new one', async () => {
    const ended = await openGame();
    ended.links = await ended.links();
    // Esc at a name prompt acts once the name is entered. Apart: Esc and
    // Enter at once would be Alt+Enter.
    await ended.page.keyboard.press('Escape');
    await waitIdle(ended.pid, 'Esc');
    await ended.page.keyboard.press('Enter');
    await waitFor(() => ended.page.evaluate(() => window.sowpits.closed), 'the end of the game');
    await waitFor(() => processEnded(ended.pid), 'the game process to end');
    // Ended, its page offers a new game on a reload, not the old link.
    assert.equal(ended.page.url(), server.address);
    await ended.page.closeAll();
    const origin = new URL(server.address).origin;
    const wrong = [`${origin}/?join=${'A'.repeat(24)}`, `${origin}/?watch=nothing`, ended.links.play, ended.links.watch];
    for (const address of wrong) {
      const page = await newPage();
      try {
        const games = startedLines(server).length;
        await page.goto(address);
        await waitFor(async () => (await page.textContent('#notice')) === NO_GAME, `the message for ${address}`,
          { describe: () => page.textContent('#notice') });
        assert.ok(await page.isVisible('#new-game a'));
        assert.ok(!(await page.isVisible('#sharing')));
        assert.equal(rowText(await browserScreen(page), PROMPT_ROW), '', 'no game on the screen');
        assert.equal(startedLines(server).length, games, `${address} started a game`);
        await page.click('#new-game a');
        await waitForRow(page, PROMPT_ROW, (text) => text === FIRST_PROMPT, 'a new game from the message');
      } finally {
        await page.closeAll();
      }
    }
  });

  test('a game with as many browsers as it takes: one more is told so, and that it may try again', async () => {
    const small = await startServer({ maxBrowsersPerGame: 2 });
    const friend = await newPage();
    const third = await newPage();
    try {
      const first = await openGame({}, small);
      first.links = await first.links();
      await friend.goto(first.links.play);
      await waitForRow(friend, PROMPT_ROW, (text) => text === FIRST_PROMPT, 'the friend in the game');
      await third.goto(first.links.watch);
      await waitFor(async () => (await third.textContent('#notice')) ===
        'This game has as many browsers as it takes. Reload the page later to try again.',
      'the third browser told the game is full', { describe: () => third.textContent('#notice') });
      assert.equal(third.url(), first.links.watch, 'the link kept for another try');
      await first.page.closeAll();
    } finally {
      await friend.closeAll();
      await third.closeAll();
      await small.close();
    }
  });

  test('a reload comes back to the same game, as player and as watcher', async () => {
    const first = await openGame();
    const watcher = await newPage();
    try {
      first.links = await first.links();
      await first.page.keyboard.type('Ann\rBo');
      await waitIdle(first.pid, 'typing');
      await watcher.goto(first.links.watch);
      await sameScreens([first.page, watcher], 'the watcher came');
      const games = startedLines(server).length;
      await first.page.reload();
      await watcher.reload();
      const screen = await sameScreens([first.page, watcher], 'the reloads');
      assert.equal(rowText(screen, PROMPT_ROW + 1), `${SECOND_PROMPT} Bo`, dump(screen));
      assert.equal(startedLines(server).length, games, 'a reload started a game');
      assert.ok(!processEnded(first.pid));
      assert.equal(first.page.url(), first.links.play);
      await first.page.keyboard.type('b\r');
      await waitForRow(watcher, BOARD_NAME_ROW, (text) => text.startsWith('  Bob'), 'the board after the reload');
    } finally {
      await first.page.closeAll();
      await watcher.closeAll();
    }
  });

  test('a browser that comes late, as player, watcher or by a reload, shows the cursor as the game set it', async () => {
    const first = await openGame();
    const late = [];
    try {
      first.links = await first.links();
      // At a name prompt the game shows a blinking underline; at the board it
      // hides the cursor.
      const stages = [
        ['a name prompt', 'xterm-cursor xterm-cursor-blink xterm-cursor-underline', async () => {}],
        ['the board', null, async () => {
          await first.page.keyboard.type('Ann\rBob\r');
          await waitForRow(first.page, BOARD_NAME_ROW, (text) => text.startsWith('  Bob'), 'the board');
        }],
      ];
      for (const [stage, look, reach] of stages) {
        await reach();
        await waitIdle(first.pid, stage);
        assert.equal(await cursorLook(first.page), look, `the first browser's cursor at ${stage}`);
        const friend = await newPage();
        const watcher = await newPage();
        late.push(friend, watcher);
        await friend.goto(first.links.play);
        await watcher.goto(first.links.watch);
        await first.page.reload();
        const screen = await sameScreens([first.page, friend, watcher], `the late browsers at ${stage}`);
        for (const [page, who] of [[friend, 'a friend'], [watcher, 'a watcher'], [first.page, 'a reload']]) {
          assert.equal(await cursorLook(page), look, `${who}'s cursor at ${stage}\n${dump(screen)}`);
          assert.deepEqual(await cursorOf(page), await cursorOf(friend), `${who}'s cursor's place at ${stage}`);
        }
      }
    } finally {
      await first.page.closeAll();
      for (const page of late) await page.closeAll();
    }
  });

  test('a game with no player left waits out the grace time for one, watchers or not, then is hung up', async () => {
    const short = await startServer({ graceMs: GRACE_MS });
    const watcher = await newPage();
    try {
      const first = await openGame({}, short);
      first.links = await first.links();
      await first.page.keyboard.type('Ann\r');
      await waitIdle(first.pid, 'the first name');
      await watcher.goto(first.links.watch);
      await sameScreens([first.page, watcher], 'the watcher came');
      await first.page.closeAll();
      // Back within the grace time: the same game.
      const back = await newPage();
      await back.goto(first.links.play);
      await waitForRow(back, PROMPT_ROW + 1, (text) => text === SECOND_PROMPT, 'the same game, back');
      assert.equal(startedLines(short).length, 1);
      // The server's wait starts once it sees the page go, after this.
      const left = Date.now();
      await back.closeAll();
      await waitFor(() => processEnded(first.pid), 'the game to be hung up after the grace time', { timeout: GRACE_MS + 5000 });
      const waited = Date.now() - left;
      assert.ok(waited >= GRACE_MS, `the game was hung up ${waited} ms after its last player left`);
      await waitFor(() => watcher.evaluate(() => window.sowpits.closed), 'the watcher to see the end');
      assert.equal(await watcher.textContent('#notice'),
        'The game has ended. The players left; the game was hung up. Reload the page to start a new one.');
      assert.ok(!(await watcher.isVisible('#watching')), 'still told it watches a game that has ended');
      assert.equal(await cursorLook(watcher), null, 'a cursor left on the screen of a game that has ended');
      const again = await newPage();
      await again.goto(first.links.play);
      await waitFor(async () => (await again.textContent('#notice')) === NO_GAME, 'the play link refused');
      await again.closeAll();
    } finally {
      await watcher.closeAll();
      await short.close();
    }
  });

  test('a stopping server tells its player and its watcher so, and offers no reload that cannot work', async () => {
    const stopping = await startServer();
    const watcher = await newPage();
    let first;
    try {
      first = await openGame({}, stopping);
      first.links = await first.links();
      await watcher.goto(first.links.watch);
      await sameScreens([first.page, watcher], 'the watcher came');
      await stopping.close();
      for (const [page, who] of [[first.page, 'the player'], [watcher, 'the watcher']]) {
        await waitFor(() => page.evaluate(() => window.sowpits.closed), `${who} to see the server stop`);
        assert.equal(await page.textContent('#notice'), 'The game has ended. The server is stopping.', who);
        for (const offer of ['#new-game', '#sharing', '#watching']) {
          assert.ok(!(await page.isVisible(offer)), `${who}: ${offer}`);
        }
      }
    } finally {
      await first?.page.closeAll();
      await watcher.closeAll();
      await stopping.close();
    }
  });

  test('off loopback without the token: told at once what starts a game, with no choice and no link that cannot work',
    async () => {
      // The game as shipped, whose page would first ask how to play.
      const open = await startServer({ game: GAME, host: '0.0.0.0' });
      try {
        const origin = `http://127.0.0.1:${open.port}`;
        const told = 'A new game on this server starts only from the address it printed, with its token, ' +
          'or from a game\'s play or watch link.';
        // A token the server does not take: the page learns so only from its refusal.
        const wrongToken = `${origin}/?token=${'x'.repeat(32)}`;
        for (const [address, notice] of [[`${origin}/`, told], [`${origin}/?computer=2`, told], [wrongToken, told],
          [`${origin}/?join=${'A'.repeat(24)}`, `${NO_GAME} ${told}`]]) {
          const page = await newPage();
          try {
            await page.goto(address);
            await waitFor(async () => {
              if (address === wrongToken && await page.isVisible('#two-players')) await page.click('#two-players');
              return (await page.textContent('#notice')) === notice;
            }, `the notice for ${address}`, { describe: () => page.textContent('#notice') });
            if (address !== wrongToken) assert.ok(!(await page.isVisible('#choice')), address);
            for (const offer of ['#new-game', '#terminal']) {
              assert.ok(!(await page.isVisible(offer)), `${address}: ${offer}`);
            }
            assert.equal(startedLines(open).length, 0);
          } finally {
            await page.closeAll();
          }
        }
      } finally {
        await open.close();
      }
    });

  test('off loopback: the printed address starts games, its token kept out of the links and the address bar',
    async () => {
      const open = await startServer({ host: '0.0.0.0', graceMs: 60 * 1000 });
      const page = await newPage();
      try {
        // Reached over the loopback interface, which 0.0.0.0 takes in.
        const printed = new URL(open.address);
        printed.hostname = '127.0.0.1';
        const token = printed.searchParams.get('token');
        assert.ok(token, open.address);
        const bare = new URL(printed.pathname, printed.origin).href;
        await openTwoPlayerGame(page, printed.href);
        const links = await linksOf(page);
        assert.ok(!(await page.isVisible('#loopback-note')), 'the note for a server on loopback');
        for (const address of [links.play, links.watch, page.url()]) {
          assert.ok(!address.includes(token), `the token in ${address}`);
        }
        // Opened at a loopback address, its links name one that others reach,
        // where this machine has one; the page's own address stays its own.
        const reachable = Object.values(os.networkInterfaces()).flat()
          .filter((entry) => entry.family === 'IPv4' && !entry.address.startsWith('127.')).map((entry) => entry.address);
        const linked = new URL(links.play);
        assert.equal(new URL(links.watch).origin, linked.origin);
        assert.equal(page.url(), new URL(linked.search, printed.origin).href);
        if (reachable.length === 0) {
          assert.equal(linked.origin, printed.origin);
          assert.ok(await page.isVisible('#no-address-note'), 'no word that the links work here only');
        } else {
          assert.ok(reachable.includes(linked.hostname), `${links.play} names an address others can reach`);
          assert.equal(Number(linked.port), open.port);
          assert.ok(!(await page.isVisible('#no-address-note')));
          const friend = await newPage();
          await friend.goto(links.play);
          await waitForRow(friend, PROMPT_ROW, (text) => text === FIRST_PROMPT, 'the friend in the game by the play link');
          await friend.closeAll();
        }
        // A reload of the play link, then the end: a reload then starts a new game.
        await page.reload();
        await waitForRow(page, PROMPT_ROW, (text) => text === FIRST_PROMPT, 'the game again');
        assert.equal(startedLines(open).length, 1);
        await page.keyboard.type('Ann\rBob\r');
        await waitForRow(page, BOARD_NAME_ROW, (text) => text.startsWith('  Bob'), 'the board');
        await page.keyboard.press('Escape');
        await waitFor(() => page.evaluate(() => window.sowpits.closed), 'the end of the game');
        assert.equal(page.url(), bare);
        await page.reload();
        await waitForRow(page, PROMPT_ROW, (text) => text === FIRST_PROMPT, 'a new game after the reload');
        assert.equal(startedLines(open).length, 2);
      } finally {
        await page.closeAll();
        await open.close();
      }
    });

  // The Coach box beside the choice of opponent: ticked, the game is started
  // with --coach and shows the hint key's line; not ticked, nothing of it.
  test('the Coach box starts a coached game, against the computer or for two', async (t) => {
    const shipped = await startServer({ game: GAME, graceMs: 60 * 1000 });
    const config = await (await fetch(new URL('config.json', shipped.address))).json();
    if (!config.coach) {
      await shipped.close();
      t.skip('the game in this build offers no coach (no --coach): the box is not offered');
      return;
    }
    const pages = [];
    try {
      for (const { ticked, choose, names } of [
        { ticked: true, choose: 'Against the computer at level 5', names: 'Ann\r' },
        { ticked: true, choose: 'Two players here', names: 'Ann\rBob\r' },
        { ticked: false, choose: 'Against the computer at level 5', names: 'Ann\r' },
      ]) {
        const page = await newPage();
        pages.push(page);
        await page.goto(shipped.address);
        await page.waitForSelector('#choice', { state: 'visible' });
        const box = page.getByRole('checkbox', { name: /Coach/ });
        assert.ok(await box.isVisible(), 'no Coach box beside the choice');
        if (ticked) await box.check();
        await page.getByRole('button', { name: choose }).click();
        await waitFor(() => page.evaluate(() => window.sowpits?.game), `the game: ${choose}`);
        assert.equal(await page.evaluate(() => window.sowpits.game.coach), ticked, choose);
        await waitForRow(page, PROMPT_ROW, (text) => text === FIRST_PROMPT, 'the first name prompt', 20000);
        await page.keyboard.type(names);
        await waitForRow(page, BOARD_NAME_ROW, (text) => text.trim().length > 0, 'the board', 20000);
        if (ticked) {
          await waitForRow(page, 6, (text) => text === '  H: hint (the arrow moves onto a best pit)',
            'the hint key\'s line', 20000);
        } else {
          await waitIdle(gamePid(shipped, startedLines(shipped).length), 'the board');
          const screen = await browserScreen(page);
          assert.equal(rowText(screen, 6), '', `the coach shows without the box:\n${dump(screen)}`);
        }
      }
    } finally {
      for (const page of pages) await page.closeAll();
      await shipped.close();
    }
  });

  // The game as shipped, whose first player is drawn as usual: the choice
  // needs only its --computer.
  test('the choice of opponent before a game: two players here, or the computer at a level', async (t) => {
    const shipped = await startServer({ game: GAME, graceMs: 60 * 1000 });
    const config = await (await fetch(new URL('config.json', shipped.address))).json();
    if (!config.computer) {
      await shipped.close();
      t.skip('the game in this build offers no computer opponent (no --computer): the choice is not offered');
      return;
    }
    const page = await newPage();
    try {
      const games = startedLines(shipped).length;
      await page.goto(shipped.address);
      await page.waitForSelector('#choice', { state: 'visible' });
      assert.ok(!(await page.isVisible('#terminal')), 'an empty screen under the choice');
      assert.ok(await page.getByRole('button', { name: 'Two players here' }).isVisible());
      for (let level = 1; level <= 5; level++) {
        assert.ok(await page.getByRole('button', { name: `Against the computer at level ${level}` }).isVisible());
      }
      assert.equal(startedLines(shipped).length, games, 'a game started before the choice');
      await page.getByRole('button', { name: 'Against the computer at level 3' }).click();
      await waitFor(() => page.evaluate(() => window.sowpits?.game), 'the game against the computer');
      assert.equal(await page.evaluate(() => window.sowpits.game.computer), 3);
      assert.ok(!(await page.isVisible('#choice')));
      assert.ok(await page.isVisible('#terminal'));
      assert.ok(!(await page.isVisible('#play-row')), 'a play link to a game whose second player is the computer');
      assert.ok(await page.isVisible('#watch-row'));
      assert.match(await page.textContent('#sharing-note'), /against the computer at level 3.*watch/i);
      assert.match(page.url(), /\?join=/);
      // Straight from the address, without the choice. The page makes its
      // state once its font has loaded, which on a busy machine comes late.
      const direct = await newPage();
      await direct.goto(`${shipped.address}?computer=2`);
      await waitFor(() => direct.evaluate(() => window.sowpits?.game), 'the game from ?computer=2');
      assert.equal(await direct.evaluate(() => window.sowpits.game.computer), 2);
      assert.ok(!(await direct.isVisible('#choice')));
      await direct.closeAll();
      // Two players here: both links.
      const two = await newPage();
      await openTwoPlayerGame(two, shipped.address);
      await two.waitForSelector('#play-row', { state: 'visible' });
      assert.equal(await two.evaluate(() => window.sowpits.game.computer), null);
      await two.closeAll();
    } finally {
      await page.closeAll();
      await shipped.close();
    }
  });

  async function layout(page) {
    return page.evaluate(() => {
      const box = (selector) => document.querySelector(selector).getBoundingClientRect().toJSON();
      return {
        scrollWidth: document.documentElement.scrollWidth,
        clientWidth: document.documentElement.clientWidth,
        innerHeight: window.innerHeight,
        screen: box('#terminal .xterm-screen'),
        fontSize: window.sowpits.terminal.options.fontSize,
        columns: window.sowpits.terminal.cols,
        rows: window.sowpits.terminal.rows,
        transform: getComputedStyle(document.getElementById('terminal')).transform,
        keys: [...document.querySelectorAll('#keys button')].map((button) => button.getBoundingClientRect().toJSON()),
      };
    });
  }

  test('on a phone held upright: the whole screen across its width, the five keys under it, each acting', async () => {
    const { page, pid } = await openGame(phone(PORTRAIT));
    try {
      const seen = await layout(page);
      assert.ok(seen.scrollWidth <= seen.clientWidth, `the page scrolls sideways: ${JSON.stringify(seen)}`);
      assert.equal(seen.clientWidth, PORTRAIT.width);
      assert.ok(seen.screen.left >= 0 && seen.screen.right <= PORTRAIT.width, JSON.stringify(seen.screen));
      // Scaled by its font, drawn as text at that size, not as a shrunk picture.
      assert.ok(seen.fontSize < 16 && seen.fontSize >= 6, `font size ${seen.fontSize}`);
      assert.equal(seen.transform, 'none');
      assert.ok(seen.screen.width > PORTRAIT.width * 0.9, `the screen takes ${seen.screen.width} of ${PORTRAIT.width}`);
      assert.deepEqual([seen.columns, seen.rows], [80, 25]);
      assert.equal(seen.keys.length, 5);
      for (const key of seen.keys) {
        assert.ok(key.width >= 44 && key.height >= 44, `a key of ${key.width} x ${key.height}`);
        assert.ok(key.top >= seen.screen.bottom && key.right <= PORTRAIT.width);
      }
      // Tapping the screen brings up the keyboard: the terminal's input has the focus.
      await page.locator('#reader').focus();
      await page.tap('#terminal');
      assert.ok(await page.evaluate(() => document.activeElement.classList.contains('xterm-helper-textarea')));
      const key = (name) => page.getByRole('button', { name });
      await page.keyboard.type('Ann');
      await key(/^Enter: /).tap();
      await waitForRow(page, PROMPT_ROW + 1, (text) => text === SECOND_PROMPT, 'Enter tapped');
      await page.tap('#terminal');
      await page.keyboard.type('Bob');
      await key(/^Enter: /).tap();
      await waitForRow(page, BOARD_NAME_ROW, (text) => text.startsWith('  Bob'), 'the board');
      await waitIdle(pid, 'the board');
      const start = arrowColumn(await browserScreen(page));
      await key(/^Left \(4\): move the arrow one pit left$/).tap();
      await waitFor(async () => arrowColumn(await browserScreen(page)) === start - 10, 'the arrow one pit left');
      await key(/^Right \(6\): move the arrow one pit right$/).tap();
      await waitFor(async () => arrowColumn(await browserScreen(page)) === start, 'the arrow back');
      await waitIdle(pid, 'the arrow');
      await key(/^Sow \(5\): sow the selected pit$/).tap();
      await waitForRow(page, PLAYER_2_COUNT_ROW, (text) => text[start - 1] === '0', 'the sown pit empty');
      await waitIdle(pid, 'the sowing');
      await page.waitForSelector('#sharing', { state: 'visible' });
      const pictures = path.join(BUILD, 'web-pictures');
      fs.mkdirSync(pictures, { recursive: true });
      await page.screenshot({ path: path.join(pictures, 'phone.png') });
      await key(/^Esc: leave the game$/).tap();
      await waitForRow(page, 2, (text) => text === 'Bye Bye....', 'the goodbye screen');
    } finally {
      await page.closeAll();
    }
  });

  test('on a phone held sideways: the whole screen in view with the keys beside it; on a desktop, no keys',
    async () => {
      const sideways = await openGame(phone(LANDSCAPE));
      const upright = await openGame(phone(PORTRAIT));
      const desktop = await openGame();
      try {
        const seen = await layout(sideways.page);
        assert.ok(seen.scrollWidth <= seen.clientWidth, `the page scrolls sideways: ${JSON.stringify(seen)}`);
        assert.ok(seen.screen.top >= 0 && seen.screen.bottom <= seen.innerHeight, JSON.stringify(seen.screen));
        assert.ok(seen.screen.right <= LANDSCAPE.width);
        for (const key of seen.keys) {
          assert.ok(key.width >= 44 && key.height >= 44, `a key of ${key.width} x ${key.height}`);
          assert.ok(key.left >= seen.screen.right && key.right <= LANDSCAPE.width && key.bottom <= seen.innerHeight,
            JSON.stringify(key));
        }
        await sideways.page.getByRole('button', { name: /^Enter: / }).tap();
        await waitForRow(sideways.page, PROMPT_ROW + 1, (text) => text === SECOND_PROMPT, 'Enter tapped');
        // Turned either way, each fits as one loaded that way does.
        const loaded = { [LANDSCAPE.width]: seen, [PORTRAIT.width]: await layout(upright.page) };
        for (const [{ page }, viewport] of [[sideways, PORTRAIT], [upright, LANDSCAPE]]) {
          await page.setViewportSize(viewport);
          const fitted = (look) => [look.fontSize, look.screen.width, look.screen.height, look.scrollWidth];
          let turned;
          await waitFor(async () => {
            turned = await layout(page);
            return JSON.stringify(fitted(turned)) === JSON.stringify(fitted(loaded[viewport.width]));
          }, `the screen fitted to the phone turned to ${viewport.width} x ${viewport.height}`,
          { describe: () => `turned ${fitted(turned)}, loaded ${fitted(loaded[viewport.width])}` });
        }
        const onDesktop = await layout(desktop.page);
        assert.equal(onDesktop.fontSize, 16);
        assert.ok(onDesktop.keys.every((key) => key.width === 0), 'keys shown on a desktop');
      } finally {
        await sideways.page.closeAll();
        await upright.page.closeAll();
        await desktop.page.closeAll();
      }
    });
});
