#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// The game in the page (the wasm preset's build) measured beside the native
// build, in Debian's Chromium through playwright-core; run by hand, not a test:
//
//   node bench/page.js [--part NAME]... [--rounds N] [--pages N]
//
// Parts, all unless named: sizes (the page's files, raw and compressed),
// load (navigation to the first name prompt from a static server, beside the
// native game's start to its prompt on a pseudo-terminal), levels (the
// computer's levels against each other, bench/levels_main.cpp, natively, in
// Node.js and in Chromium; N rounds a pairing, 50 unless given), play (N / 10
// rounds against level 5 in the page, at least 3: each of the computer's
// thinking times, the gaps between the page's frames, the module's memory),
// server (the server's memory and processor time for --pages pages playing
// in the browser, 100 unless given, beside as many games on the server).
//
// Builds: build-wasm/ (cmake --workflow --preset wasm), build-bench/ (the
// bench preset) for the native levels and build/ for the native game; web/install.
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');
const { parseArgs } = require('node:util');

const ROOT = path.join(__dirname, '..');
const WASM = path.join(ROOT, 'build-wasm');
const PAGE = path.join(WASM, 'page');
const web = require('../web/tests/support');
const { connect, message, send, startChild, stopMain } = require('../web/tests/server_client');

const { values } = parseArgs({
  options: {
    part: { type: 'string', multiple: true, default: [] },
    rounds: { type: 'string', default: '50' },
    pages: { type: 'string', default: '100' },
  },
});
const PARTS = values.part.length > 0 ? values.part : ['sizes', 'load', 'levels', 'play', 'server'];
const ROUNDS = Number(values.rounds);
const PAGES = Number(values.pages);
const LOAD_RUNS = 10;
const FIRST_PROMPT = ' Player 1 Enter name...?';
const SWEEP = [...'5656565656', ...'5454545454'];

const median = (list) => {
  const sorted = [...list].sort((a, b) => a - b);
  return sorted.length === 0 ? NaN : sorted[Math.floor(sorted.length / 2)];
};
const largest = (list) => Math.max(...list);
const kib = (bytes) => `${(bytes / 1024).toFixed(0)} KiB`;
const mib = (bytes) => `${(bytes / 1048576).toFixed(1)} MiB`;

// A static server of our own for the page's folder, serving files as they
// stand (no compression), as Python's http.server would.
function staticServer(folder) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.json': 'application/json',
    '.wasm': 'application/wasm', '.ttf': 'font/ttf', '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json' };
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://x').pathname.slice(1) || 'index.html';
    // An empty page of the server's own, for a module to be loaded into.
    if (name === 'blank.html') {
      response.writeHead(200, { 'Content-Type': 'text/html' }).end('<!doctype html><title>blank</title>');
      return;
    }
    const file = path.join(folder, path.basename(name));
    fs.readFile(file, (error, body) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' }).end(body);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    resolve({ address: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() });
  }));
}

function sizes() {
  const files = fs.readdirSync(PAGE).sort();
  const rows = files.map((name) => {
    const body = fs.readFileSync(path.join(PAGE, name));
    return { name, raw: body.length, gzip: zlib.gzipSync(body, { level: 9 }).length,
      brotli: zlib.brotliCompressSync(body).length };
  });
  const total = rows.reduce((sum, row) => ({ raw: sum.raw + row.raw, gzip: sum.gzip + row.gzip, brotli: sum.brotli + row.brotli }),
    { raw: 0, gzip: 0, brotli: 0 });
  console.log('\n## The page\'s files (build-wasm/page/)\n');
  console.log('| file | bytes | gzip -9 | brotli |\n|---|---|---|---|');
  for (const row of [...rows, { name: '**all**', ...total }]) {
    console.log(`| ${row.name} | ${row.raw} | ${row.gzip} | ${row.brotli} |`);
  }
  const native = fs.statSync(path.join(ROOT, 'build', 'sowpits')).size;
  console.log(`\nAll the page: ${kib(total.raw)}, ${kib(total.gzip)} with gzip -9. The native build/sowpits: ${kib(native)} ` +
    '(with its debug information).');
}

// The native game's start to its first prompt on a pseudo-terminal of 80 x 25.
function nativeStart() {
  const pty = require(path.join(ROOT, 'web', 'node_modules', 'node-pty'));
  return new Promise((resolve, reject) => {
    const started = process.hrtime.bigint();
    const game = pty.spawn(path.join(ROOT, 'build', 'sowpits'), [], { cols: 80, rows: 25,
      env: { TERM: 'xterm-256color', LANG: 'C.UTF-8', PATH: '/usr/bin:/bin' } });
    let seen = '';
    const timer = setTimeout(() => reject(new Error(`no prompt: ${seen}`)), 10000);
    game.onData((data) => {
      seen += data;
      // The terminal's questions at start want answers, as a terminal gives.
      if (data.includes('\x1b[6n')) game.write('\x1b[1;3R');
      if (data.includes('\x1b[c')) game.write('\x1b[?1;2c');
      if (seen.includes('Enter name...?')) {
        clearTimeout(timer);
        const ms = Number(process.hrtime.bigint() - started) / 1e6;
        game.kill('SIGKILL');
        resolve(ms);
      }
    });
  });
}

