// SPDX-License-Identifier: MIT
// What the browser tests of the page share: opening a game, waiting for a
// row of its screen, the page's own cursor (where it is and how it looks),
// and a page of its own profile.
'use strict';

const { browserScreen, dump, rowText, waitFor } = require('./support');

const FIRST_PROMPT = ' Player 1 Enter name...?';
const SECOND_PROMPT = ' Player 2 Enter name...?';
const PROMPT_ROW = 5;
const BOARD_NAME_ROW = 18;

async function waitForRow(page, row, matches, what, timeout = 5000) {
  // A page just opened has its terminal once its font has loaded.
  await page.waitForFunction(() => window.sowpits, null, { timeout });
  let screen;
  await waitFor(async () => {
    screen = await browserScreen(page);
    return matches(rowText(screen, row));
  }, `${what} in the browser`, { timeout, describe: () => dump(screen) });
}

// Opens the address and waits for the game's first name prompt. Where the
// server offers the computer, the page asks first: two players here.
async function openTwoPlayerGame(page, address) {
  await page.goto(address);
  await page.waitForFunction(() => window.sowpits);
  await waitFor(async () => {
    if (await page.isVisible('#choice')) await page.click('#two-players');
    return rowText(await browserScreen(page), PROMPT_ROW) === FIRST_PROMPT;
  }, 'the first name prompt', { describe: async () => dump(await browserScreen(page)) });
}

// The page's cursor: [row, column], from 1.
function cursorOf(page) {
  return page.evaluate(() => {
    const buffer = window.sowpits.terminal.buffer.active;
    return [buffer.cursorY + 1, buffer.cursorX + 1];
  });
}

// How the page draws its cursor while its terminal has the focus: the
// cursor's classes (its shape and whether it blinks), or null for none.
async function cursorLook(page) {
  await page.focus('.xterm-helper-textarea');
  // Drawn at the next frame.
  return page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => {
    const cell = document.querySelector('#terminal .xterm-rows .xterm-cursor');
    resolve(cell ? [...cell.classList].filter((name) => name.startsWith('xterm-cursor')).sort().join(' ') : null);
  }))));
}

// A page of its own browser profile (cookies, storage and clipboard apart),
// on a desktop's screen unless `options` say otherwise, which tells of its
// errors; closeAll() closes it with its profile.
async function newDesktopPage(browser, options = {}) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 700 }, ...options });
  const page = await context.newPage();
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  page.closeAll = () => context.close();
  return page;
}

module.exports = {
  BOARD_NAME_ROW, FIRST_PROMPT, PROMPT_ROW, SECOND_PROMPT, cursorLook, cursorOf, newDesktopPage, openTwoPlayerGame,
  waitForRow,
};
