#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// Measures the game in headless Chromium through the page and the server:
// Esc to "Bye Bye...." on the page, "4" or "6" to the moved arrow head, and
// the server's memory with no game and with 8 games open. Prints a table.
//
// node bench/web_measure.js [--build DIR]; the default build is build/.
// node bench/web_measure.js --games [--build DIR] measures how many games one
// server holds instead: games in steps, each at the board and then all in a
// wipe at once, with the server's memory and processor time per game.
// Either first builds the two games it runs in DIR (setting up build/ as
// scripts/play does, where it is not yet) and installs the web part's
// packages.
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const readline = require('node:readline');
const { parseArgs } = require('node:util');

const SOURCE = path.join(__dirname, '..');
const WEB = path.join(SOURCE, 'web');
// The web part's packages are installed in web/, where its tests find them.
const webRequire = require('node:module').createRequire(path.join(WEB, 'main.js'));

// The game and its twin whose clock reads noon at start, built in `build`;
// then web/install. Each step's output goes to stderr, the table to stdout.
function prepare(build, isDefault) {
  const run = (command, args, what) => {
    const result = childProcess.spawnSync(command, args, { cwd: SOURCE, stdio: ['ignore', 2, 2] });
    if (result.error) throw new Error(`${what}: ${command} cannot be run (${result.error.code}); scripts/ensure-deps play installs it`);
    if (result.status !== 0) throw new Error(`${what} failed (see above)`);
  };
  if (!fs.existsSync(path.join(build, 'CMakeCache.txt'))) {
    if (!isDefault) {
      throw new Error(`${build} is not a build folder that is set up: set it up with its preset first (cmake --preset NAME), or leave out --build for build/`);
    }
    // Without the tests, which would need GoogleTest; the known-start game needs none.
    run('cmake', ['--preset', 'default', '-DSOWPITS_TESTS=OFF'], 'setting up the build');
  }
  run('cmake', ['--build', build, '--target', 'sowpits', 'sowpits_known_start'], 'building the games');
  run(path.join(WEB, 'install'), [], 'web/install');
}

const { values } = parseArgs({ options: { build: { type: 'string' }, games: { type: 'boolean' } } });
process.env.SOWPITS_BUILD = values.build ? path.resolve(values.build) : path.join(SOURCE, 'build');
try {
  prepare(process.env.SOWPITS_BUILD, !values.build);
} catch (error) {
  console.error(`measure: ${error.message}`);
  process.exit(1);
}
const WebSocket = webRequire('ws');
const {
  GAME, KNOWN_START_GAME, browserMissing, gamePid, launchBrowser, processEnded, sleep, startServer, waitFor, waitIdle,
} = require('../web/tests/support');
const { connect, message, screenOf, send, startChild, stopMain } = require('../web/tests/server_client');

const ESC_RUNS = 5;
const ARROW_PRESSES = 40;
const ARROW_HEAD_ROW = 15;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function span(values) {
  return `median of ${values.length}; from ${Math.min(...values).toFixed(1)} to ${Math.max(...values).toFixed(1)}`;
}

// Installs a probe in the page: from a key's keydown to the moment the
// terminal has taken in the game's answer (its buffer shows the awaited
// change), and to the first frame it renders after that, which waits for the
// browser's next animation frame (a sixtieth of a second apart).
async function installProbe(page) {
  await page.evaluate(() => {
    const { terminal } = window.sowpits;
    const probe = { pending: null, results: [] };
    window.probe = probe;
    // The game clears a row by writing blanks over what changed, and xterm.js
    // trims only cells never written or erased: blanks at the end are cut here.
    const rowText = (row) => terminal.buffer.active.getLine(row - 1).translateToString(true).trimEnd();
    let parsedAfter = null;
    terminal.onWriteParsed(() => {
      if (probe.pending && parsedAfter === null && probe.pending.done(rowText)) {
        parsedAfter = performance.now() - probe.pending.pressedAt;
      }
    });
    terminal.onRender(() => {
      if (probe.pending && parsedAfter !== null) {
        probe.results.push({ parsed: parsedAfter, rendered: performance.now() - probe.pending.pressedAt });
        probe.pending = null;
        parsedAfter = null;
      }
    });
    window.expect = (kind, before) => {
      const done = kind === 'goodbye' ? (text) => text(2) === 'Bye Bye....' :
        (text) => { const head = text(15).search(/[\u2191\u2193]/); return head >= 0 && head !== before; };
      document.addEventListener('keydown', () => {
        probe.pending = { pressedAt: performance.now(), done };
      }, { capture: true, once: true });
    };
    window.arrowColumn = () => rowText(15).search(/[\u2191\u2193]/);
  });
}