// In the page, from navigation to the frame that shows the first prompt.
const PROMPT_PROBE = `(() => {
  const look = () => {
    const terminal = window.sowpits?.terminal;
    const row = terminal?.buffer.active.getLine(4)?.translateToString(true).trimEnd();
    if (row === ${JSON.stringify(FIRST_PROMPT)}) window.promptShownAt = performance.now();
    else requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
})();`;

async function load() {
  const statics = await staticServer(PAGE);
  const browser = await web.launchBrowser();
  const cold = [];
  const warm = [];
  try {
    for (let run = 0; run < LOAD_RUNS; run++) {
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.addInitScript(PROMPT_PROBE);
      // ?computer=5 starts the game as the page opens, with no choice to click.
      for (const times of [cold, warm]) {
        if (times === warm) await page.evaluate(() => navigator.serviceWorker.ready);
        await page.goto(`${statics.address}?computer=5`);
        await page.waitForFunction(() => window.promptShownAt, null, { timeout: 10000 });
        times.push(await page.evaluate(() => window.promptShownAt));
      }
      await context.close();
    }
  } finally {
    await browser.close();
    statics.close();
  }
  const native = [];
  for (let run = 0; run < LOAD_RUNS; run++) native.push(await nativeStart());
  console.log('\n## Load to the first prompt\n');
  console.log(`| | median of ${LOAD_RUNS} | largest |\n|---|---|---|`);
  console.log(`| the page, first visit (a fresh profile, every file from the static server) | ${median(cold).toFixed(0)} ms | ${largest(cold).toFixed(0)} ms |`);
  console.log(`| the page again, its service worker in place | ${median(warm).toFixed(0)} ms | ${largest(warm).toFixed(0)} ms |`);
  console.log(`| native build/sowpits on a pseudo-terminal, start to prompt | ${median(native).toFixed(0)} ms | ${largest(native).toFixed(0)} ms |`);
}

// The lines of bench/levels_main.cpp's report that say the levels' times.
const timeLines = (text) => text.split('\n').filter((line) => /level \d:|book moves|solver moves|choices exactly/.test(line));

async function levels() {
  const args = [String(ROUNDS)];
  const runs = [];
  let started = Date.now();
  const native = childProcess.execFileSync(path.join(ROOT, 'build-bench', 'sowpits_levels'), args, { encoding: 'utf8' });
  runs.push(['native (build-bench/sowpits_levels, g++ -O2)', native, Date.now() - started]);
  const wasmBinary = fs.readFileSync(path.join(WASM, 'sowpits_levels.wasm'));
  started = Date.now();
  let lines = [];
  await require(path.join(WASM, 'sowpits_levels.js'))({ arguments: args, wasmBinary, print: (line) => lines.push(line) });
  runs.push(['WebAssembly in Node.js', lines.join('\n'), Date.now() - started]);
  const statics = await staticServer(WASM);
  const browser = await web.launchBrowser();
  try {
    const page = await browser.newPage();
    await page.goto(`${statics.address}blank.html`);
    await page.addScriptTag({ url: `${statics.address}sowpits_levels.js` });
    started = Date.now();
    lines = await page.evaluate(async (runArgs) => {
      const printed = [];
      await window.createLevels({ arguments: runArgs, print: (line) => printed.push(line) });
      return printed;
    }, args);
    runs.push(['WebAssembly in Chromium', lines.join('\n'), Date.now() - started]);
  } finally {
    await browser.close();
    statics.close();
  }
  console.log(`\n## The levels, ${ROUNDS} rounds a pairing\n`);
  for (const [what, text, ms] of runs) {
    console.log(`${what}, ${(ms / 1000).toFixed(1)} s in all:\n\n\`\`\`\n${timeLines(text).join('\n')}\n\`\`\`\n`);
  }
}

