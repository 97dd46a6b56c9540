// SPDX-License-Identifier: MIT
// The game played in headless Chromium through the page: its screens equal
// tmux's for the same keys, it ends as it should, and it takes a long paste
// and the keypad's digits.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, describe, test } = require('node:test');
const { PC_COLOURS } = require('../page/colours');
const {
  BUILD, GAME_BLUE, TmuxGame, browserMissing, browserScreen, differences, dump, gamePid, launchBrowser, processEnded,
  rowText, startServer, waitFor, waitIdle,
} = require('./support');
const {
  BOARD_NAME_ROW, FIRST_PROMPT, PROMPT_ROW, SECOND_PROMPT, cursorOf, openTwoPlayerGame, waitForRow,
} = require('./page_support');
// Player 2, who moves first at noon, has the arrow's head on row 15 and its
// pits' counts on row 16.
const ARROW_HEAD_ROW = 15;
const PLAYER_2_COUNT_ROW = 16;
const ARROW_HEADS = '\u2191\u2193';

const skip = browserMissing();

describe('in a browser', { skip: skip ? `${skip}: the browser tests are skipped` : false }, () => {
  let browser;
  let server;

  before(async () => {
    browser = await launchBrowser();
    server = await startServer();
  });

  after(async () => {
    await browser?.close();
    await server?.close();
  });

  // A new page with its game at the first name prompt.
  async function openGame({ viewport = { width: 1000, height: 700 } } = {}) {
    const page = await browser.newPage({ viewport });
    const requests = [];
    page.on('request', (request) => requests.push(request.url()));
    const number = server.gameCount + 1;
    await openTwoPlayerGame(page, server.address);
    const pid = gamePid(server, number);
    assert.ok(pid, `no log line for the start of game ${number}: ${server.lines}`);
    return { page, pid, number, requests };
  }

  function arrowColumn(screen) {
    const found = [...rowText(screen, ARROW_HEAD_ROW)].findIndex((char) => ARROW_HEADS.includes(char));
    return found < 0 ? null : found + 1;
  }

  test('screens equal those in tmux cell for cell, colours included', async () => {
    const tmux = await TmuxGame.start();
    const { page, pid } = await openGame();
    try {
      const tmuxPid = await tmux.pid();
      let last = {};
      // skipRow: a row (from 1) left out of the comparison.
      const compare = async (what, { skipRow = 0, timeout = 5000 } = {}) => {
        await waitFor(async () => {
          const [inTmux, inBrowser] = [await tmux.screen(), await browserScreen(page)];
          const kept = (screen) => screen.map((row, index) => (index + 1 === skipRow ? [] : row));
          last = { inTmux, inBrowser, found: differences(kept(inTmux), kept(inBrowser)) };
          return last.found.length === 0;
        }, `the same screen after ${what}`, {
          timeout,
          describe: () => `${last.found.join('\n')}\ntmux:\n${dump(last.inTmux)}\nbrowser:\n${dump(last.inBrowser)}`,
        });
      };
      // Sends a key to both, waits until each has changed its screen and
      // gone back to waiting for keys, then compares.
      const step = async (what, toBrowser, toTmux) => {
        const [tmuxBefore, browserBefore] = [JSON.stringify(await tmux.screen()), JSON.stringify(await browserScreen(page))];
        await toBrowser();
        await toTmux();
        await waitFor(async () => JSON.stringify(await tmux.screen()) !== tmuxBefore, `tmux to show ${what}`);
        await waitFor(async () => JSON.stringify(await browserScreen(page)) !== browserBefore, `the browser to show ${what}`);
        await waitIdle(tmuxPid, what);
        await waitIdle(pid, what);
        await compare(what);
      };
      const typed = (text) => step(`typing ${JSON.stringify(text)}`, () => page.keyboard.type(text), () => tmux.type(text));
      const pressed = (key, tmuxKey = key) => step(key, () => page.keyboard.press(key), () => tmux.send(tmuxKey));

      await waitFor(async () => rowText(await tmux.screen(), PROMPT_ROW) === FIRST_PROMPT, 'the first prompt in tmux');
      await waitIdle(tmuxPid, 'the start');
      await waitIdle(pid, 'the start');
      await compare('the start: the title and the first prompt');
      await typed('Ann');
      await pressed('Enter');
      await typed('Bob');
      await pressed('Enter');
      const board = await browserScreen(page);
      assert.match(rowText(board, BOARD_NAME_ROW), /^ {2}Bob {64}Score {2}0$/, dump(board));
      const start = arrowColumn(board);
      for (const key of ['4', '4', '6']) await pressed(key);
      assert.equal(arrowColumn(await browserScreen(page)), start - 10, 'the arrow has moved one pit left');
      await pressed('5');
      assert.equal(rowText(await browserScreen(page), PLAYER_2_COUNT_ROW)[start - 11], '0', 'the pit was sown');

      // The goodbye screen stands for a second before the game ends.
      await page.keyboard.press('Escape');
      await tmux.send('Escape');
      await waitForRow(page, 2, (text) => text === 'Bye Bye....', 'the goodbye screen', 900);
      await waitFor(async () => rowText(await tmux.screen(), 2) === 'Bye Bye....', 'the goodbye screen in tmux',
        { timeout: 900 });
      await compare('Esc: the goodbye screen', { timeout: 900 });
      // After the end, tmux's shell writes its prompt marker where the game
      // left the cursor; the page's cursor stands there.
      const status = await tmux.command({ ended: true });
      assert.equal(status.status, 0);
      await waitFor(() => page.evaluate(() => window.sowpits.closed), 'the page to see the end');
      const ended = await tmux.screen();
      const markerRow = ended.findIndex((_, index) => rowText(ended, index + 1).startsWith('PROMPT>')) + 1;
      assert.ok(markerRow > 8, `the shell's marker is on row ${markerRow}`);
      await compare('the end of the game', { skipRow: markerRow });
      assert.equal(rowText(last.inBrowser, markerRow), '');
      assert.deepEqual(await cursorOf(page), [markerRow, 1]);
    } finally {
      await page.close();
      await tmux.close();
    }
  });

  test('Esc ends the game: the goodbye screen, the notice below, no process left', async () => {
    const { page, pid, number } = await openGame();
    await page.keyboard.type('Ann\rBob\r');
    await waitForRow(page, BOARD_NAME_ROW, (text) => text.startsWith('  Bob'), 'the board');
    await page.keyboard.press('Escape');
    await waitForRow(page, 2, (text) => text === 'Bye Bye....', 'the goodbye screen');
    await waitFor(() => page.evaluate(() => window.sowpits.closed), 'the page to see the end');
    assert.deepEqual(await page.evaluate(() => window.sowpits.ended), { status: 0, signal: null });
    assert.equal(await page.textContent('#notice'), 'The game has ended. Reload the page to start a new one.');
    // The last screen stays as it was, the cursor under its last line.
    const screen = await browserScreen(page);
    assert.equal(rowText(screen, 2), 'Bye Bye....', dump(screen));
    assert.equal(rowText(screen, 8), 'Thanks for playing Sowpits!', dump(screen));
    assert.deepEqual(await cursorOf(page), [9, 1]);
    await waitFor(() => processEnded(pid), 'the game process to be gone');
    await waitFor(() => server.lines.includes(`game ${number} ended with exit status 0`), 'the log line of the end');
    await page.close();
  });

  // This server gives a game no grace time once its last player has gone.
  test('closing the page hangs up its game at once, and no other', async () => {
    const first = await openGame();
    const second = await openGame();
    await first.page.close();
    await waitFor(() => processEnded(first.pid), 'the first game to end after its page closed');
    await waitFor(() => server.lines.some((line) => line.startsWith(`game ${first.number} ended `)), 'the end logged');
    assert.ok(!processEnded(second.pid), 'the other game lives on');
    await second.page.close();
    await waitFor(() => processEnded(second.pid), 'the second game to end after its page closed');
  });

  test('a paste of 100,000 characters reaches the game whole', async () => {
    const { page, pid } = await openGame();
    await page.keyboard.type('Ann\r');
    await waitForRow(page, PROMPT_ROW + 1, (text) => text === SECOND_PROMPT, 'the second prompt');
    await waitIdle(pid, 'the second prompt');
    const pasted = '0123456789abcdefghijklmnopqrstuvwxyz'.repeat(3000).slice(0, 100000);
    const readBefore = readBytes(pid);
    await page.evaluate((text) => {
      const data = new DataTransfer();
      data.setData('text/plain', text);
      document.querySelector('.xterm-helper-textarea')
        .dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    }, pasted);
    await page.keyboard.press('Enter');
    await waitForRow(page, 8, (text) => text.startsWith('  Ann'), 'the board after the paste', 30000);
    await waitIdle(pid, 'the board');
    // Every byte was read by the game, though it keeps the first 255: 80 a row
    // from row 19 on.
    assert.equal(readBytes(pid) - readBefore, pasted.length + 1, 'bytes the game read: the paste and Enter');
    const screen = await browserScreen(page);
    const name = [19, 20, 21, 22].map((row) => rowText(screen, row).padEnd(80)).join('').trimEnd();
    assert.equal(name, pasted.slice(0, 255), dump(screen));
    await page.close();
  });

  test('the keypad\'s 4, 5 and 6 with Num Lock on move the arrow and sow', async () => {
    const { page, pid } = await openGame();
    await page.keyboard.type('Ann\rBob\r');
    await waitForRow(page, BOARD_NAME_ROW, (text) => text.startsWith('  Bob'), 'the board');
    await waitIdle(pid, 'the board');
    const cdp = await page.context().newCDPSession(page);
    // What Chromium sends for a keypad digit with Num Lock on.
    const keypad = async (digit) => {
      const key = { key: digit, code: `Numpad${digit}`, windowsVirtualKeyCode: 96 + Number(digit), location: 3 };
      await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', text: digit, unmodifiedText: digit, ...key });
      await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
      await waitIdle(pid, `keypad ${digit}`);
    };
    const start = arrowColumn(await browserScreen(page));
    await keypad('4');
    await waitFor(async () => arrowColumn(await browserScreen(page)) === start - 10, 'the arrow one pit left');
    await keypad('6');
    await waitFor(async () => arrowColumn(await browserScreen(page)) === start, 'the arrow back');
    await keypad('5');
    await waitForRow(page, PLAYER_2_COUNT_ROW, (text) => text[start - 1] === '0', 'the sown pit empty');
    await page.close();
  });

  test('the page: 80 x 25 cells at any window size, the PC\'s colours, its own font, nothing from elsewhere', async () => {
    const blue = PC_COLOURS.find((colour) => colour.name === 'blue').palette256;
    const grey = PC_COLOURS.find((colour) => colour.name === 'light grey').palette256;
    for (const viewport of [{ width: 500, height: 300 }, { width: 1920, height: 1080 }]) {
      const { page, requests } = await openGame({ viewport });
      const shown = await page.evaluate(([blueEntry, greyEntry]) => {
        const { terminal } = window.sowpits;
        const colour = (selector) => {
          const element = document.querySelector(selector);
          return element && getComputedStyle(element)[selector.includes('bg') ? 'backgroundColor' : 'color'];
        };
        return {
          columns: terminal.cols,
          rows: terminal.rows,
          rowElements: document.querySelectorAll('.xterm-rows > div').length,
          font: document.fonts.check('16px "DejaVu Sans Mono"', '\u2191\u2193\u2551') &&
            [...document.fonts].some((face) => face.family.includes('DejaVu Sans Mono') && face.status === 'loaded'),
          blue: colour(`.xterm-rows .xterm-bg-${blueEntry}`),
          grey: colour(`.xterm-rows .xterm-fg-${greyEntry}`),
        };
      }, [blue, grey]);
      assert.deepEqual(shown, {
        columns: 80, rows: 25, rowElements: 25, font: true, blue: 'rgb(0, 0, 170)', grey: 'rgb(170, 170, 170)',
      }, `at ${viewport.width} x ${viewport.height}`);
      const origin = new URL(server.address).origin;
      assert.deepEqual(requests.filter((url) => new URL(url).origin !== origin), []);
      assert.ok(requests.some((url) => url.endsWith('/DejaVuSansMono.ttf')), `the font was loaded: ${requests}`);
      await page.close();
    }
  });

  test('the palette: the PC\'s colours at their ANSI and 256-colour entries, xterm\'s own everywhere else', async () => {
    const { page } = await openGame();
    try {
      // How the terminal's renderer paints each of the 256 entries.
      const painted = await page.evaluate(() => {
        const probe = document.createElement('span');
        document.querySelector('.xterm-rows').appendChild(probe);
        const colours = [];
        for (let entry = 0; entry < 256; entry++) {
          probe.className = `xterm-fg-${entry}`;
          colours.push(getComputedStyle(probe).color);
        }
        probe.remove();
        return colours;
      });
      const expected = xtermPalette();
      for (const colour of PC_COLOURS) {
        expected[colour.ansi] = colour.rgb;
        expected[colour.palette256] = colour.rgb;
      }
      assert.deepEqual(painted, expected.map(rgbText));
    } finally {
      await page.close();
    }
  });

  test('pictures of the board: in the browser and in tmux', async () => {
    const pictures = path.join(BUILD, 'web-pictures');
    fs.mkdirSync(pictures, { recursive: true });
    const tmux = await TmuxGame.start();
    const { page, pid } = await openGame();
    try {
      await page.keyboard.type('Ann\rBob\r');
      await tmux.type('Ann');
      await tmux.send('Enter');
      await tmux.type('Bob');
      await tmux.send('Enter');
      await waitForRow(page, BOARD_NAME_ROW, (text) => text.startsWith('  Bob'), 'the board');
      await waitIdle(pid, 'the board');
      await waitFor(async () => rowText(await tmux.screen(), BOARD_NAME_ROW).startsWith('  Bob'), 'the board in tmux');
      await waitIdle(await tmux.pid(), 'the board');
      const inTmux = await tmux.screen();
      assert.deepEqual(differences(inTmux, await browserScreen(page)), []);
      await page.locator('#terminal').screenshot({ path: path.join(pictures, 'browser.png') });
      const drawn = await browser.newPage({ viewport: { width: 1000, height: 700 } });
      await drawn.setContent(cellsAsHtml(inTmux));
      await drawn.locator('pre').screenshot({ path: path.join(pictures, 'tmux.png') });
      await drawn.close();
      assert.ok(fs.statSync(path.join(pictures, 'browser.png')).size > 1000);
    } finally {
      await page.close();
      await tmux.close();
    }
  });
});