async function openAtBoard(browser, server) {
  const page = await browser.newPage();
  const number = server.gameCount + 1;
  await page.goto(server.address);
  await waitFor(() => page.evaluate(() => window.sowpits?.shownBytes > 0), 'the first screen');
  const pid = gamePid(server, number);
  await waitIdle(pid, 'the start');
  await page.keyboard.type('Ann\rBob\r');
  await waitFor(() => page.evaluate((row) => /[\u2191\u2193]/.test(
    window.sowpits.terminal.buffer.active.getLine(row - 1).translateToString(true)), ARROW_HEAD_ROW), 'the board');
  await waitIdle(pid, 'the board');
  await installProbe(page);
  return { page, pid };
}

async function measureEsc(browser, server) {
  const times = [];
  for (let run = 0; run < ESC_RUNS; run++) {
    const { page } = await openAtBoard(browser, server);
    await page.evaluate(() => window.expect('goodbye'));
    await page.keyboard.press('Escape');
    await waitFor(() => page.evaluate(() => window.probe.results.length === 1), 'the goodbye screen');
    times.push(await page.evaluate(() => window.probe.results[0]));
    await page.close();
  }
  return times;
}

async function measureArrow(browser, server) {
  const { page, pid } = await openAtBoard(browser, server);
  // Left and right across the middle of the row, never at an end.
  const keys = Array.from({ length: ARROW_PRESSES }, (_, index) => (index % 4 < 2 ? '4' : '6'));
  for (const [index, key] of keys.entries()) {
    await page.evaluate(() => window.expect('arrow', window.arrowColumn()));
    await page.keyboard.press(key);
    await waitFor(() => page.evaluate((count) => window.probe.results.length === count, index + 1), 'the arrow');
    await waitIdle(pid, key);
  }
  const times = await page.evaluate(() => window.probe.results);
  await page.close();
  return times;
}

function residentMiB(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(status.match(/^VmRSS:\s+(\d+) kB$/m)[1]) / 1024;
}

