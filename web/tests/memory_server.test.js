// SPDX-License-Identifier: MIT
// The server's memory whatever a client does: keys far faster than the game
// reads them, a browser that never reads, and one that acknowledges output
// it never took. The server runs in a process of its own, which is asked
// what it holds, its garbage collected, while the client is at it.
'use strict';

const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { describe, test } = require('node:test');
const { KNOWN_START_GAME, processEnded, sleep, waitFor, waitIdle } = require('./support');
const { connect, holds, message, send, startChild, stopMain } = require('./server_client');

// What the server holds may grow by this much over its idle figure: a game's
// own session and the output it may keep for a browser (256 KiB), well below
// the megabytes of keys or output each test offers it.
const ALLOWED_GROWTH_KIB = 2 * 1024;
const FLOOD_MS = 4000;
// The warm-up's flood: a short one of the same kind.
const WARM_UP_MS = 500;
// How often the server is asked what it holds: each asking costs it a
// collection.
const SAMPLE_EVERY_MS = 100;

// A game that puts its terminal in raw mode, as the real one does, and then
// never reads a key.
function deafGame() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'sowpits-deaf-'));
  const file = path.join(folder, 'game');
  fs.writeFileSync(file, '#!/bin/sh\nstty raw -echo\necho ready\nexec sleep 3600\n', { mode: 0o755 });
  return file;
}

// The most the server held while `during` ran, and its resident memory then.
async function peakHeld(server, during) {
  const peak = { heldKiB: 0, residentKiB: 0 };
  const sample = async () => {
    const now = await holds(server);
    if (now.heldKiB > peak.heldKiB) Object.assign(peak, now);
  };
  let sampling = true;
  const sampler = (async () => {
    while (sampling) {
      await sample();
      await sleep(SAMPLE_EVERY_MS);
    }
  })();
  try {
    await during();
  } finally {
    sampling = false;
    await sampler;
  }
  await sample();
  return peak;
}

// What the server holds once it has run two short rounds of what is
// measured and their games have ended, so that what it loads and compiles on
// first use counts as idle: what is measured is what a long flood adds to
// that.
async function idleHeld(server, warmUp) {
  for (let round = 0; round < 2; round++) await warmUp();
  return waitFor(async () => {
    const now = await holds(server);
    return now.games === 0 && now;
  }, 'the warm-up\'s games to end');
}

// "idle 1.2 MiB held (56.0 MiB resident), peak ...": the diagnostic line.
function account(idle, peak) {
  const mib = (kib) => (kib / 1024).toFixed(1);
  return `idle ${mib(idle.heldKiB)} MiB held (${mib(idle.residentKiB)} MiB resident), ` +
    `peak ${mib(peak.heldKiB)} MiB held (${mib(peak.residentKiB)} MiB resident)`;
}

function assertHeldStays(idle, peak) {
  const growth = peak.heldKiB - idle.heldKiB;
  assert.ok(growth < ALLOWED_GROWTH_KIB, `what the server holds grew by ${growth} KiB`);
}

// The process of the server's game that started `count`th, from 0, once its
// start is logged.
function gamePidAt(server, count) {
  const line = server.lines.filter((entry) => / started, process/.test(entry))[count];
  return line && Number(line.match(/process (\d+)/)[1]);
}

// Opens the game socket by hand and then never reads from it.
function deafSocket(server) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(server.port, '127.0.0.1');
    socket.on('error', () => {});
    socket.once('connect', () => {
      socket.write(`GET /game HTTP/1.1\r\nHost: 127.0.0.1:${server.port}\r\nUpgrade: websocket\r\n` +
        `Connection: Upgrade\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Key: ${crypto.randomBytes(16).toString('base64')}\r\n` +
        `Origin: http://127.0.0.1:${server.port}\r\n\r\n`);
      socket.once('data', (data) => {
        if (!String(data).startsWith('HTTP/1.1 101')) return reject(new Error(String(data)));
        socket.pause();
        resolve(socket);
      });
    });
  });
}

function maskedText(text) {
  const body = Buffer.from(text);
  const mask = crypto.randomBytes(4);
  return Buffer.concat([Buffer.from([0x81, 0x80 | body.length]), mask, body.map((byte, index) => byte ^ mask[index % 4])]);
}

// Sends as fast as its own socket takes it, for `ms` or until closed.
async function floodKeys(client, keys, ms = FLOOD_MS) {
  const piece = JSON.stringify({ keys });
  let sent = 0;
  const until = Date.now() + ms;
  while (Date.now() < until && !client.received.closed) {
    if (client.socket.bufferedAmount < 1024 * 1024) {
      client.socket.send(piece);
      sent += piece.length;
    } else {
      await sleep(5);
    }
    if (sent % (64 * piece.length) === 0) await new Promise(setImmediate);
  }
  return sent;
}

