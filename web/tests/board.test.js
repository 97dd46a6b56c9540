// SPDX-License-Identifier: MIT
// Playing by pointing, in headless Chromium: a click or a tap on a pit of
// the mover's row plays it and nothing else does, for a player and never for
// a watcher; and on a phone the board drawn large, its counts and pits big
// enough to read and tap in either orientation.
//
// The game starts at noon: Bob, player 2, moves first, the arrow at his
// fourth pit from the left. Against the computer the game as shipped plays,
// whose first player is drawn.
'use strict';

const assert = require('node:assert/strict');
const { after, before, describe, test } = require('node:test');
const {
  GAME, browserMissing, browserScreen, dump, gamePid, launchBrowser, rowText, sleep, startServer, waitFor, waitIdle,
} = require('./support');
const {
  BOARD_NAME_ROW, FIRST_PROMPT, PROMPT_ROW, newDesktopPage, openTwoPlayerGame, waitForRow,
} = require('./page_support');
const layout = require('../page/layout');

const PORTRAIT = { width: 390, height: 844 };
const LANDSCAPE = { width: 844, height: 390 };
const ANN = 1;
const BOB = 2;
// Long enough for a key the page sent to come back drawn.
const SETTLE_MS = 300;

const skip = browserMissing();
const phone = (viewport) => ({ viewport, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });

// The cell of a hollow's first digit: a pit from the left of its row, or a store.
function pitCell(player, fromLeft) {
  return {
    row: player === ANN ? layout.player1PitRow : layout.player2PitRow,
    column: layout.leftmostPitColumn + 1 + layout.pitSpacing * (fromLeft - 1),
  };
}
function storeCell(player) {
  return { row: layout.storeRow, column: (player === ANN ? layout.player1StoreColumn : layout.player2StoreColumn) + 1 };
}

// A row of six counts as the screen shows them, from the left.
function countsOf(screen, player) {
  const text = rowText(screen, pitCell(player, 1).row);
  return [1, 2, 3, 4, 5, 6].map((fromLeft) => Number(text.slice(pitCell(player, fromLeft).column - 1).match(/^\d+/)?.[0]));
}

// The arrow: its player and the pit it selects from the left, or null.
function arrowOf(screen) {
  for (const [player, row] of [[ANN, layout.arrowAreaTopRow], [BOB, layout.arrowAreaBottomRow]]) {
    const column = [...rowText(screen, row)].findIndex((char) => '\u2191\u2193'.includes(char)) + 1;
    if (column > 0) return { player, fromLeft: (column - layout.leftmostPitColumn - 1) / layout.pitSpacing + 1 };
  }
  return null;
}

