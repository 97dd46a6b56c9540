// SPDX-License-Identifier: MIT
// What the web tests share: the game binaries of the build, a server of
// their own, Debian's Chromium through playwright-core, the game in tmux
// for comparison, screens as cells, and waits with a deadline.
//
// Rows and columns in messages count from 1; arrays count from 0.
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const readline = require('node:readline');
const { PC_COLOURS } = require('../page/colours');
const { GameServer } = require('../server');

const SOURCE = path.join(__dirname, '..', '..');
const BUILD = process.env.SOWPITS_BUILD ? path.resolve(process.env.SOWPITS_BUILD) : path.join(SOURCE, 'build');
// The game as shipped, and the same with a clock that reads noon at start:
// the same first player every run.
const GAME = path.join(BUILD, 'sowpits');
const KNOWN_START_GAME = path.join(BUILD, 'sowpits_known_start');
const ROWS = 25;
const COLUMNS = 80;

const CHROMIUM_FLAGS = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];

function findChromium() {
  const candidates = process.env.SOWPITS_CHROMIUM ? [process.env.SOWPITS_CHROMIUM] :
    (process.env.PATH || '').split(':').flatMap((dir) => ['chromium', 'chromium-browser'].map((name) => path.join(dir, name)));
  return candidates.find((file) => {
    try {
      fs.accessSync(file, fs.constants.X_OK);
      return true;
    } catch {
      return false;
    }
  });
}

// Why the browser tests cannot run here, or null.
function browserMissing() {
  if (!findChromium()) return 'chromium is not installed';
  // playwright-core's own least version, above the server's.
  if (Number(process.versions.node.split('.')[0]) < 20) return `playwright-core needs Node.js 20 or newer, not ${process.version}`;
  try {
    require.resolve('playwright-core');
  } catch {
    return 'playwright-core is not installed (npm ci in web/)';
  }
  return null;
}

async function launchBrowser() {
  const { chromium } = require('playwright-core');
  // Playwright starts each browser on a new, empty profile of its own.
  return chromium.launch({ executablePath: findChromium(), headless: true, args: CHROMIUM_FLAGS });
}

// A browser on a profile kept in `folder`, as a person's is: unlike
// launchBrowser's, its pages may be added to a home screen.
async function launchProfile(folder) {
  const { chromium } = require('playwright-core');
  return chromium.launchPersistentContext(folder, { executablePath: findChromium(), headless: true, args: CHROMIUM_FLAGS });
}

// A server on a free port of its own; its log lines are kept in .lines.
// Its games end as soon as their last player leaves, unless graceMs says
// otherwise.
async function startServer(options = {}) {
  const lines = [];
  const server = new GameServer({ game: KNOWN_START_GAME, port: 0, graceMs: 0, log: (line) => lines.push(line), ...options });
  server.lines = lines;
  server.address = await server.listen();
  return server;
}

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// Polls check() until it returns a true value, which it resolves with;
// past the deadline it fails with describe()'s account of what it saw.
async function waitFor(check, what, { timeout = 5000, describe } = {}) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) {
      const seen = describe ? `\n${await describe()}` : '';
      throw new Error(`timed out waiting for ${what}${seen}`);
    }
    await sleep(10);
  }
}

function processState(pid) {
  try {
    return fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ').pop().split(' ')[0];
  } catch {
    return null;
  }
}

// True once the process is gone or a zombie.
function processEnded(pid) {
  const state = processState(pid);
  return state === null || state === 'Z' || state === 'X';
}

// How long the game must stay asleep to count as idle: longer than its 25 ms
// wait for the rest of a key's bytes.
const IDLE_SPAN_MS = 50;

// Its state, processor time and wake-ups, which stay the same while it sleeps.
function activity(pid) {
  const ran = fs.readFileSync(`/proc/${pid}/schedstat`, 'utf8').split(' ')[0];
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  const switches = status.split('\n').filter((line) => line.includes('ctxt_switches')).join(' ');
  return `${processState(pid)} ${ran} ${switches}`;
}

// The game has finished its work and sleeps in its wait for keys: asleep, with
// neither processor time nor a wake-up over IDLE_SPAN_MS.
async function asleep(pid) {
  try {
    const before = activity(pid);
    if (!before.startsWith('S ')) return false;
    await sleep(IDLE_SPAN_MS);
    return activity(pid) === before;
  } catch {
    return false;
  }
}

async function waitIdle(pid, what) {
  await waitFor(() => {
    if (processEnded(pid)) throw new Error(`the game ended while waiting for ${what}`);
    return asleep(pid);
  }, `the game to wait for keys after ${what}`);
}

