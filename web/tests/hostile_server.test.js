// SPDX-License-Identifier: MIT
// What a hostile visitor sends, and faults of the game: each is answered or
// closed, and the server goes on serving games.
'use strict';

const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { describe, test } = require('node:test');
const WebSocket = require('ws');
const { GAME, gamePid, processEnded, sleep, startServer, waitFor } = require('./support');
const { connect, gameUrl, message, startProcess, stopMain } = require('./server_client');

// Sends raw bytes and reads what comes back until the server closes or
// `wait` ms pass; `reset` resets the connection after sending instead.
function raw(port, chunks, { reset = false, wait = 700, pause = 0 } = {}) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    const received = [];
    let timer;
    const done = (closed) => {
      clearTimeout(timer);
      const text = Buffer.concat(received).toString('latin1');
      const status = text.match(/^HTTP\/1\.1 (\d{3})/);
      resolve({ status: status ? Number(status[1]) : null, closed, text });
      socket.destroy();
    };
    socket.on('data', (data) => received.push(data));
    socket.on('error', () => done(true));
    socket.on('close', () => done(true));
    socket.on('connect', async () => {
      try {
        for (const chunk of [chunks].flat()) {
          socket.write(chunk);
          if (pause) await sleep(pause);
        }
      } catch (error) {
        reject(error);
      }
      if (reset) {
        socket.resetAndDestroy();
        return;
      }
      timer = setTimeout(() => done(false), wait);
    });
  });
}

function upgradeRequest(port, { path: target = '/game', origin = `http://127.0.0.1:${port}`, version = '13', key } = {}) {
  const lines = [`GET ${target} HTTP/1.1`, `Host: 127.0.0.1:${port}`, 'Upgrade: websocket', 'Connection: Upgrade',
    `Sec-WebSocket-Version: ${version}`];
  if (key !== null) lines.push(`Sec-WebSocket-Key: ${key ?? crypto.randomBytes(16).toString('base64')}`);
  if (origin) lines.push(`Origin: ${origin}`);
  return `${lines.join('\r\n')}\r\n\r\n`;
}

// A WebSocket frame from a client, masked unless told otherwise.
function frame(opcode, payload, { fin = true, masked = true } = {}) {
  const body = Buffer.from(payload);
  const head = [(fin ? 0x80 : 0) | opcode];
  if (body.length < 126) head.push((masked ? 0x80 : 0) | body.length);
  else head.push((masked ? 0x80 : 0) | 126, body.length >> 8, body.length & 255);
  if (!masked) return Buffer.concat([Buffer.from(head), body]);
  const mask = crypto.randomBytes(4);
  return Buffer.concat([Buffer.from(head), mask, body.map((byte, index) => byte ^ mask[index % 4])]);
}

// The server still starts a game that draws its first screen, and ends it.
async function servesAGame(server, query = {}) {
  const count = server.gameCount;
  const { socket, received } = await connect(server, { query });
  await message(received, 'game');
  await waitFor(() => received.bytes > 0, 'a new game\'s first screen');
  const pid = gamePid(server, count + 1);
  socket.close();
  await waitFor(() => processEnded(pid), 'that game to end');
}

// One open game; the frames of a row go to it, and the row says what then.
async function openGame(server) {
  const opened = await connect(server, { terminal: false });
  await message(opened.received, 'game');
  return opened;
}

function logIsClean(server, secrets = []) {
  for (const line of server.lines) {
    assert.ok(!line.includes('\n'), `one line: ${line}`);
    assert.ok(!/\bat .*:\d+:\d+/.test(line), `no stack: ${line}`);
    for (const secret of secrets) assert.ok(!line.includes(secret), `no secret in: ${line}`);
  }
}

