// SPDX-License-Identifier: MIT
// The server's limits, with plain HTTP and WebSocket clients: what it serves,
// whom it lets in, how many games, how large a message, what the game sees
// of the server, how it holds back output that is not taken, and its log.
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const readline = require('node:readline');
const { describe, test } = require('node:test');
const WebSocket = require('ws');
const { DEFAULTS } = require('../server');
const { KNOWN_START_GAME, gamePid, processEnded, sleep, startServer, waitFor, waitIdle } = require('./support');
const { connect, message, send, startMain, stopMain } = require('./server_client');

function get(url, headers = {}) {
  return fetch(url, { headers, redirect: 'manual' });
}

async function closeAll(connections) {
  for (const { socket } of connections) socket.close();
}

describe('what the server serves', () => {
  test('its page and assets, and 404 for anything else', async () => {
    const server = await startServer();
    try {
      const served = [['/', 'text/html'], ['/page.js', 'text/javascript'], ['/colours.js', 'text/javascript'], ['/page.css', 'text/css'],
        ['/xterm.js', 'text/javascript'], ['/xterm.css', 'text/css'], ['/DejaVuSansMono.ttf', 'font/ttf']];
      for (const [file, type] of served) {
        const response = await get(new URL(file, server.address));
        assert.equal(response.status, 200, file);
        assert.ok(response.headers.get('content-type').startsWith(type), `${file}: ${response.headers.get('content-type')}`);
        assert.match(response.headers.get('content-security-policy'), /default-src 'none'/);
      }
      for (const file of ['/index.html', '/server.js', '/package.json', '/node_modules/ws/package.json',
        '/../server.js', '/%2e%2e/server.js', '/page/page.js', '/xterm.js.map', '/game']) {
        assert.equal((await get(new URL(file, server.address))).status, 404, file);
      }
      for (const method of ['POST', 'PUT', 'DELETE', 'OPTIONS']) {
        const refused = await fetch(new URL('/', server.address), { method });
        assert.equal(refused.status, 405, method);
        assert.equal(refused.headers.get('allow'), 'GET, HEAD', method);
      }
      const head = await fetch(new URL('/page.js', server.address), { method: 'HEAD' });
      assert.equal(head.status, 200);
      assert.equal(await head.text(), '');
    } finally {
      await server.close();
    }
  });

  test('a name other than its own in the Host header is refused, so no other site can reach it', async () => {
    const server = await startServer();
    try {
      const other = { Host: `rebound.example:${server.port}` };
      const response = await new Promise((resolve) => {
        require('node:http').get(new URL('/', server.address), { headers: other }, resolve);
      });
      assert.equal(response.statusCode, 421);
      await assert.rejects(connect(server, { headers: other, origin: `http://rebound.example:${server.port}` }),
        /refused: 421/);
      for (const host of ['127.0.0.1', 'localhost']) {
        const url = `http://${host}:${server.port}/`;
        assert.equal((await get(url)).status, 200, url);
      }
    } finally {
      await server.close();
    }
  });
});

