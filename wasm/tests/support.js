// SPDX-License-Identifier: MIT
// What the tests of the WebAssembly build share: where the two builds are,
// the scripted sessions, and the page's module run in Node.js on a headless
// xterm.js, its screens read back cell by cell in the form the native
// scripted session prints.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { execFile } = require('node:child_process');
const { promisify } = require('node:util');

const ROOT = path.resolve(__dirname, '..', '..');
const NATIVE_BUILD = process.env.SOWPITS_BUILD || path.join(ROOT, 'build');
const WASM_BUILD = process.env.SOWPITS_WASM_BUILD || path.join(ROOT, 'build-wasm');
const { Terminal } = require(path.join(ROOT, 'web', 'node_modules', '@xterm', 'headless'));
const { startGame } = require(path.join(ROOT, 'web', 'page', 'game.js'));
const PC_COLOURS = require(path.join(ROOT, 'web', 'page', 'pc-colours.json')).colours;

const ROWS = 25;
const COLUMNS = 80;
const run = promisify(execFile);
const OUTPUT_LIMIT = 256 * 1024 * 1024;

// Sowing at every pit on the way right, then on the way back: played long
// enough, it empties a row whatever the board.
const SWEEP = [...'5656565656', ...'5454545454'];
const sweeps = (count) => Array.from({ length: count }, () => SWEEP).flat();

// Steps as the native scripted session takes them: ESC is Esc, ^C Ctrl+C.
const SESSIONS = [
  {
    name: 'two players: the names, two whole rounds with their wipe and tally, Esc',
    args: [],
    steps: ['Ann\r', 'Bob\r', ...sweeps(12), 'x', 'ESC'],
    shows: [/Bob wins/, /Ann wins/, /Score {2}1/, /Bye Bye/],
  },
  {
    name: 'Ctrl+C at the first name prompt, then a key',
    args: [],
    steps: ['Al', '^C', 'x'],
    shows: [/\*Break\*/, /Hit any key to return to system/],
  },
  // Esc is acted on once the line is taken.
  { name: 'Esc while the second name is typed', args: [], steps: ['Ann\r', 'Bo', 'ESC', '\r'], shows: [/Bye Bye/] },
  {
    name: 'against the computer at level 1, which plays at random half the time',
    args: ['--computer=1'],
    steps: ['Ann\r', ...sweeps(8), 'x', 'ESC'],
    shows: [/wins/, /Score {2}1/],
  },
  {
    name: 'against the computer at level 5: its book, its solver and its picks among equal pits',
    args: ['--computer=5'],
    steps: ['Ann\r', ...sweeps(8), 'x', 'ESC'],
    shows: [/Computer wins/, /Score {2}1/],
  },
];

async function nativeSession(session) {
  const { stdout } = await run(path.join(NATIVE_BUILD, 'sowpits_scripted_session'), [...session.args, ...session.steps],
    { maxBuffer: OUTPUT_LIMIT });
  return stdout;
}

async function wasmSession(session) {
  const { stdout } = await run(process.execPath, [path.join(WASM_BUILD, 'sowpits_scripted_session.js'), ...session.args,
    ...session.steps], { maxBuffer: OUTPUT_LIMIT });
  return stdout;
}

// The native session's screens at the moments it waited for a key.
function idleScreens(output) {
  const lines = output.split('\n');
  const screens = [];
  for (let i = 0; i < lines.length; i++) {
    if (lines[i] === 'idle' || lines[i] === 'end') screens.push(lines.slice(i + 1, i + 1 + ROWS).join('\n'));
  }
  return screens;
}

const HEX = '0123456789abcdef';
const pcOfPalette = new Map(PC_COLOURS.map((colour, index) => [colour.palette256, index]));

// The terminal's screen as the native session prints one: each row's glyphs,
// then each cell's PC foreground and background.
function screenOf(terminal) {
  const buffer = terminal.buffer.active;
  const rows = [];
  for (let y = 0; y < ROWS; y++) {
    const line = buffer.getLine(buffer.viewportY + y);
    let glyphs = '';
    let colours = '';
    for (let x = 0; x < COLUMNS; x++) {
      const cell = line.getCell(x);
      glyphs += cell.getChars() || ' ';
      const pc = (palette) => (pcOfPalette.has(palette) ? HEX[pcOfPalette.get(palette)] : '?');
      colours += (cell.isFgPalette() ? pc(cell.getFgColor()) : '?') + (cell.isBgPalette() ? pc(cell.getBgColor()) : '?');
    }
    rows.push(`${glyphs}|${colours}`);
  }
  return rows.join('\n');
}

const STEP_BYTES = { ESC: '\x1b', '^C': '\x03' };

// The page's module with the clock that reads noon at start, on a headless
// terminal; at each wait with nothing to do until a key comes, the screen is
// read and the next step typed, as the native session does.
async function pageSession(session, { moduleFile = 'sowpits_web_known_start' } = {}) {
  const createModule = require(path.join(WASM_BUILD, `${moduleFile}.js`));
  const wasmBinary = fs.readFileSync(path.join(WASM_BUILD, `${moduleFile}.wasm`));
  const terminal = new Terminal({ cols: COLUMNS, rows: ROWS, scrollback: 0, allowProposedApi: true });
  const screens = [];
  let next = 0;
  let game = null;
  const idle = async () => {
    await new Promise((resolve) => terminal.write('', resolve));
    screens.push(screenOf(terminal));
    if (next < session.steps.length) {
      const step = session.steps[next++];
      game.type(STEP_BYTES[step] ?? step);
    }
  };
  game = startGame(createModule, {
    args: session.args,
    write: (bytes) => terminal.write(bytes),
    moduleOptions: { wasmBinary },
    onIdle: idle,
  });
  const status = await game.ended;
  await new Promise((resolve) => terminal.write('', resolve));
  screens.push(screenOf(terminal));
  terminal.dispose();
  return { status, screens, stepsTyped: next };
}

module.exports = { NATIVE_BUILD, WASM_BUILD, SESSIONS, nativeSession, wasmSession, idleScreens, pageSession, screenOf };