// The server in a process of its own, with no game and then with 8 open,
// all from this one address.
async function measureMemory() {
  const child = childProcess.spawn(process.execPath,
    [path.join(WEB, 'main.js'), '--port', '0', '--game', GAME, '--games-per-address', '8'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const lines = readline.createInterface({ input: child.stdout })[Symbol.asyncIterator]();
  const address = (await lines.next()).value.match(/open (\S+) in/)[1];
  await sleep(1000);
  const idle = residentMiB(child.pid);
  const url = new URL('game', address);
  url.protocol = 'ws:';
  const sockets = [];
  const pids = [];
  for (let game = 0; game < 8; game++) {
    const socket = new WebSocket(url, { origin: new URL(address).origin });
    await new Promise((resolve) => socket.once('open', resolve));
    sockets.push(socket);
    pids.push(Number((await lines.next()).value.match(/process (\d+)/)[1]));
  }
  for (const pid of pids) await waitIdle(pid, 'the start');
  await sleep(1000);
  const busy = residentMiB(child.pid);
  const games = pids.map(residentMiB);
  for (const socket of sockets) socket.close();
  child.kill('SIGTERM');
  await new Promise((resolve) => child.once('exit', resolve));
  return { idle, busy, games };
}

async function main() {
  const missing = browserMissing();
  if (missing) throw new Error(missing);
  const browser = await launchBrowser();
  const server = await startServer({ game: KNOWN_START_GAME });
  try {
    const esc = await measureEsc(browser, server);
    const arrow = await measureArrow(browser, server);
    const memory = await measureMemory();
    const row = (what, times, target, limit, below) => {
      const values = times.map((time) => time[what]);
      return [`${median(values).toFixed(1)} ms (${span(values)})`, target,
        below ? median(values) < limit : median(values) <= limit];
    };
    const rows = [
      ['Esc to "Bye Bye...." in the terminal', ...row('parsed', esc, '<= 50 ms', 50, false)],
      ['Esc to "Bye Bye...." painted', ...row('rendered', esc, '<= 50 ms', 50, false)],
      ['"4" or "6" to the moved arrow head in the terminal', ...row('parsed', arrow, '< 10 ms', 10, true)],
      ['"4" or "6" to the moved arrow head painted', ...row('rendered', arrow, '< 10 ms', 10, true)],
      ['Server memory (VmRSS), no game open', `${memory.idle.toFixed(1)} MiB`, '', null],
      ['Server memory (VmRSS), 8 games open', `${memory.busy.toFixed(1)} MiB (each game's own process: ` +
        `${median(memory.games).toFixed(1)} MiB)`, '', null],
    ];
    console.log('| quantity | measured | target | met? |');
    console.log('|---|---|---|---|');
    for (const [what, measured, target, met] of rows) {
      console.log(`| ${what} | ${measured} | ${target} | ${met === null ? '' : met ? 'yes' : '**no**'} |`);
    }
  } finally {
    await browser.close();
    await server.close();
  }
}

// Processor time of a process so far, in ms: user and system.
function processorMs(pid) {
  const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ').pop().split(' ');
  return (Number(fields[11]) + Number(fields[12])) * 10;
}

// The keys of a short round from the starting board, by the player to move
// first, from the rules model of the terminal tests.
function roundKeys() {
  const model = path.join(SOURCE, 'tests', 'terminal');
  const script = `import sys; sys.path.insert(0, ${JSON.stringify(model)}); import sowing_model as m\n` +
    'for p in (1, 2): print("".join(m.keys_for(m.short_round(m.START_BOARD, p))))';
  const [first, second] = childProcess.execFileSync('python3', ['-c', script], { encoding: 'utf8' }).trim().split('\n');
  return { 1: first, 2: second };
}

// The player whose arrow the board shows: up for the first, down for the second.
async function playerToMove(received) {
  const { text } = await screenOf(received);
  const arrows = text.slice(10, 15).join('');
  return arrows.includes('\u2191') ? 1 : arrows.includes('\u2193') ? 2 : null;
}

async function openAtBoardOverSocket(server) {
  const client = await connect({ address: server.address });
  await message(client.received, 'game');
  const line = await waitFor(() => server.lines.findLast((entry) => / started, process/.test(entry) &&
    !server.pids.includes(Number(entry.match(/process (\d+)/)[1]))), 'the game to start');
  const pid = Number(line.match(/process (\d+)/)[1]);
  server.pids.push(pid);
  await waitIdle(pid, 'the start');
  for (const name of ['Ann\r', 'Bob\r']) {
    send(client.socket, { keys: name });
    await waitIdle(pid, 'a name');
  }
  return { ...client, pid };
}

// Plays a round through to its result, a key at a time.
async function playRound(game, keys) {
  const player = await playerToMove(game.received);
  for (const key of keys[player]) {
    send(game.socket, { keys: key });
    await waitIdle(game.pid, key);
  }
  const { text } = await screenOf(game.received);
  if (!/wins\.\.\.|Draw/.test(text[16])) throw new Error(`the round did not end:\n${text.join('\n')}`);
}

async function measureGames() {
  const steps = [1, 2, 4, 8, 16, 32];
  const server = await startChild({ game: KNOWN_START_GAME, maxGames: 32, maxGamesPerAddress: 32 });
  server.pids = [];
  const keys = roundKeys();
  const rows = [];
  try {
    const warm = await openAtBoardOverSocket(server);
    warm.socket.close();
    await waitFor(() => processEnded(warm.pid), 'the warm-up game to end');
    await sleep(1000);
    const idle = residentMiB(server.child.pid);
    const games = [];
    for (const step of steps) {
      while (games.length < step) games.push(await openAtBoardOverSocket(server));
      const idleFrom = processorMs(server.child.pid);
      await sleep(5000);
      const idleMs = (processorMs(server.child.pid) - idleFrom) / 5;
      const resident = residentMiB(server.child.pid);
      await Promise.all(games.map((game) => playRound(game, keys)));
      for (const game of games) await waitIdle(game.pid, 'the result');
      const serverFrom = processorMs(server.child.pid);
      const gamesFrom = games.map((game) => processorMs(game.pid));
      let peak = resident;
      const sampler = setInterval(() => (peak = Math.max(peak, residentMiB(server.child.pid))), 20);
      const started = Date.now();
      for (const game of games) send(game.socket, { keys: 'x' });
      await Promise.all(games.map((game) => waitIdle(game.pid, 'the wipe')));
      const wall = Date.now() - started;
      clearInterval(sampler);
      const wipeMs = processorMs(server.child.pid) - serverFrom;
      const gameMs = games.map((game, index) => processorMs(game.pid) - gamesFrom[index]);
      rows.push({ step, resident, peak, idleMs, wipeMs, gameMs: median(gameMs), wall,
        gameResident: median(games.map((game) => residentMiB(game.pid))) });
    }
    console.log(`Server memory (VmRSS) with no game: ${idle.toFixed(1)} MiB\n`);
    console.log('| games | server memory | per game | each game\'s process | server processor time, idle | ' +
      'server processor time for one wipe in every game | per game | each game\'s own for its wipe | wipes took |');
    console.log('|---|---|---|---|---|---|---|---|---|');
    for (const row of rows) {
      console.log(`| ${row.step} | ${row.resident.toFixed(1)} MiB (peak in the wipe ${row.peak.toFixed(1)}) | ` +
        `${((row.resident - idle) / row.step).toFixed(2)} MiB | ${row.gameResident.toFixed(1)} MiB | ` +
        `${row.idleMs.toFixed(1)} ms/s | ${row.wipeMs} ms | ${(row.wipeMs / row.step).toFixed(0)} ms | ` +
        `${row.gameMs} ms | ${row.wall} ms |`);
    }
  } finally {
    await stopMain(server);
  }
}

(values.games ? measureGames : main)().catch((error) => {
  console.error(`measure: ${error.message}`);
  process.exit(1);
});