describe('hostile requests and frames', () => {
  test('every one is answered or closed, and the server goes on serving games', async () => {
    const server = await startServer({ headersTimeoutMs: 300, requestTimeoutMs: 600, checkTimeoutsEveryMs: 100 });
    const { port } = server;
    const host = `Host: 127.0.0.1:${port}`;
    const http = (line, headers = [host]) => `${line}\r\n${headers.join('\r\n')}\r\n\r\n`;
    // [what, action returning an observation, check of it]
    const status = (expected) => (seen) => assert.equal(seen.status, expected, seen.text.slice(0, 200));
    const closed = (seen) => assert.ok(seen.closed, 'closed');
    const closeCode = (expected) => (seen) => assert.equal(seen.code, expected);
    const gameGoesOn = (seen) => assert.ok(!processEnded(seen.pid), 'the game goes on');
    const viaWebSocket = async (act) => {
      const opened = await openGame(server);
      const pid = gamePid(server, server.gameCount);
      await act(opened.socket);
      await sleep(100);
      const seen = { code: opened.received.closed?.code ?? null, pid };
      opened.socket.terminate();
      return seen;
    };
    // After the handshake, frames of its own making on a raw socket.
    const viaRawFrames = async (frames, options) => {
      const key = crypto.randomBytes(16).toString('base64');
      const seen = await raw(port, [upgradeRequest(port, { key }), ...frames], { wait: 1000, pause: 50, ...options });
      const close = seen.text.indexOf('\r\n\r\n');
      const after = Buffer.from(seen.text.slice(close + 4), 'latin1');
      // A close frame from the server: 0x88, length, code.
      const at = after.indexOf(0x88);
      return { ...seen, code: at >= 0 && after.length >= at + 4 ? after.readUInt16BE(at + 2) : null };
    };
    const table = [
      ['an authority the URL parser refuses', () => raw(port, http('GET //a:b/ HTTP/1.1')), status(400)],
      ['an address in absolute form', () => raw(port, http('GET http://evil.example/ HTTP/1.1')), status(400)],
      ['an address of a star', () => raw(port, http('OPTIONS * HTTP/1.1')), status(400)],
      ['a malformed request line', () => raw(port, 'GARBAGE\r\n\r\n'), status(400)],
      ['a request line of control bytes', () => raw(port, '\x00\x01\x02 / HTTP/1.1\r\n\r\n'), status(400)],
      ['no Host header', () => raw(port, 'GET / HTTP/1.1\r\n\r\n'), status(400)],
      ['no Host header in HTTP/1.0', () => raw(port, 'GET / HTTP/1.0\r\n\r\n'), status(421)],
      ['a Host of control bytes', () => raw(port, http('GET / HTTP/1.1', ['Host: \x01\x7f'])), status(400)],
      ['two Host headers', () => raw(port, http('GET / HTTP/1.1', [host, 'Host: evil.example'])), status(400)],
      ['a Host of another site', () => raw(port, http('GET / HTTP/1.1', ['Host: evil.example'])), status(421)],
      ['a Host of non-ASCII bytes', () => raw(port, Buffer.from(http('GET / HTTP/1.1', ['Host: \u00e9\u00e9']), 'latin1')),
        (seen) => assert.ok([400, 421].includes(seen.status), seen.text)],
      ['headers larger than the parser takes', () => raw(port, http('GET / HTTP/1.1', [host, `X-Big: ${'x'.repeat(20000)}`])),
        status(431)],
      ['an address of 20 KiB', () => raw(port, http(`GET /?${'x'.repeat(20000)} HTTP/1.1`)), status(431)],
      ['bad percent escapes', () => raw(port, http('GET /%zz%00%ff HTTP/1.1')), status(404)],
      ['raw non-ASCII bytes in the address', () => raw(port, Buffer.from(http('GET /\u00ff\u00fe HTTP/1.1'), 'latin1')),
        (seen) => assert.ok([400, 404].includes(seen.status), seen.text)],
      ['a body with a GET', () => raw(port, http('GET / HTTP/1.1', [host, 'Content-Length: 5']) + 'hello'), status(200)],
      ['a method of its own', () => raw(port, http('BREW / HTTP/1.1')), status(400)],
      ['a DELETE', () => raw(port, http('DELETE / HTTP/1.1')), status(405)],
      ['a sender of headers that stops half-way', () => raw(port, `GET / HTTP/1.1\r\n${host}\r\nX-Slow: `, { wait: 5000 }),
        (seen) => assert.ok(seen.closed && [null, 408].includes(seen.status), seen.text)],
      ['a sender of headers byte by byte', () => raw(port, [...`GET / HTTP/1.1\r\n${host}\r\n`].map((byte) => byte),
        { pause: 20, wait: 5000 }), (seen) => assert.ok(seen.closed, 'closed')],
      ['a connection reset before anything', () => raw(port, '', { reset: true }), closed],
      ['a connection reset mid-request', () => raw(port, 'GET / HT', { reset: true }), closed],
      ['an upgrade to an unknown path', () => raw(port, upgradeRequest(port, { path: '/nothing' })), status(404)],
      ['an upgrade to an unparsable address', () => raw(port, upgradeRequest(port, { path: '//a:b/game' })), status(400)],
      ['an upgrade from another origin', () => raw(port, upgradeRequest(port, { origin: 'http://evil.example' })), status(403)],
      ['an upgrade with no origin', () => raw(port, upgradeRequest(port, { origin: null })), status(403)],
      ['an upgrade of a wrong version', () => raw(port, upgradeRequest(port, { version: '99' })), status(400)],
      ['an upgrade without its key', () => raw(port, upgradeRequest(port, { key: null })), status(400)],
      ['an upgrade with a malformed key', () => raw(port, upgradeRequest(port, { key: '\u00e9' })), status(400)],
      ['an upgrade refused, then reset', () => raw(port, upgradeRequest(port, { origin: 'http://evil.example' }),
        { reset: true }), closed],
      ['an upgrade reset half-way through its headers', () => raw(port, upgradeRequest(port).slice(0, 60), { reset: true }),
        closed],
      ['an upgrade reset as soon as it is sent', () => raw(port, upgradeRequest(port), { reset: true }), closed],
      ['an upgrade with a join secret of non-ASCII bytes',
        () => raw(port, upgradeRequest(port, { path: '/game?join=%ff%fe%00' }), { wait: 500 }), status(101)],
      ['a frame reset half-way', () => viaRawFrames([frame(1, '{"keys":"abc"}').subarray(0, 5)], { reset: true }), closed],
      ['an unmasked frame', () => viaRawFrames([frame(1, '{"keys":"a"}', { masked: false })]), closeCode(1002)],
      ['a frame of an unknown opcode', () => viaRawFrames([frame(3, 'x')]), closeCode(1002)],
      ['a continuation with nothing to continue', () => viaRawFrames([frame(0, 'x')]), closeCode(1002)],
      ['a close frame with a code no one may send', () => viaRawFrames([frame(8, Buffer.from([0x03, 0xed]))]),
        closeCode(1002)],
      ['an oversized message', () => viaWebSocket((socket) => socket.send('x'.repeat(64 * 1024))), closeCode(1009)],
      ['text that is not UTF-8', () => viaWebSocket((socket) => socket.send(Buffer.from([0x7b, 0xff, 0xfe]), { binary: false })),
        closeCode(1007)],
      ['a fragmented message', () => viaWebSocket(async (socket) => {
        socket.send('{"keys":', { fin: false });
        socket.send('"Ann"}', { fin: true });
      }), gameGoesOn],
      ['binary frames', () => viaWebSocket((socket) => socket.send(crypto.randomBytes(1000))), gameGoesOn],
      ['malformed and unknown messages', () => viaWebSocket((socket) => {
        for (const text of ['{', 'null', '[]', '"keys"', '42', '{"keys":5}', '{"keys":null}', '{"keys":["a"]}',
          '{"ack":"x"}', '{"ack":1e300}', '{"ack":-1}', '{"ack":1.5}', '{"ack":99999999999}', '{"hello":1}',
          '{"__proto__":{"keys":"x"}}', '{"keys":"\\ud800\\udfff\\udbff"}', '']) {
          socket.send(text);
        }
      }), gameGoesOn],
      // More pings than pongs go out in time: ws drops the connection.
      ['a ping flood', () => viaWebSocket((socket) => {
        for (let ping = 0; ping < 1000; ping++) socket.ping();
      }), closeCode(1006)],
      ['a few pings', () => viaWebSocket((socket) => {
        for (let ping = 0; ping < 5; ping++) socket.ping();
      }), gameGoesOn],
    ];
    try {
      for (const [what, act, check] of table) {
        const seen = await act();
        try {
          check(seen);
          await servesAGame(server);
        } catch (error) {
          error.message = `${what}: ${error.message}`;
          throw error;
        }
      }
      logIsClean(server);
    } finally {
      await server.close();
    }
  });

  test('tokens of every kind on a server that needs one are refused, and it goes on', async () => {
    const server = await startServer({ host: '0.0.0.0' });
    const address = `http://127.0.0.1:${server.port}/`;
    const target = { address, port: server.port, gameCount: 0 };
    try {
      const tokens = ['', 'x', server.token.slice(1), `${server.token}x`, `${server.token.slice(1)}\u00e9`,
        '\u00e9'.repeat(32), '\u{1f600}'.repeat(16), 'x'.repeat(6000), '%ff%fe'];
      for (const token of tokens) {
        const { received } = await connect(target, { query: { token } });
        await waitFor(() => received.closed, 'the refusal');
        assert.equal(received.closed.code, 4403, token.slice(0, 40));
      }
      const url = gameUrl(address, {});
      url.search = `?token=${'%ff'.repeat(24)}`;
      const bytes = new WebSocket(url, { origin: new URL(address).origin });
      await new Promise((resolve) => bytes.once('close', resolve));
      assert.equal(server.gameCount, 0);
      const { socket, received } = await connect(target, { query: { token: server.token } });
      await waitFor(() => received.bytes > 0, 'the game with the token');
      socket.close();
      logIsClean(server, [server.token]);
    } finally {
      await server.close();
    }
  });
});

