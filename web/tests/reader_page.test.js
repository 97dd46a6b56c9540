// SPDX-License-Identifier: MIT
// The page's screen reader in headless Chromium: its live region read through
// a scripted round (an arrow key, an extra turn, a capture, the round's end,
// the wipe, the goodbye), the whole screen read on demand, and Chromium's
// accessibility tree, in which no other live region speaks.
'use strict';

const assert = require('node:assert/strict');
const { after, before, describe, test } = require('node:test');
const {
  browserMissing, browserScreen, gamePid, launchBrowser, rowText, startServer, waitFor, waitIdle,
} = require('./support');
const { BOARD_NAME_ROW, newDesktopPage, openTwoPlayerGame, waitForRow } = require('./page_support');

const skip = browserMissing();
const { resultRow: RESULT_ROW } = require('../page/layout');

// A whole round from the game's known start, where Bob (player 2) moves
// first with the arrow at his fourth pit: each step's keys, and what the live
// region says once the screen has settled after them (a pattern where only
// part of it matters). Worked out from the sowing rules: his third pit ends
// in his store, his first captures Ann's first.
const ROUND = [
  { keys: '4', says: 'Pit 3, 4 seeds.' },
  { keys: '5', says: 'Bob sowed pit 3, 4 seeds. An extra turn for Bob. Bob to move: pit 3, 0 seeds.' },
  { keys: '6665', says: 'Bob sowed pit 6, 5 seeds. Ann to move: pit 6, 5 seeds.' },
  { keys: '45', says: 'Ann sowed pit 5, 5 seeds. An extra turn for Ann. Ann to move: pit 5, 0 seeds.' },
  { keys: '45', says: /^Ann sowed pit 4, 6 seeds\. Bob to move: pit 4, / },
  { keys: '4445', says: 'Bob sowed pit 1, 5 seeds. Bob captured 5 seeds. Ann to move: pit 1, 6 seeds.' },
  { keys: '665', says: /^Ann sowed pit 3, 7 seeds\. Bob to move: pit 3, / },
  { keys: '5', says: /^Bob sowed pit 3, 2 seeds\. / },
  { keys: '45', says: /^Ann sowed pit 2, 7 seeds\. / },
  { keys: '45', says: /^Bob sowed pit 1, 2 seeds\. / },
  {
    keys: '5',
    says: 'Ann sowed pit 1, 8 seeds. Round over: Bob wins... Stores: Ann 7, Bob 41. Rounds won: Ann 0, Bob 1. ' +
      'Press any key for the next round.',
  },
  {
    keys: '\r',
    says: new RegExp('^A new round\\. Pits counted from the left\\. Ann, top row: store 0 on the left, ' +
      'pits 4, 4, 4, 4, 4, 4\\. Bob, bottom row: store 0 on the right, pits 4, 4, 4, 4, 4, 4\\. Rounds won: Ann 0, Bob 1\\. '),
  },
];

// The live regions of the page's accessibility tree in Chromium, with their text.
async function liveRegions(page) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const text = (node) => (node.role?.value === 'StaticText' ? node.name?.value ?? '' :
    (node.childIds ?? []).map((id) => (byId.has(id) ? text(byId.get(id)) : '')).join(''));
  return nodes.filter((node) => !node.ignored && (node.properties ?? []).some((property) => property.name === 'live'))
    .map((node) => ({
      role: node.role?.value,
      live: node.properties.find((property) => property.name === 'live').value.value,
      text: text(node),
    }));
}