describe('who may start a game', () => {
  test('a WebSocket from another origin, or naming none, is refused and starts nothing', async () => {
    const server = await startServer();
    try {
      for (const origin of ['http://evil.example', `http://127.0.0.1:${server.port + 1}`, 'null',
        `https://127.0.0.1:${server.port}`]) {
        await assert.rejects(connect(server, { origin }), /refused: 403/, origin);
      }
      const url = new URL('game', server.address);
      url.protocol = 'ws:';
      const bare = new WebSocket(url);
      await new Promise((resolve) => bare.once('unexpected-response', (request, response) => {
        assert.equal(response.statusCode, 403);
        resolve();
      }));
      assert.equal(server.gameCount, 0);
      assert.deepEqual(server.lines, []);
      const { socket } = await connect(server);
      assert.equal(server.gameCount, 1);
      socket.close();
    } finally {
      await server.close();
    }
  });

  test('listening on another address, a new game needs the token it printed; the page is served, and no cookie set', async () => {
    const main = await startMain(['--host', '0.0.0.0', '--port', '0', '--game', KNOWN_START_GAME]);
    try {
      const printed = new URL(main.address);
      const token = printed.searchParams.get('token');
      assert.match(token, /^[A-Za-z0-9_-]{32}$/, main.address);
      // Reached over the loopback interface, which 0.0.0.0 takes in.
      const base = `http://127.0.0.1:${printed.port}`;
      // The page and its files are the same for everyone; no cookie, which
      // would go to every other port of this host as well.
      for (const file of ['/', '/page.js', '/DejaVuSansMono.ttf', `/?token=${token}`]) {
        const response = await get(`${base}${file}`);
        assert.equal(response.status, 200, file);
        assert.equal(response.headers.get('set-cookie'), null, file);
      }
      const fake = { address: `${base}/`, port: Number(printed.port) };
      // Wrong tokens, of any length or content, are refused with a reason.
      for (const wrong of [undefined, '', `${token.slice(1)}x`, `${token.slice(1)}\u00e9`, `${token}${token}`, '\u2603'.repeat(32)]) {
        const query = wrong === undefined ? {} : { token: wrong };
        const { received } = await connect(fake, { query });
        await waitFor(() => received.closed, `a refusal of ${JSON.stringify(wrong)}`);
        assert.equal(received.closed.code, 4403, JSON.stringify(wrong));
        assert.match(received.text[0].error.reason, /token/);
      }
      assert.ok(!main.lines.some((line) => /started/.test(line)), main.lines.join('\n'));
      const { socket, received } = await connect(fake, { query: { token } });
      await waitFor(() => received.bytes > 0, 'the game\'s first screen');
      socket.close();
      await waitFor(() => received.closed, 'the game to end');
      // The token is printed in the addresses to open, and nowhere else.
      assert.equal(main.lines.filter((line) => line.includes(token)).length,
        main.lines.filter((line) => /^(Sowpits: open|  or )/.test(line)).length);
    } finally {
      await stopMain(main);
    }
  });
});