describe('pointing at pits', { skip: skip ? `${skip}: the browser tests are skipped` : false }, () => {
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

  const newPage = (options) => newDesktopPage(browser, options);

  // Every key the page sends the server from now on, kept in the page.
  async function spyOnKeys(page) {
    await page.evaluate(() => {
      const { socket } = window.sowpits;
      const send = socket.send.bind(socket);
      window.keysSent = [];
      socket.send = (text) => {
        const keys = JSON.parse(text).keys;
        if (keys !== undefined) window.keysSent.push(keys);
        send(text);
      };
    });
  }
  const keysSent = (page) => page.evaluate(() => window.keysSent.splice(0));

  // A game of Ann and Bob at its board, with its keys spied on.
  async function openBoard(options = {}) {
    const page = await newPage(options);
    const number = server.gameCount + 1;
    await openTwoPlayerGame(page, server.address);
    await page.keyboard.type('Ann\rBob\r');
    await waitForRow(page, BOARD_NAME_ROW, (text) => text.startsWith('  Bob'), 'the board');
    const pid = gamePid(server, number);
    await waitIdle(pid, 'the board');
    await spyOnKeys(page);
    return { page, pid };
  }

  // Where a cell of the text screen is on the page: its middle.
  async function cellPoint(page, { row, column }) {
    const box = await page.locator('#terminal .xterm-screen').boundingBox();
    const [width, height] = [box.width / layout.columns, box.height / layout.rows];
    return { x: box.x + (column - 0.5) * width, y: box.y + (row - 0.5) * height };
  }

  // Points at the cell (a click, or a tap) and checks that no key went out
  // and the screen stayed as it was.
  async function pointsInVain(page, pid, point, what) {
    const before = await browserScreen(page);
    await point();
    await sleep(SETTLE_MS);
    await waitIdle(pid, what);
    assert.deepEqual(await keysSent(page), [], `${what} sent keys`);
    const after = await browserScreen(page);
    assert.deepEqual(after, before, `${what} changed the screen:\n${dump(after)}`);
  }

  async function waitForScreen(page, holds, what) {
    let screen;
    await waitFor(async () => holds(screen = await browserScreen(page)), what, { describe: () => dump(screen) });
    return screen;
  }

  test('a click plays a pit of the mover\'s row, a double click once; the other row, a store, an empty pit do nothing; ' +
    'the pointer shows which',
    async () => {
      const { page, pid } = await openBoard();
      try {
        const at = (cell) => cellPoint(page, cell);
        const cursor = async (cell) => {
          const point = await at(cell);
          await page.mouse.move(point.x, point.y);
          return page.evaluate(([x, y]) => getComputedStyle(document.elementFromPoint(x, y)).cursor, [point.x, point.y]);
        };
        assert.equal(await cursor(pitCell(BOB, 2)), 'pointer', 'the pointer on a pit Bob may play');
        for (const [cell, what] of [[pitCell(ANN, 2), 'Ann\'s pit'], [storeCell(BOB), 'Bob\'s store']]) {
          assert.notEqual(await cursor(cell), 'pointer', `the pointer on ${what}`);
          const point = await at(cell);
          await pointsInVain(page, pid, () => page.mouse.click(point.x, point.y), `a click on ${what}`);
        }
        // Bob's second pit: two pits left of the arrow, then sown; its four
        // seeds go to his pits 3 to 6, and Ann is to move.
        const second = await at(pitCell(BOB, 2));
        await page.mouse.click(second.x, second.y);
        let screen = await waitForScreen(page, (shown) => arrowOf(shown)?.player === ANN, 'Bob\'s move by a click');
        assert.deepEqual(countsOf(screen, BOB), [4, 0, 5, 5, 5, 5], dump(screen));
        assert.deepEqual(countsOf(screen, ANN), [4, 4, 4, 4, 4, 4], dump(screen));
        assert.deepEqual(arrowOf(screen), { player: ANN, fromLeft: 2 });
        await waitIdle(pid, 'Bob\'s move');
        assert.deepEqual(await keysSent(page), ['4', '4', '5']);
        // Now Bob's row is the other one.
        assert.notEqual(await cursor(pitCell(BOB, 1)), 'pointer', 'the pointer on Bob\'s pit at Ann\'s move');
        const bobs = await at(pitCell(BOB, 1));
        await pointsInVain(page, pid, () => page.mouse.click(bobs.x, bobs.y), 'a click on Bob\'s pit at Ann\'s move');
        // A double click on Ann's pit under the arrow sows it once, not
        // again for Bob, whose arrow then stands in the same column.
        const under = await at(pitCell(ANN, 2));
        await page.mouse.dblclick(under.x, under.y);
        screen = await waitForScreen(page, (shown) => arrowOf(shown)?.player === BOB, 'Ann\'s move by a double click');
        await waitIdle(pid, 'Ann\'s move');
        screen = await browserScreen(page);
        assert.deepEqual(countsOf(screen, ANN), [5, 0, 4, 4, 4, 4], dump(screen));
        assert.deepEqual(countsOf(screen, BOB), [5, 1, 5, 5, 5, 5], dump(screen));
        assert.deepEqual(await keysSent(page), ['5']);
        // Bob's rightmost pit, four pits to the right: his store, then Ann's row.
        assert.equal(await cursor(pitCell(BOB, 6)), 'pointer');
        const rightmost = await at(pitCell(BOB, 6));
        await page.mouse.click(rightmost.x, rightmost.y);
        screen = await waitForScreen(page, (shown) => arrowOf(shown)?.player === ANN, 'Bob\'s second move by a click');
        assert.deepEqual(countsOf(screen, BOB), [5, 1, 5, 5, 5, 0], dump(screen));
        assert.deepEqual(countsOf(screen, ANN), [5, 0, 5, 5, 5, 5], dump(screen));
        assert.deepEqual(arrowOf(screen), { player: ANN, fromLeft: 6 });
        await waitIdle(pid, 'Bob\'s second move');
        assert.deepEqual(await keysSent(page), ['6', '6', '6', '6', '5']);
        // Ann's emptied pit.
        assert.notEqual(await cursor(pitCell(ANN, 2)), 'pointer', 'the pointer on an empty pit');
        const empty = await at(pitCell(ANN, 2));
        await pointsInVain(page, pid, () => page.mouse.click(empty.x, empty.y), 'a click on an empty pit');
      } finally {
        await page.closeAll();
      }
    });

  // The game as shipped, whose first player is drawn: the computer's
  // turns come after Ann's. Each of its turns is tried with clicks on all
  // of its pits, in the same task of the page as a look at its arrow.
  test('against the computer: the player\'s pits played by a click, none of its own while it moves', async (t) => {
    const shipped = await startServer({ game: GAME, graceMs: 0 });
    const page = await newPage();
    try {
      const config = await (await fetch(new URL('config.json', shipped.address))).json();
      if (!config.computer) {
        t.skip('the game in this build offers no computer opponent (no --computer)');
        return;
      }
      await page.goto(`${shipped.address}?computer=1`);
      await waitForRow(page, 5, (text) => text.startsWith(' Player 1 Enter name'), 'the name prompt');
      await page.keyboard.type('Ann\r');
      await waitForRow(page, BOARD_NAME_ROW, (text) => text.startsWith('  Computer'), 'the board');
      await spyOnKeys(page);
      const cells = [1, 2, 3, 4, 5, 6].map((fromLeft) => pitCell(BOB, fromLeft));
      const clickItsPits = () => page.evaluate(([pits, columns, rows, headRow]) => {
        const buffer = window.sowpits.terminal.buffer.active;
        const moving = buffer.getLine(buffer.viewportY + headRow - 1).translateToString(true).includes('\u2193');
        const box = document.querySelector('#terminal .xterm-screen').getBoundingClientRect();
        for (const { row, column } of pits) {
          const [x, y] = [box.left + (column - 0.5) * box.width / columns, box.top + (row - 0.5) * box.height / rows];
          document.elementFromPoint(x, y).dispatchEvent(new MouseEvent('click', { bubbles: true, clientX: x, clientY: y }));
        }
        return { moving, keys: window.keysSent.splice(0) };
      }, [cells, layout.columns, layout.rows, layout.arrowAreaBottomRow]);
      let caught = 0;
      for (let turn = 0; turn < 10 && caught === 0; turn++) {
        let screen = await waitForScreen(page, (shown) => arrowOf(shown)?.player === ANN ||
          rowText(shown, layout.resultRow) !== '', 'Ann\'s turn');
        if (rowText(screen, layout.resultRow) !== '') break;
        const fromLeft = countsOf(screen, ANN).findIndex((count) => count > 0) + 1;
        const point = await cellPoint(page, pitCell(ANN, fromLeft));
        await page.mouse.click(point.x, point.y);
        screen = await waitForScreen(page, (shown) => countsOf(shown, ANN)[fromLeft - 1] === 0, 'Ann\'s move by a click');
        assert.equal((await keysSent(page)).at(-1), '5');
        // The computer's arrow once her move is drawn, unless she moves again.
        const deadline = Date.now() + 1000;
        while (Date.now() < deadline && arrowOf(await browserScreen(page))?.player !== BOB) await sleep(10);
        for (let tries = 0; tries < 200; tries++) {
          const { moving, keys } = await clickItsPits();
          assert.deepEqual(keys, [], `clicks on the computer's pits sent keys${moving ? ' while it moved' : ''}`);
          if (!moving) break;
          caught += 1;
          await sleep(20);
        }
      }
      assert.ok(caught > 0, 'no click came while the computer moved');
    } finally {
      await page.closeAll();
      await shipped.close();
    }
  });

  // The large board's elements as laid out: the pit buttons by row, their
  // boxes and counts' sizes, and where the text screen is.
  async function boardLayout(page) {
    return page.evaluate(() => {
      const box = (node) => node.getBoundingClientRect().toJSON();
      const pits = (player) => [...document.querySelectorAll(`#board .pits-${player} .pit`)].map((button) => ({
        box: box(button), fontSize: parseFloat(getComputedStyle(button).fontSize), text: button.textContent,
        label: button.getAttribute('aria-label'), disabled: button.getAttribute('aria-disabled'),
      }));
      return {
        shown: !document.getElementById('board').hidden, board: box(document.getElementById('board')),
        screen: box(document.querySelector('#terminal .xterm-screen')), pits: { 1: pits(1), 2: pits(2) },
        status: document.querySelector('#board .status').textContent, innerWidth: window.innerWidth,
        innerHeight: window.innerHeight, scrollWidth: document.documentElement.scrollWidth,
      };
    });
  }

  // Counts of 24 CSS pixels and more, pits of 44 x 44 and more, all in view
  // and none over another.
  function assertSizes(seen, what) {
    const all = JSON.stringify(seen);
    assert.ok(seen.shown, `${what}: no large board: ${all}`);
    assert.ok(seen.scrollWidth <= seen.innerWidth, `${what}: the page scrolls sideways: ${all}`);
    assert.ok(seen.screen.right <= 0, `${what}: the text screen is in view beside the large board: ${all}`);
    const boxes = [...seen.pits[1], ...seen.pits[2]];
    assert.equal(boxes.length, 12, what);
    for (const { box, fontSize } of boxes) {
      assert.ok(fontSize >= 24, `${what}: a count of ${fontSize} px`);
      assert.ok(box.width >= 44 && box.height >= 44, `${what}: a pit of ${box.width} x ${box.height}`);
      assert.ok(box.left >= 0 && box.right <= seen.innerWidth && box.top >= 0 && box.bottom <= seen.innerHeight,
        `${what}: a pit out of view: ${JSON.stringify(box)} in ${seen.innerWidth} x ${seen.innerHeight}`);
    }
    for (const [index, { box }] of boxes.entries()) {
      for (const { box: other } of boxes.slice(index + 1)) {
        const apart = box.right <= other.left || other.right <= box.left || box.bottom <= other.top || other.bottom <= box.top;
        assert.ok(apart, `${what}: pits overlap: ${JSON.stringify([box, other])}`);
      }
    }
  }

  // Taps on pits that may not be played are forced: a thumb is not held
  // back by aria-disabled, as playwright would be.
  const pitButton = (page, player, fromLeft) => page.locator(`#board .pits-${player} .pit`).nth(fromLeft - 1);

  test('on a phone: the board drawn large, fitted again when turned, its pits played by a tap, the text screen a tap away',
    async () => {
      const page = await newPage(phone(PORTRAIT));
      const number = server.gameCount + 1;
      try {
        await openTwoPlayerGame(page, server.address);
        // At the name prompts the text screen, whose tap brings up the keyboard.
        assert.ok(!(await boardLayout(page)).shown, 'a large board at the name prompt');
        await page.tap('#terminal');
        assert.ok(await page.evaluate(() => document.activeElement.classList.contains('xterm-helper-textarea')));
        await page.keyboard.type('Ann\rBob\r');
        await waitForRow(page, BOARD_NAME_ROW, (text) => text.startsWith('  Bob'), 'the board');
        const pid = gamePid(server, number);
        await waitIdle(pid, 'the board');
        await spyOnKeys(page);
        let seen;
        await waitFor(async () => (seen = await boardLayout(page)).shown, 'the large board',
          { describe: () => JSON.stringify(seen) });
        assertSizes(seen, 'upright');
        assert.deepEqual(seen.pits[BOB].map(({ text }) => text), ['4', '4', '4', '4', '4', '4']);
        assert.equal(seen.pits[BOB][3].label, 'pit 4, 4 seeds');
        assert.deepEqual(seen.pits[ANN].map(({ disabled }) => disabled), Array(6).fill('true'));
        assert.deepEqual(seen.pits[BOB].map(({ disabled }) => disabled), Array(6).fill('false'));
        assert.equal(seen.status, 'Bob to move');
        assert.equal(await page.getByRole('button', { name: /^pit [1-6], \d+ seeds?$/ }).count(), 12,
          'the pits by their names');
        await pointsInVain(page, pid, () => pitButton(page, ANN, 3).tap({ force: true }), 'a tap on Ann\'s pit at Bob\'s move');
        await pitButton(page, BOB, 2).tap();
        let screen = await waitForScreen(page, (shown) => arrowOf(shown)?.player === ANN, 'Bob\'s move by a tap');
        assert.deepEqual(countsOf(screen, BOB), [4, 0, 5, 5, 5, 5], dump(screen));
        await waitIdle(pid, 'Bob\'s move');
        assert.deepEqual(await keysSent(page), ['4', '4', '5']);
        await waitFor(async () => (seen = await boardLayout(page)).status === 'Ann to move', 'the board after the move',
          { describe: () => JSON.stringify(seen) });
        assert.deepEqual(seen.pits[BOB].map(({ text }) => text), ['4', '0', '5', '5', '5', '5']);
        assert.equal(seen.pits[BOB][1].label, 'pit 2, 0 seeds');
        // Turned sideways, then upright again: fitted each time.
        await page.setViewportSize(LANDSCAPE);
        await waitFor(async () => (seen = await boardLayout(page)).innerWidth === LANDSCAPE.width && seen.shown,
          'the phone turned sideways', { describe: () => JSON.stringify(seen) });
        assertSizes(seen, 'sideways');
        await pointsInVain(page, pid, () => pitButton(page, BOB, 1).tap({ force: true }), 'a tap on Bob\'s pit at Ann\'s move');
        // Ann's pit under the arrow pressed twice at once, as a double tap
        // does: sown once, not again for Bob, whose arrow then stands there.
        await pitButton(page, ANN, 2).evaluate((button) => {
          button.click();
          button.click();
        });
        screen = await waitForScreen(page, (shown) => arrowOf(shown)?.player === BOB, 'Ann\'s move by a double tap');
        await waitIdle(pid, 'Ann\'s move');
        screen = await browserScreen(page);
        assert.deepEqual(countsOf(screen, ANN), [5, 0, 4, 4, 4, 4], dump(screen));
        assert.deepEqual(countsOf(screen, BOB), [5, 1, 5, 5, 5, 5], dump(screen));
        assert.deepEqual(await keysSent(page), ['5']);
        await pitButton(page, BOB, 6).tap();
        screen = await waitForScreen(page, (shown) => arrowOf(shown)?.player === ANN, 'Bob\'s second move by a tap');
        assert.deepEqual(countsOf(screen, BOB), [5, 1, 5, 5, 5, 0], dump(screen));
        await waitIdle(pid, 'Bob\'s second move');
        assert.deepEqual(await keysSent(page), ['6', '6', '6', '6', '5']);
        await pointsInVain(page, pid, () => pitButton(page, ANN, 2).tap({ force: true }), 'a tap on an empty pit');
        await page.setViewportSize(PORTRAIT);
        await waitFor(async () => (seen = await boardLayout(page)).innerWidth === PORTRAIT.width && seen.shown,
          'the phone upright again', { describe: () => JSON.stringify(seen) });
        assertSizes(seen, 'upright again');
        // The text screen, and back.
        const toggle = page.getByRole('button', { name: 'Text screen' });
        await toggle.tap();
        seen = await boardLayout(page);
        assert.ok(!seen.shown && seen.screen.left >= 0 && seen.screen.right <= PORTRAIT.width, JSON.stringify(seen));
        assert.equal(await toggle.getAttribute('aria-pressed'), 'true');
        await toggle.tap();
        assert.ok((await boardLayout(page)).shown);
      } finally {
        await page.closeAll();
      }
    });

  // The coach's rows of the text screen, on the large board: its words, and
  // a button for its hint key, tapped as a thumb would.
  test('on a phone, a coached game: the coach\'s words and its hint button on the large board', async (t) => {
    const shipped = await startServer({ game: GAME, graceMs: 60 * 1000 });
    const config = await (await fetch(new URL('config.json', shipped.address))).json();
    if (!config.coach) {
      await shipped.close();
      t.skip('the game in this build offers no coach (no --coach)');
      return;
    }
    const page = await newPage(phone(PORTRAIT));
    const coach = page.locator('#board .coach');
    const hint = page.getByRole('button', { name: 'Hint' });
    try {
      await page.goto(shipped.address);
      await page.waitForSelector('#choice', { state: 'visible' });
      await page.getByRole('checkbox', { name: /Coach/ }).check();
      await page.getByRole('button', { name: 'Two players here' }).tap();
      await waitForRow(page, PROMPT_ROW, (text) => text === FIRST_PROMPT, 'the first name prompt', 20000);
      await page.tap('#terminal');
      await page.keyboard.type('Ann\rBob\r');
      await hint.waitFor({ state: 'visible', timeout: 20000 });
      assert.ok(await coach.isHidden(), 'the coach\'s words before any move');
      const size = await hint.boundingBox();
      assert.ok(size.width >= 44 && size.height >= 44, `a hint button of ${size.width} x ${size.height}`);
      // The start is in the book: its best pit is known at once, worth +10.
      await hint.tap();
      await waitFor(async () => (await coach.textContent()) === 'Coach: the arrow is on a best pit (+10).', 'the hint',
        { timeout: 10000, describe: () => coach.textContent() });
      await page.locator('#board .pit.selected').tap();
      await waitFor(async () => (await coach.textContent()) === 'Coach: that move kept the best value (+10).',
        'the words on the move', { timeout: 20000, describe: () => coach.textContent() });
    } finally {
      await page.closeAll();
      await shipped.close();
    }
  });

  test('a watcher\'s clicks and taps play nothing', async () => {
    const { page, pid } = await openBoard();
    const links = await page.evaluate(() => document.getElementById('watch-link').textContent);
    const watchers = [await newPage(phone(PORTRAIT)), await newPage()];
    try {
      for (const watcher of watchers) {
        await watcher.goto(links);
        await waitForRow(watcher, BOARD_NAME_ROW, (text) => text.startsWith('  Bob'), 'the board, watched');
        await spyOnKeys(watcher);
      }
      const [onPhone, onDesktop] = watchers;
      await waitFor(async () => (await boardLayout(onPhone)).shown, 'the watcher\'s large board');
      assert.deepEqual((await boardLayout(onPhone)).pits[BOB].map(({ disabled }) => disabled), Array(6).fill('true'));
      await pointsInVain(onPhone, pid, () => pitButton(onPhone, BOB, 2).tap({ force: true }), 'a watcher\'s tap on Bob\'s pit');
      const point = await cellPoint(onDesktop, pitCell(BOB, 2));
      await onDesktop.mouse.move(point.x, point.y);
      assert.notEqual(await onDesktop.evaluate(([x, y]) => getComputedStyle(document.elementFromPoint(x, y)).cursor,
        [point.x, point.y]), 'pointer', 'the pointer on a pit for a watcher');
      await pointsInVain(onDesktop, pid, () => onDesktop.mouse.click(point.x, point.y), 'a watcher\'s click on Bob\'s pit');
      assert.deepEqual(await browserScreen(page), await browserScreen(onDesktop));
      assert.deepEqual(await keysSent(page), [], 'the player\'s page sent keys');
    } finally {
      await page.closeAll();
      for (const watcher of watchers) await watcher.closeAll();
    }
  });
});