describe('a game that cannot start', () => {
  function fixture() {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'sowpits-faults-'));
    const game = path.join(folder, 'sowpits');
    fs.copyFileSync(GAME, game);
    fs.chmodSync(game, 0o755);
    return game;
  }

  async function expectFailure(server, pattern) {
    const { received } = await connect(server);
    const failed = await message(received, 'failed');
    await waitFor(() => received.closed, 'the close');
    assert.equal(received.closed.code, 1011);
    assert.match(failed.reason, pattern);
    assert.ok(!received.text.some((entry) => 'ended' in entry), 'not reported as an ordinary end');
  }

  test('the binary gone or not executable, or an error at once: the page is told why', async () => {
    const game = fixture();
    const server = await startServer({ game });
    try {
      const rows = [
        ['the binary removed', () => fs.renameSync(game, `${game}.away`), () => fs.renameSync(`${game}.away`, game),
          /^The game could not start: .*No such file or directory\.$/],
        ['the binary not executable', () => fs.chmodSync(game, 0o644), () => fs.chmodSync(game, 0o755),
          /^The game could not start: .*Permission denied\.$/],
        ['the game ends at once with an error', () => {
          fs.renameSync(game, `${game}.away`);
          fs.writeFileSync(game, '#!/bin/sh\necho "sowpits: the terminal is too small" >&2\nexit 1\n', { mode: 0o755 });
        }, () => fs.renameSync(`${game}.away`, game), /^The game could not start: sowpits: the terminal is too small\.$/],
      ];
      for (const [what, breakIt, mendIt, pattern] of rows) {
        breakIt();
        try {
          await expectFailure(server, pattern);
        } catch (error) {
          error.message = `${what}: ${error.message}`;
          throw error;
        } finally {
          mendIt();
        }
        try {
          await servesAGame(server);
        } catch (error) {
          error.message = `after ${what}: ${error.message}`;
          throw error;
        }
      }
      logIsClean(server);
    } finally {
      await server.close();
    }
  });

  test('at the limit of open files no pseudo-terminal can be had: the page is told, and games start again later', async (t) => {
    const prlimit = ['/usr/bin/prlimit', '/bin/prlimit'].find((file) => fs.existsSync(file));
    if (!prlimit) return t.skip('prlimit is not installed');
    const server = await startProcess(prlimit, ['--nofile=40', process.execPath, path.join(__dirname, 'server_child.js'),
      JSON.stringify({ game: GAME, maxGames: 100, maxGamesPerAddress: 100 })]);
    const open = [];
    try {
      const target = { address: server.address };
      let failed = null;
      while (!failed && open.length < 30) {
        const client = await connect(target, { terminal: false });
        await waitFor(() => client.received.text.length > 0, 'the first message');
        failed = client.received.text[0].failed;
        if (!failed) open.push(client);
      }
      assert.ok(failed, `${open.length} games started within the limit`);
      assert.match(failed.reason, /^The game could not start: .*\.$/);
      // The page may hear of it before the server's log has been read here.
      await waitFor(() => server.lines.some((line) => /^game \d+ could not start: /.test(line)),
        'the log line of the game that could not start', { describe: () => server.lines.join('\n') });
      for (const client of open.splice(0)) client.socket.close();
      await waitFor(() => server.lines.filter((line) => / ended /.test(line)).length >= 1, 'the games to end');
      const again = await connect(target, { terminal: false });
      await message(again.received, 'game');
      await waitFor(() => again.received.bytes > 0, 'a new game\'s first screen');
      again.socket.close();
      assert.equal(server.child.exitCode, null, 'the server goes on');
    } finally {
      for (const client of open) client.socket.close();
      await stopMain(server);
    }
  });
});