// In the page: every call of the module into the page, timed, and every
// animation frame, from before the page's own scripts run.
const PLAY_PROBE = `(() => {
  window.probe = { events: [], frames: [] };
  const frame = (at) => {
    window.probe.frames.push(at);
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  let games;
  Object.defineProperty(window, 'sowpitsLocalGame', {
    get: () => games,
    // game.js sets an empty object, then its startGame on it.
    set(value) {
      games = { startGame: (createModule, options) => value.startGame((moduleOptions) => {
        const { sowpitsWait, sowpitsWrite } = moduleOptions;
        const events = window.probe.events;
        moduleOptions.sowpitsWait = (limit) => {
          events.push(['wait', performance.now(), limit]);
          return sowpitsWait(limit);
        };
        moduleOptions.sowpitsWrite = (bytes) => {
          events.push(['write', performance.now(), bytes.length]);
          return sowpitsWrite(bytes);
        };
        return createModule(moduleOptions);
      }, options) };
    },
  });
})();`;

// The computer's thinking: from the game's last write to its next wait that
// is not a mere turn for the browser (0 ms), which the computer's hold of
// 0.2 s before it moves begins with. Spans of the player's turns, the wipe
// and the result are a few milliseconds at most.
function thinkingSpans(events) {
  const spans = [];
  let from = null;
  for (const [kind, at, value] of events) {
    if (kind === 'write') from = at;
    else if (value !== 0 && from !== null) {
      spans.push({ from, to: at });
      from = null;
    }
  }
  return spans;
}

async function play() {
  const rounds = Math.max(3, Math.round(ROUNDS / 10));
  const statics = await staticServer(PAGE);
  const browser = await web.launchBrowser();
  let result;
  try {
    const page = await browser.newPage();
    await page.addInitScript(PLAY_PROBE);
    await page.goto(`${statics.address}?computer=5`);
    const screen = async () => web.dump(await web.browserScreen(page));
    await web.waitFor(async () => (await screen()).includes('Enter name'), 'the prompt', { timeout: 10000 });
    await page.keyboard.type('Ann\r');
    for (let round = 1; round <= rounds; round++) {
      await web.waitFor(async () => (await screen()).includes(' Ann '), 'the board', { timeout: 30000 });
      for (let i = 0; !/\b(wins|draw)/.test(await screen()); i++) {
        if (i > 20000) throw new Error(`round ${round} did not end:\n${await screen()}`);
        await page.keyboard.type(SWEEP[i % SWEEP.length]);
        await web.sleep(60);
      }
      if (round < rounds) {
        await page.keyboard.type('x');
        await web.waitFor(async () => !/\b(wins|draw)/.test(await screen()), 'the wipe', { timeout: 30000 });
      }
    }
    result = await page.evaluate(() => ({
      events: window.probe.events,
      frames: window.probe.frames,
      memory: window.sowpits.here.module.HEAP8.length,
      heap: performance.memory?.usedJSHeapSize ?? null,
    }));
  } finally {
    await browser.close();
    statics.close();
  }
  const spans = thinkingSpans(result.events);
  const thinking = spans.map((span) => span.to - span.from);
  const long = thinking.filter((ms) => ms >= 5);
  const first = result.events[0][1];
  const frames = result.frames.filter((at) => at >= first);
  const gaps = frames.slice(1).map((at, index) => ({ at: frames[index], gap: at - frames[index] }));
  const whileThinking = gaps.filter(({ at, gap }) => spans.some((span) => at + gap > span.from && at < span.to));
  const yields = result.events.filter(([kind, , value]) => kind === 'wait' && value === 0).length;
  console.log(`\n## ${rounds} rounds against level 5 in the page\n`);
  console.log(`| | |\n|---|---|`);
  console.log(`| the computer's moves that took 5 ms or more | ${long.length} of ${thinking.length}; median ${median(long).toFixed(0)} ms, largest ${largest(thinking).toFixed(0)} ms |`);
  console.log(`| turns handed to the browser while it thought | ${yields} |`);
  console.log(`| gaps between frames while it thought | ${whileThinking.length}; median ${median(whileThinking.map((g) => g.gap)).toFixed(1)} ms, largest ${largest(whileThinking.map((g) => g.gap)).toFixed(1)} ms |`);
  console.log(`| gaps between frames, the whole game | ${gaps.length}; largest ${largest(gaps.map((g) => g.gap)).toFixed(1)} ms |`);
  console.log(`| the module's memory at the end | ${mib(result.memory)} |`);
  console.log(`| the page's JavaScript heap at the end | ${result.heap === null ? 'not told' : mib(result.heap)} |`);
}

function residentMiB(pid) {
  return Number(fs.readFileSync(`/proc/${pid}/status`, 'utf8').match(/^VmRSS:\s+(\d+) kB$/m)[1]) / 1024;
}

function processorMs(pid) {
  const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ').pop().split(' ');
  return (Number(fields[11]) + Number(fields[12])) * 10;
}

// Sowing keys, one every KEY_EVERY_MS in each game while the server's cost is
// counted with all of them playing.
const KEY_EVERY_MS = 100;