// Bytes the process has read, from /proc/PID/io.
function readBytes(pid) {
  return Number(fs.readFileSync(`/proc/${pid}/io`, 'utf8').match(/^rchar: (\d+)$/m)[1]);
}

// xterm's 256 colours as [r, g, b]: the 16 ANSI ones left out (undefined),
// then the 6 x 6 x 6 cube and the grey ramp.
function xtermPalette() {
  const levels = [0, 95, 135, 175, 215, 255];
  const palette = new Array(16).fill(undefined);
  for (let entry = 0; entry < 216; entry++) {
    palette.push([levels[Math.floor(entry / 36)], levels[Math.floor(entry / 6) % 6], levels[entry % 6]]);
  }
  for (let step = 0; step < 24; step++) palette.push([8 + 10 * step, 8 + 10 * step, 8 + 10 * step]);
  return palette;
}

// "rgb(r, g, b)" as getComputedStyle gives it, from [r, g, b] or "#rrggbb".
function rgbText(colour) {
  const [r, g, b] = typeof colour === 'string' ? [1, 3, 5].map((at) => parseInt(colour.slice(at, at + 2), 16)) : colour;
  return `rgb(${r}, ${g}, ${b})`;
}

// tmux's cells drawn as a page, in the PC's colours and the page's font (from
// the file, so that this page loads nothing); the cells tmux leaves out are
// erased ones, which the game erases on blue. The game paints nothing but
// the PC's colours.
function cellsAsHtml(screen) {
  const palette = new Map(PC_COLOURS.flatMap((colour) => [[colour.ansi, colour.rgb], [colour.palette256, colour.rgb]]));
  const rgb = (entry, fallback) => {
    if (!palette.has(entry ?? fallback)) throw new Error(`tmux shows colour ${JSON.stringify(entry)}, not one of the PC's`);
    return palette.get(entry ?? fallback);
  };
  const lightGrey = PC_COLOURS.find((colour) => colour.name === 'light grey').ansi;
  const black = PC_COLOURS.find((colour) => colour.name === 'black').ansi;
  const font = fs.readFileSync(require.resolve('dejavu-fonts-ttf/ttf/DejaVuSansMono.ttf')).toString('base64');
  const escape = (char) => ({ '<': '&lt;', '>': '&gt;', '&': '&amp;' })[char] || char;
  const rows = screen.map((row) => row.map((cell) => {
    const [char, fg, bg] = cell || [' ', null, GAME_BLUE];
    return `<span style="color:${rgb(fg, lightGrey)};background:${rgb(bg, black)}">${escape(char)}</span>`;
  }).join('')).join('\n');
  return `<!doctype html><meta charset="utf-8"><style>
    @font-face { font-family: "DejaVu Sans Mono"; src: url(data:font/ttf;base64,${font}); }
    body { margin: 0; background: #202020; }
    pre { display: inline-block; margin: 0; padding: 8px; background: #000; font: 16px/19px "DejaVu Sans Mono"; }
    </style><pre>${rows}</pre>`;
}