describe('a game that lets go of its terminal', () => {
  // The pseudo-terminals this process holds open, as the server's games' own.
  function terminalsOpen() {
    return fs.readdirSync('/proc/self/fd').filter((fd) => {
      try {
        return fs.readlinkSync(`/proc/self/fd/${fd}`) === '/dev/ptmx';
      } catch {
        return false;
      }
    }).length;
  }

  test('keys sent once its terminal has closed reach nothing else, though its number is soon another\'s', async () => {
    // It closes its side of the terminal, and lives on through the hang-up.
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'sowpits-let-go-'));
    const game = path.join(folder, 'game');
    fs.writeFileSync(game, "#!/bin/sh\ntrap '' HUP\nstty raw -echo\necho ready\nexec sleep 3600 0<&- 1>&- 2>&-\n",
      { mode: 0o755 });
    const server = await startServer({ game });
    const open = [];
    try {
      const first = await connect(server, { terminal: false });
      open.push(first);
      await message(first.received, 'game');
      await waitFor(() => terminalsOpen() === 0, 'the server to close the game\'s terminal');
      // Sockets made now take the lowest free descriptors: the terminal's among them.
      const second = await connect(server, { terminal: false });
      open.push(second);
      await message(second.received, 'game');
      for (let key = 0; key < 20; key++) first.socket.send(JSON.stringify({ keys: `keys for the first game ${key}` }));
      await sleep(500);
      assert.equal(second.received.closed, null, 'the second game\'s connection is whole');
      assert.equal(first.received.closed, null);
      assert.deepEqual(server.lines.filter((line) => /keys not written|connection:/.test(line)), []);
    } finally {
      for (const { socket } of open) socket.terminate();
      await server.close();
    }
  });
});