describe('memory whatever a client does', () => {
  test('keys far faster than the game reads them: the socket is no longer read, and memory stays put', async (t) => {
    const server = await startChild({ game: deafGame() });
    try {
      const target = { address: server.address };
      let rounds = 0;
      const idle = await idleHeld(server, async () => {
        const client = await connect(target, { terminal: false });
        await message(client.received, 'game');
        const round = rounds++;
        const pid = await waitFor(() => gamePidAt(server, round), 'the warm-up game');
        await floodKeys(client, 'x'.repeat(15000), WARM_UP_MS);
        client.socket.terminate();
        // The server holds the socket back for a game that never reads, so
        // it sees no close: the game is ended here instead.
        process.kill(pid, 'SIGKILL');
      });
      let sent = 0;
      let client;
      const peak = await peakHeld(server, async () => {
        client = await connect(target, { terminal: false });
        await message(client.received, 'game');
        sent = await floodKeys(client, 'x'.repeat(15000));
      });
      t.diagnostic(`${account(idle, peak)} with ` +
        `${(sent / 1048576).toFixed(1)} MiB of keys offered, ${(client.socket.bufferedAmount / 1048576).toFixed(1)} MiB ` +
        'of them still in the client');
      assert.ok(client.socket.bufferedAmount > 512 * 1024, 'the server stopped reading the flood');
      assert.equal(client.received.closed, null, 'a client held back is not closed');
      assertHeldStays(idle, peak);
      client.socket.terminate();
    } finally {
      await stopMain(server);
    }
  });

  test('keys at the real game as fast as it takes them: memory stays put and the game goes on', async (t) => {
    const server = await startChild({ game: KNOWN_START_GAME });
    try {
      const target = { address: server.address };
      const atBoard = async () => {
        // This game's own start: the log line of an earlier game may be the
        // last one read so far.
        const started = () => server.lines.filter((entry) => / started, process/.test(entry));
        const before = started().length;
        const client = await connect(target);
        await message(client.received, 'game');
        const line = await waitFor(() => started()[before], 'the game\'s start');
        const pid = Number(line.match(/process (\d+)/)[1]);
        await waitIdle(pid, 'the start');
        send(client.socket, { keys: 'Ann\rBob\r' });
        await waitIdle(pid, 'the names');
        // Acknowledges what it has shown, as the page does.
        client.acknowledging = setInterval(() => send(client.socket, { ack: client.received.bytes }), 20);
        return { client, pid };
      };
      const idle = await idleHeld(server, async () => {
        const { client } = await atBoard();
        await floodKeys(client, '46'.repeat(7000), WARM_UP_MS);
        clearInterval(client.acknowledging);
        // Not a close frame, which would wait behind the keys still to go.
        client.socket.terminate();
      });
      let game;
      let sent = 0;
      const peak = await peakHeld(server, async () => {
        game = await atBoard();
        sent = await floodKeys(game.client, '46'.repeat(7000));
      });
      clearInterval(game.client.acknowledging);
      t.diagnostic(`${account(idle, peak)} with ` +
        `${(sent / 1048576).toFixed(1)} MiB of keys offered`);
      assert.ok(!processEnded(game.pid), 'the game goes on');
      assert.equal(game.client.received.closed, null);
      assertHeldStays(idle, peak);
      game.client.socket.terminate();
    } finally {
      await stopMain(server);
    }
  });

  // yes(1) writes as fast as it is read.
  for (const [what, acknowledge] of [['never reads', false], ['acknowledges output it never took', true]]) {
    test(`a browser that ${what}: output is paused on its socket's backlog, and it is closed once it stalls`, async (t) => {
      const stallMs = 3000;
      const server = await startChild({ game: '/usr/bin/yes', stallMs });
      try {
        const target = { address: server.address };
        const idle = await idleHeld(server, async () => {
          const client = await connect(target, { terminal: false });
          const acknowledging = setInterval(() => send(client.socket, { ack: client.received.bytes }), 10);
          await waitFor(() => client.received.bytes > 4 * 1024 * 1024, 'output from yes');
          clearInterval(acknowledging);
          client.socket.close();
          await waitFor(() => client.received.closed, 'the close');
        });
        let socket;
        const peak = await peakHeld(server, async () => {
          socket = await deafSocket(server);
          const until = Date.now() + stallMs / 2;
          for (let ack = 1; Date.now() < until; ack *= 2) {
            if (acknowledge) socket.write(maskedText(JSON.stringify({ ack: Math.min(ack, Number.MAX_SAFE_INTEGER) })));
            await sleep(20);
          }
          await waitFor(() => server.lines.some((line) => /a browser stopped taking the output; closed/.test(line)),
            'the stalled browser to be closed', { timeout: stallMs * 3 });
        });
        const pid = Number(server.lines.findLast((line) => / started, process/.test(line)).match(/process (\d+)/)[1]);
        await waitFor(() => processEnded(pid), 'its game to be hung up');
        await waitFor(() => socket.destroyed || socket.readableEnded || socket.closed, 'the socket to be closed',
          { timeout: 5000 }).catch(() => {});
        t.diagnostic(account(idle, peak));
        assertHeldStays(idle, peak);
        socket.destroy();
      } finally {
        await stopMain(server);
      }
    });
  }

  test('a client far ahead of the game is closed with a reason', async () => {
    const server = await startChild({ game: deafGame(), maxKeysAheadBytes: 20 * 1024 });
    try {
      const client = await connect({ address: server.address }, { terminal: false });
      await message(client.received, 'game');
      await floodKeys(client, 'x'.repeat(15000));
      await waitFor(() => client.received.closed, 'the close');
      assert.deepEqual(client.received.closed, { code: 1008, reason: 'Keys came far faster than the game takes them.' });
      assert.ok(server.lines.some((line) => /a browser sent keys far ahead of the game; closed/.test(line)));
    } finally {
      await stopMain(server);
    }
  });
});
