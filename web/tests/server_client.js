// SPDX-License-Identifier: MIT
// A plain WebSocket client of the server, as the page would be one, for the
// server's tests: what it received, and the screen that output draws.
'use strict';

const childProcess = require('node:child_process');
const path = require('node:path');
const readline = require('node:readline');
const WebSocket = require('ws');
const { Terminal } = require('@xterm/headless');
const { waitFor } = require('./support');

// The address of the server's game socket, with a query.
function gameUrl(address, query = {}) {
  const url = new URL('game', address);
  url.protocol = url.protocol === 'https:' ? 'wss:' : 'ws:';
  for (const [name, value] of Object.entries(query)) url.searchParams.set(name, value);
  return url;
}

// Bytes shown between two acknowledgements, as the page sends them.
const ACKNOWLEDGE_EVERY = 16 * 1024;

// Opens the game socket. Resolves once open, with the socket and what it
// has received so far: output bytes, text frames as parsed JSON, and the
// close. Unless it is told not to, the output goes to a headless terminal of
// 80 x 25 that answers the game's questions (cursor position, attributes)
// and acknowledges what it has shown, as the page's terminal does. `tls`
// holds the TLS options of an https address.
function connect(server, { query = {}, origin, address = server.address, headers = {}, terminal = true, tls = {} } = {}) {
  const socket = new WebSocket(gameUrl(address, query), { origin: origin ?? new URL(address).origin, headers, ...tls });
  const received = { bytes: 0, text: [], closed: null };
  if (terminal) {
    received.terminal = new Terminal({ cols: 80, rows: 25, scrollback: 0, allowProposedApi: true });
    received.terminal.onData((keys) => socket.readyState === WebSocket.OPEN && send(socket, { keys }));
  }
  let shown = 0;
  let acknowledged = 0;
  socket.on('message', (data, isBinary) => {
    if (isBinary) {
      received.bytes += data.length;
      received.terminal?.write(data, () => {
        shown += data.length;
        if (shown - acknowledged >= ACKNOWLEDGE_EVERY && socket.readyState === WebSocket.OPEN) {
          acknowledged = shown;
          send(socket, { ack: shown });
        }
      });
    } else {
      received.text.push(JSON.parse(String(data)));
    }
  });
  socket.on('close', (code, reason) => {
    received.closed = { code, reason: String(reason) };
  });
  return new Promise((resolve, reject) => {
    socket.once('open', () => resolve({ socket, received }));
    socket.once('unexpected-response', (request, response) => reject(new Error(`refused: ${response.statusCode}`)));
    socket.once('error', reject);
  });
}

function send(socket, message) {
  socket.send(JSON.stringify(message));
}

// The first text frame of a kind, once it has come.
function message(received, kind, what = kind) {
  return waitFor(() => received.text.find((entry) => kind in entry)?.[kind], `the ${what} message`);
}

// The cells the client's terminal shows, once it has taken in all output
// so far: [char, fg mode, fg, bg mode, bg, bold], and the cursor.
async function screenOf(received) {
  const { terminal } = received;
  await new Promise((resolve) => terminal.write('', resolve));
  const buffer = terminal.buffer.active;
  const cell = buffer.getNullCell();
  const rows = [];
  for (let y = 0; y < 25; y++) {
    const line = buffer.getLine(buffer.viewportY + y);
    const row = [];
    for (let x = 0; x < 80; x++) {
      line.getCell(x, cell);
      row.push([cell.getChars() || ' ', cell.getFgColorMode(), cell.getFgColor(), cell.getBgColorMode(), cell.getBgColor(),
        cell.isBold()]);
    }
    rows.push(row);
  }
  return {
    rows,
    cursor: [buffer.cursorX, buffer.cursorY],
    text: rows.map((row) => row.map((entry) => entry[0]).join('').trimEnd()),
  };
}

// A server in a process of its own, a program and its arguments; resolves
// once it has printed its address.
async function startProcess(program, args, options = {}) {
  const child = childProcess.spawn(program, args, { stdio: ['ignore', 'pipe', 'pipe'], ...options });
  const lines = [];
  const errors = [];
  readline.createInterface({ input: child.stdout }).on('line', (line) => lines.push(line));
  readline.createInterface({ input: child.stderr }).on('line', (line) => errors.push(line));
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  const first = await Promise.race([
    waitFor(() => lines.find((line) => line.startsWith('Sowpits: open')), 'the server\'s address', { timeout: 10000 }),
    exited.then((end) => { throw new Error(`main.js ended (${JSON.stringify(end)}): ${errors.join('\n')}`); }),
  ]);
  const address = first.match(/open (\S+) in/)[1];
  return { child, lines, errors, exited, address, port: Number(new URL(address).port) };
}

// main.js, with its command line.
function startMain(args, options) {
  return startProcess(process.execPath, [path.join(__dirname, '..', 'main.js'), ...args], options);
}

// A GameServer with these options, in a process of its own, which holds()
// can ask what it holds.
function startChild(options) {
  return startProcess(process.execPath, ['--expose-gc', path.join(__dirname, 'server_child.js'), JSON.stringify(options)],
    { stdio: ['ignore', 'pipe', 'pipe', 'ipc'] });
}

// What the server of startChild holds once its garbage is collected, its
// resident memory then, and its games open: { heldKiB, residentKiB, games }.
function holds(server) {
  return new Promise((resolve, reject) => {
    const ended = () => reject(new Error('the server ended before it said what it holds'));
    server.child.once('exit', ended);
    server.child.once('message', (answer) => {
      server.child.off('exit', ended);
      resolve(answer);
    });
    server.child.send('held');
  });
}

async function stopMain(main) {
  if (main.child.exitCode === null && main.child.signalCode === null) main.child.kill('SIGTERM');
  return main.exited;
}

module.exports = { connect, gameUrl, holds, message, screenOf, send, startChild, startMain, startProcess, stopMain };