describe('the screen reader in a browser', { skip: skip ? `${skip}: the browser tests are skipped` : false }, () => {
  let browser;
  let server;

  before(async () => {
    browser = await launchBrowser();
    server = await startServer({ graceMs: 60 * 1000, maxGames: 16, maxGamesPerAddress: 16 });
  });

  after(async () => {
    await browser?.close();
    await server?.close();
  });

  const newPage = () => newDesktopPage(browser);

  // Every sentence the live region has held, in turn.
  const logSpoken = (page) => page.evaluate(() => {
    window.spokenLog = [];
    const spoken = document.getElementById('spoken');
    new MutationObserver(() => {
      if (spoken.textContent !== '') window.spokenLog.push(spoken.textContent);
    }).observe(spoken, { childList: true, characterData: true, subtree: true });
  });

  const saysNow = async (page, says, what) => {
    let text;
    await waitFor(async () => {
      text = await page.textContent('#spoken');
      return typeof says === 'string' ? text === says : says.test(text);
    }, what, { describe: () => `it says: ${text}` });
  };

  test('a scripted round in words: the arrow\'s pit, each move, a capture, the extra turns, the round\'s end once, ' +
    'the wipe as a new round, the goodbye; xterm.js\'s own live region silent', async () => {
    const page = await newPage();
    try {
      const number = server.gameCount + 1;
      await openTwoPlayerGame(page, server.address);
      const pid = gamePid(server, number);
      const button = page.getByRole('button', { name: 'Screen reader' });
      await button.click();
      assert.equal(await button.getAttribute('aria-pressed'), 'true');
      assert.equal(await page.locator('.xterm-accessibility').count(), 1, 'xterm.js\'s screen reader mode, for its rows');
      assert.equal(await page.getAttribute('#spoken', 'aria-live'), 'polite');
      await saysNow(page, 'Player 1 Enter name...? Type a name and press Enter.', 'the first prompt');
      // A name is shown as text, never as markup.
      await page.click('#terminal');
      await page.keyboard.type('<b>A</b>');
      await saysNow(page, 'Player 1 Enter name...? Typed so far: <b>A</b>.', 'the name typed so far');
      assert.equal(await page.locator('#spoken b').count(), 0);
      for (let index = 0; index < '<b>A</b>'.length; index++) await page.keyboard.press('Backspace');
      await page.keyboard.type('Ann\rBob\r');
      await waitForRow(page, BOARD_NAME_ROW, (text) => text.startsWith('  Bob'), 'the board');
      await saysNow(page, 'Pits counted from the left. Ann, top row: store 0 on the left, pits 4, 4, 4, 4, 4, 4. ' +
        'Bob, bottom row: store 0 on the right, pits 4, 4, 4, 4, 4, 4. Rounds won: Ann 0, Bob 0. ' +
        'Bob to move: pit 4, 4 seeds.', 'the whole board at the start');
      await logSpoken(page);
      for (const [step, { keys, says }] of ROUND.entries()) {
        // The game takes a key again only after a poll that found none.
        for (const key of keys) {
          await page.keyboard.press(key === '\r' ? 'Enter' : key);
          await waitIdle(pid, `key ${key} of step ${step + 1}`);
        }
        await saysNow(page, says, `step ${step + 1}: ${JSON.stringify(keys)}`);
        if (step === 5) {
          // What Chromium gives a screen reader: the page's polite region
          // with its sentence; xterm.js's own region, which would say what
          // the game drew, not there at all.
          const regions = await liveRegions(page);
          const speaking = regions.filter((region) => region.live !== 'off' && region.text.trim() !== '');
          assert.deepEqual(speaking, [{ role: 'status', live: 'polite', text: ROUND[5].says }], JSON.stringify(regions));
          assert.ok(regions.every((region) => region.live !== 'assertive'), JSON.stringify(regions));
        }
        if (step === 10) {
          // F2 reads the whole screen again, and never reaches the game,
          // which would take it for the key that starts the next round.
          await page.evaluate(() => {
            document.getElementById('spoken').textContent = '';
          });
          await page.keyboard.press('F2');
          await saysNow(page, says.replace('Ann sowed pit 1, 8 seeds. ', ''), 'the result read by F2');
          await waitIdle(pid, 'F2');
          assert.equal(rowText(await browserScreen(page), RESULT_ROW).trim(), 'Bob wins...', 'F2 started the next round');
        }
      }
      const log = await page.evaluate(() => window.spokenLog);
      // Told once, and read once more by F2.
      assert.equal(log.filter((text) => text.includes('Round over')).length, 2, JSON.stringify(log));
      // Nothing but the sentences of the round: no fragment of the screen, no
      // letter of the wipe.
      const sentences = /^(Pit \d|(Ann|Bob) sowed pit \d|Round over: |A new round\. Pits counted)/;
      assert.deepEqual(log.filter((text) => !sentences.test(text)), [], JSON.stringify(log));
      // The button reads the whole board at any time.
      await page.evaluate(() => {
        document.getElementById('spoken').textContent = '';
      });
      await page.getByRole('button', { name: 'Read the screen (F2)' }).click();
      await saysNow(page, /^Pits counted from the left\. .* Rounds won: Ann 0, Bob 1\. [A-Za-z]+ to move: pit 4, 4 seeds\.$/,
        'the board read by the button');
      // Off: no sentence, no screen reader mode, no button; on again: the screen at once.
      await button.click();
      assert.equal(await page.locator('.xterm-accessibility').count(), 0);
      assert.equal(await page.textContent('#spoken'), '');
      assert.ok(!(await page.isVisible('#read-screen')));
      await button.click();
      await saysNow(page, /^Pits counted from the left\. /, 'the screen after turning it on again');
      assert.deepEqual((await liveRegions(page)).filter((region) => region.live === 'assertive'), [],
        'xterm.js\'s live region back once turned on again');
      await page.click('#terminal');
      await page.keyboard.press('Escape');
      await saysNow(page, /^Bye Bye\.\.\.\. .*Thanks for playing Sowpits!$/, 'the goodbye');
    } finally {
      await page.closeAll();
    }
  });

  test('?reader=1 starts with the screen reader on, and the address keeps it', async () => {
    const page = await newPage();
    try {
      await openTwoPlayerGame(page, `${server.address}?reader=1`);
      assert.equal(await page.getAttribute('#reader', 'aria-pressed'), 'true');
      assert.equal(await page.locator('.xterm-accessibility').count(), 1);
      await waitFor(async () => (await page.textContent('#spoken')).startsWith('Player 1 Enter name...?'), 'the prompt');
      await page.waitForSelector('#sharing', { state: 'visible' });
      const address = new URL(page.url());
      assert.equal(address.searchParams.get('reader'), '1');
      assert.ok(address.searchParams.get('join'));
      // The links given out leave it to whoever opens them.
      assert.equal(new URL(await page.textContent('#play-link')).searchParams.get('reader'), null);
    } finally {
      await page.closeAll();
    }
  });
});