// The server's cost while `open()` brings its pages or games in, then for
// ten seconds with all of them playing, a key every KEY_EVERY_MS in each.
async function serverCost(server, open) {
  const pid = server.child.pid;
  await web.sleep(1000);
  const idle = residentMiB(pid);
  const from = processorMs(pid);
  const started = Date.now();
  const extra = await open();
  const opened = { ms: processorMs(pid) - from, wall: Date.now() - started, resident: residentMiB(pid) };
  const pids = extra.pids ?? [];
  const quietFrom = processorMs(pid);
  const gamesFrom = pids.reduce((sum, game) => sum + processorMs(game), 0);
  await web.sleep(10000);
  return { idle, opened, quietMs: processorMs(pid) - quietFrom, resident: residentMiB(pid),
    gamesMs: pids.reduce((sum, game) => sum + processorMs(game), 0) - gamesFrom, ...extra };
}

async function serverPart() {
  const local = await startChild({ game: web.GAME, module: WASM, maxGames: PAGES, maxGamesPerAddress: PAGES });
  const browser = await web.launchBrowser();
  let here;
  try {
    here = await serverCost(local, async () => {
      const contexts = [];
      // Ten at a time, each on a profile of its own: every page fetches every file.
      for (let start = 0; start < PAGES; start += 10) {
        await Promise.all(Array.from({ length: Math.min(10, PAGES - start) }, async () => {
          const context = await browser.newContext();
          contexts.push(context);
          const page = await context.newPage();
          await page.goto(local.address);
          await page.click('#two-players');
          await web.waitFor(async () => web.rowText(await web.browserScreen(page), 5) === FIRST_PROMPT, 'the prompt',
            { timeout: 30000 });
          await page.keyboard.type('Ann\rBob\r');
          await page.evaluate(([sweep, every]) => {
            let next = 0;
            setInterval(() => window.sowpits.here.type(sweep[next++ % sweep.length]), every);
          }, [SWEEP, KEY_EVERY_MS]);
        }));
      }
      return { games: local.lines.filter((line) => / started, process/.test(line)).length };
    });
  } finally {
    await browser.close();
    await stopMain(local);
  }
  const remote = await startChild({ game: web.GAME, maxGames: PAGES, maxGamesPerAddress: PAGES });
  let apart;
  let typing;
  const clients = [];
  try {
    apart = await serverCost(remote, async () => {
      for (let start = 0; start < PAGES; start += 10) {
        await Promise.all(Array.from({ length: Math.min(10, PAGES - start) }, async () => {
          const client = await connect({ address: remote.address });
          clients.push(client);
          await message(client.received, 'game');
          send(client.socket, { keys: 'Ann\r' });
          await web.sleep(300);
          send(client.socket, { keys: 'Bob\r' });
        }));
      }
      await web.sleep(2000);
      let next = 0;
      typing = setInterval(() => {
        const key = SWEEP[next++ % SWEEP.length];
        for (const client of clients) send(client.socket, { keys: key });
      }, KEY_EVERY_MS);
      const pids = remote.lines.filter((line) => / started, process/.test(line)).map((line) => Number(line.match(/process (\d+)/)[1]));
      return { pids, games: pids.length, gamesResident: pids.reduce((sum, pid) => sum + residentMiB(pid), 0) };
    });
  } finally {
    clearInterval(typing);
    for (const client of clients) client.socket.close();
    await stopMain(remote);
  }
  console.log(`\n## The server's cost: ${PAGES} pages playing in the browser, ${PAGES} games on the server\n`);
  console.log('| | server memory before | while they opened: server processor time, wall time | server memory with all open | ' +
    `server processor time in 10 s with all playing, a key every ${KEY_EVERY_MS} ms in each | game processes |\n|---|---|---|---|---|---|`);
  for (const [what, cost] of [[`${PAGES} pages, two players at one screen in each`, here],
    [`${PAGES} games on the server (WebSocket clients)`, apart]]) {
    const processes = cost.gamesResident === undefined ? `${cost.games}` :
      `${cost.games}: ${cost.gamesResident.toFixed(0)} MiB in all, ${cost.gamesMs} ms of processor time in those 10 s`;
    console.log(`| ${what} | ${cost.idle.toFixed(1)} MiB | ${cost.opened.ms} ms, ${(cost.opened.wall / 1000).toFixed(1)} s | ` +
      `${cost.resident.toFixed(1)} MiB | ${cost.quietMs} ms | ${processes} |`);
  }
}

async function main() {
  const missing = web.browserMissing();
  if (missing) throw new Error(missing);
  const parts = { sizes, load, levels, play, server: serverPart };
  for (const part of PARTS) {
    if (!parts[part]) throw new Error(`no part ${part}: ${Object.keys(parts).join(', ')}`);
    await parts[part]();
  }
}

main().catch((error) => {
  console.error(`bench/page.js: ${error.stack}`);
  process.exit(1);
});