describe('games', () => {
  test('at most 8 at once: one more is told to try later, and starts once one has ended', async () => {
    assert.equal(DEFAULTS.maxGames, 8);
    const server = await startServer({ maxGamesPerAddress: 8 });
    const open = [];
    try {
      for (let game = 0; game < 8; game++) open.push(await connect(server));
      await waitFor(() => server.gamePids().length === 8, 'eight games');
      const refused = await connect(server);
      await waitFor(() => refused.received.closed, 'the ninth to be closed');
      assert.equal(refused.received.closed.code, 1013);
      assert.match(refused.received.closed.reason, /Too many games/);
      assert.equal(server.lines.filter((line) => /^game \d+ started, process \d+$/.test(line)).length, 8);
      open.shift().socket.close();
      await waitFor(() => server.gamePids().length === 7, 'one game to end');
      open.push(await connect(server));
      await waitFor(() => server.gamePids().length === 8, 'a new game in its place');
    } finally {
      await closeAll(open);
      await server.close();
    }
  });

  test('the game sees TERM, a UTF-8 locale and a plain PATH, nothing of the server\'s environment', async () => {
    const child = childProcess.spawn(process.execPath, [path.join(__dirname, '..', 'main.js'), '--port', '0',
      '--game', require('./support').KNOWN_START_GAME], {
      stdio: ['ignore', 'pipe', 'inherit'],
      env: { ...process.env, SOWPITS_MARKER: 'seen-by-the-game', LD_PRELOAD: '', LC_ALL: 'C', TERM: 'dumb' },
    });
    try {
      const lines = readline.createInterface({ input: child.stdout })[Symbol.asyncIterator]();
      const address = (await lines.next()).value.match(/open (\S+) in/)[1];
      const { socket } = await connect({ address });
      const pid = Number((await lines.next()).value.match(/^game 1 started, process (\d+)$/)[1]);
      // Until the child has become the game, it has the server's environment:
      // read the game's once it waits for keys.
      await waitIdle(pid, 'the start');
      assert.equal(fs.readlinkSync(`/proc/${pid}/exe`), require('./support').KNOWN_START_GAME);
      const environment = fs.readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').filter(Boolean).sort();
      assert.deepEqual(environment, ['LANG=C.UTF-8', 'PATH=/usr/bin:/bin', 'PWD=/', 'TERM=xterm-256color']);
      socket.close();
      assert.match((await lines.next()).value, /^game 1 ended by signal SIGHUP$|^game 1 ended with exit status \d+$/);
    } finally {
      child.kill('SIGTERM');
      await new Promise((resolve) => child.once('exit', resolve));
    }
  });

  test('a message over the size cap ends the connection and its game', async () => {
    const server = await startServer();
    try {
      const { socket, received } = await connect(server);
      const pid = await waitFor(() => gamePid(server, 1), 'the game to start');
      send(socket, { keys: 'x'.repeat(DEFAULTS.maxMessageBytes) });
      await waitFor(() => received.closed, 'the connection to close');
      assert.equal(received.closed.code, 1009);
      await waitFor(() => processEnded(pid), 'the game to end');
    } finally {
      await server.close();
    }
  });

  test('Esc ends the game with status 0; the log has its start and end and nothing typed', async () => {
    const server = await startServer();
    try {
      const { socket, received } = await connect(server);
      const pid = await waitFor(() => gamePid(server, 1), 'the game to start');
      await waitIdle(pid, 'the start');
      send(socket, { keys: 'Secret name\r' });
      send(socket, { keys: 'Hidden name\r' });
      await waitIdle(pid, 'the names');
      send(socket, { keys: '\x1b' });
      await waitFor(() => received.closed, 'the end', { timeout: 5000 });
      assert.deepEqual(received.text.slice(1), [{ ended: { status: 0, signal: null } }]);
      assert.equal(received.closed.code, 1000);
      assert.ok(processEnded(pid));
      assert.deepEqual(server.lines, [`game 1 started, process ${pid}`, 'game 1 ended with exit status 0']);
    } finally {
      await server.close();
    }
  });

  test('a closed connection hangs up its game; closing the server hangs up every game', async () => {
    const server = await startServer();
    try {
      const first = await connect(server);
      const second = await connect(server);
      const pids = await waitFor(() => server.gamePids().length === 2 && server.gamePids(), 'two games');
      await waitIdle(pids[0], 'the start');
      first.socket.terminate();
      await waitFor(() => processEnded(pids[0]), 'the first game to end');
      assert.ok(!processEnded(pids[1]));
      await server.close();
      assert.ok(processEnded(pids[1]), 'the second game is gone once the server has closed');
      await waitFor(() => second.received.closed, 'the second connection to close');
    } finally {
      await server.close();
    }
  });
});

describe('output the browser has not taken', () => {
  // yes(1) writes as fast as it is read: the server must stop reading it.
  test('pauses the game while the page is behind, and goes on once it has caught up', async () => {
    const pauseAboveBytes = 64 * 1024;
    const server = await startServer({ game: '/usr/bin/yes', pauseAboveBytes, resumeBelowBytes: 16 * 1024 });
    try {
      // A client that acknowledges only what it is told to.
      const { socket, received } = await connect(server, { terminal: false });
      const pid = await waitFor(() => gamePid(server, 1), 'yes to start');
      await waitFor(() => received.bytes > pauseAboveBytes, 'output up to the limit');
      await sleep(300);
      const held = received.bytes;
      await sleep(300);
      assert.equal(received.bytes, held, 'nothing more while nothing is acknowledged');
      // One read of the terminal past the limit at most.
      assert.ok(held <= pauseAboveBytes + 65536, `${held} bytes sent unacknowledged`);
      assert.equal(fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1][0], 'S', 'yes waits to write');
      send(socket, { ack: held });
      await waitFor(() => received.bytes > held + pauseAboveBytes, 'more once acknowledged');
      socket.close();
      await waitFor(() => processEnded(pid), 'yes to end when hung up');
    } finally {
      await server.close();
    }
  });
});