// The game's process id, from the server's log line for its start.
function gamePid(server, number) {
  const line = server.lines.find((text) => text.startsWith(`game ${number} started`));
  return line ? Number(line.match(/process (\d+)/)[1]) : undefined;
}

// The page's cells, in the form tmux_screen.py gives: [char, fg, bg, bold],
// colours a palette number, [r, g, b] or null for the default.
async function browserScreen(page) {
  // Just after a page is opened its terminal may not be made yet: it waits
  // for the page's colours first.
  await page.waitForFunction(() => window.sowpits?.terminal);
  return page.evaluate(([rows, columns]) => {
    const buffer = window.sowpits.terminal.buffer.active;
    const cell = buffer.getNullCell();
    const colour = (isDefault, isRgb, value) =>
      isDefault ? null : isRgb ? [(value >> 16) & 255, (value >> 8) & 255, value & 255] : value;
    const screen = [];
    for (let y = 0; y < rows; y++) {
      const line = buffer.getLine(buffer.viewportY + y);
      const row = [];
      for (let x = 0; x < columns; x++) {
        line.getCell(x, cell);
        row.push([cell.getChars() || ' ',
          colour(cell.isFgDefault(), cell.isFgRGB(), cell.getFgColor()),
          colour(cell.isBgDefault(), cell.isBgRGB(), cell.getBgColor()),
          cell.isBold() !== 0]);
      }
      screen.push(row);
    }
    return screen;
  }, [ROWS, COLUMNS]);
}

function rowText(screen, row) {
  return screen[row - 1].map((cell) => (cell ? cell[0] : ' ')).join('').trimEnd();
}

function dump(screen) {
  return screen.map((_, index) => `${String(index + 1).padStart(2)}|${rowText(screen, index + 1)}`).join('\n');
}

// The palette entry of the game's blue on xterm-256color, as the server's
// games and tmux_screen.py's are told they run on.
const GAME_BLUE = PC_COLOURS.find((colour) => colour.name === 'blue').palette256;

// Where the two screens differ, at most `limit` cells; an empty row in
// tmuxScreen is left out. tmux leaves out the
// cells erased to the end of a row; the game erases only on blue, so the
// browser must show a blank on blue there.
function differences(tmuxScreen, browser, limit = 10) {
  const found = [];
  for (let row = 0; row < tmuxScreen.length; row++) {
    for (let column = 0; column < tmuxScreen[row].length && found.length < limit; column++) {
      const expected = tmuxScreen[row][column];
      const actual = browser[row][column];
      const same = expected === null ?
        actual[0] === ' ' && actual[1] === null && actual[2] === GAME_BLUE && !actual[3] :
        JSON.stringify(expected) === JSON.stringify(actual);
      if (!same) {
        found.push(`row ${row + 1}, column ${column + 1}: tmux ${JSON.stringify(expected ?? 'erased')}, ` +
          `browser ${JSON.stringify(actual)}`);
      }
    }
  }
  return found;
}

// The game in a private tmux pane, through tmux_screen.py.
class TmuxGame {
  static async start(game = KNOWN_START_GAME) {
    const tmux = new TmuxGame(game);
    await tmux.reply();
    return tmux;
  }

  constructor(game) {
    this.child = childProcess.spawn('python3', [path.join(__dirname, 'tmux_screen.py'), game],
      { stdio: ['pipe', 'pipe', 'inherit'] });
    this.replies = readline.createInterface({ input: this.child.stdout })[Symbol.asyncIterator]();
  }

  async reply() {
    const { value, done } = await this.replies.next();
    if (done) throw new Error('tmux_screen.py ended');
    const answer = JSON.parse(value);
    if (answer.error) throw new Error(`tmux: ${answer.error}`);
    return answer;
  }

  command(command) {
    this.child.stdin.write(`${JSON.stringify(command)}\n`);
    return this.reply();
  }

  type(text) {
    return this.command({ type: text });
  }

  send(...keys) {
    return this.command({ send: keys });
  }

  async pid() {
    return (await this.command({ pid: true })).pid;
  }

  async screen() {
    return (await this.command({ screen: true })).rows;
  }

  close() {
    this.child.stdin.end();
    return new Promise((resolve) => (this.child.exitCode !== null ? resolve() : this.child.once('exit', resolve)));
  }
}

module.exports = {
  BUILD, GAME, GAME_BLUE, KNOWN_START_GAME, SOURCE, TmuxGame,
  browserMissing, browserScreen, differences, dump, gamePid, launchBrowser, launchProfile, processEnded,
  rowText, sleep, startServer, waitFor, waitIdle,
};
