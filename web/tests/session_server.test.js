// SPDX-License-Identifier: MIT
// One game for several browsers: players and watchers by their links, the
// screen a late browser is shown, the grace time after the last player has
// gone, the limits on a game, the computer as opponent, and the idle game.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { describe, test } = require('node:test');
const { DEFAULTS } = require('../server');
const { gamePid, processEnded, sleep, startServer, waitFor, waitIdle } = require('./support');
const { connect, message, screenOf, send } = require('./server_client');

// The two screens differ nowhere, cursor included; else where they differ.
async function sameScreens(first, second) {
  const [a, b] = [await screenOf(first), await screenOf(second)];
  const found = [];
  if (JSON.stringify(a.cursor) !== JSON.stringify(b.cursor)) found.push(`cursor ${a.cursor} against ${b.cursor}`);
  for (let row = 0; row < 25 && found.length < 5; row++) {
    for (let column = 0; column < 80 && found.length < 5; column++) {
      if (JSON.stringify(a.rows[row][column]) !== JSON.stringify(b.rows[row][column])) {
        found.push(`row ${row + 1}, column ${column + 1}: ${JSON.stringify(a.rows[row][column])} against ` +
          `${JSON.stringify(b.rows[row][column])}`);
      }
    }
  }
  return found.length ? `${found.join('\n')}\n${a.text.join('\n')}\n---\n${b.text.join('\n')}` : null;
}

async function expectSameScreens(first, second, what) {
  let last = null;
  await waitFor(async () => (last = await sameScreens(first, second)) === null, `the same screen ${what}`,
    { describe: () => last });
}

// A game with its first player at the board, and its secrets.
async function gameAtBoard(server) {
  const first = await connect(server);
  const secrets = await message(first.received, 'game');
  const pid = await waitFor(() => gamePid(server, server.gameCount), 'the game to start');
  await waitIdle(pid, 'the start');
  send(first.socket, { keys: 'Ann\r' });
  await waitIdle(pid, 'the first name');
  send(first.socket, { keys: 'Bob\r' });
  await waitIdle(pid, 'the second name');
  return { first, secrets, pid };
}

function arrowColumn(screen) {
  return screen.text[14].search(/[\u2191\u2193]/);
}

// A stand-in game that offers --computer and shows its arguments.
function computerGame() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'sowpits-computer-'));
  const file = path.join(folder, 'game');
  fs.writeFileSync(file, '#!/bin/sh\nif [ "$1" = --help ]; then echo "  --computer=LEVEL  against the computer"; ' +
    'echo "  --coach  what each move was worth"; exit 0; fi\n' +
    'echo "arguments: $*"\nread line\n', { mode: 0o755 });
  return file;
}

describe('players and watchers of one game', () => {
  test('a browser that joins by the play link sees the same screen, and its keys reach the game as the first\'s', async () => {
    const server = await startServer();
    try {
      const { first, secrets, pid } = await gameAtBoard(server);
      for (const secret of [secrets.join, secrets.watch]) assert.match(secret, /^[A-Za-z0-9_-]{22,}$/);
      assert.notEqual(secrets.join, secrets.watch);
      assert.equal(secrets.computer, null);
      const second = await connect(server, { query: { join: secrets.join } });
      assert.deepEqual(await message(second.received, 'game'), secrets);
      await expectSameScreens(first.received, second.received, 'on joining');
      const before = arrowColumn(await screenOf(first.received));
      send(second.socket, { keys: '6' });
      await waitIdle(pid, 'the joiner\'s key');
      await expectSameScreens(first.received, second.received, 'after the joiner\'s key');
      assert.equal(arrowColumn(await screenOf(first.received)), before + 10, 'the arrow moved one pit right');
      send(first.socket, { keys: '4' });
      await waitIdle(pid, 'the first player\'s key');
      await expectSameScreens(first.received, second.received, 'after the first player\'s key');
      assert.equal(arrowColumn(await screenOf(second.received)), before);
      assert.equal(server.gameCount, 1, 'no second game was started');
    } finally {
      await server.close();
    }
  });

  test('a watcher sees the screen live, is never given the play link, and its keys change nothing', async () => {
    const server = await startServer();
    try {
      const { first, secrets, pid } = await gameAtBoard(server);
      const watcher = await connect(server, { query: { watch: secrets.watch } });
      assert.deepEqual(await message(watcher.received, 'game'), { watching: true, computer: null, coach: false });
      await expectSameScreens(first.received, watcher.received, 'on watching');
      const seen = await screenOf(first.received);
      // Esc from a player would end the game.
      for (const keys of ['6', '4', '5', '\x1b', 'x\r']) send(watcher.socket, { keys });
      await sleep(100);
      await waitIdle(pid, 'the watcher\'s keys');
      assert.ok(!processEnded(pid), 'the game goes on');
      assert.deepEqual((await screenOf(first.received)).rows, seen.rows, 'nothing changed');
      send(first.socket, { keys: '6' });
      await waitIdle(pid, 'the player\'s key');
      await expectSameScreens(first.received, watcher.received, 'after the player\'s key');
      assert.equal(arrowColumn(await screenOf(watcher.received)), arrowColumn(seen) + 10);
      // A watcher is no player: the last player gone, the game is hung up.
      first.socket.close();
      await waitFor(() => processEnded(pid), 'the game to end with its last player gone');
      await waitFor(() => watcher.received.closed, 'the watcher to be told');
      assert.deepEqual(watcher.received.text.at(-1),
        { ended: { status: null, signal: 'SIGHUP', reason: 'The players left; the game was hung up.' } });
    } finally {
      await server.close();
    }
  });

  test('a late browser is shown the cursor as the game last set it: hidden or shown, blinking, its shape', async () => {
    // Each stage's output, then its name, written once the player presses
    // Enter; and the cursor a terminal shows after all the output so far.
    const stages = [
      ['hidden bar', '\x1b[?25l\x1b[5 q', { shown: false, blinking: false, shape: ['bar', true] }],
      ['shown steady block', '\x1b[?25h\x1b[?12h\x1b[2 q', { shown: true, blinking: true, shape: ['block', false] }],
      ['hidden underline', '\x1b[?25l\x1b[?12l\x1b[4 q', { shown: false, blinking: false, shape: ['underline', false] }],
      ['soft reset', '\x1b[!p', { shown: true, blinking: false, shape: [null, null] }],
      ['hidden, then a hard reset', '\x1b[6 q\x1b[?25l\x1bc', { shown: false, blinking: false, shape: [null, null] }],
    ];
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'sowpits-cursor-'));
    const game = path.join(folder, 'game');
    // printf's own escapes: \033 for ESC.
    fs.writeFileSync(game, `#!/bin/sh\n${stages.map(([text, output]) =>
      `printf '${output.replaceAll('\x1b', '\\033')}${text}\\n'; read line\n`).join('')}`, { mode: 0o755 });
    const server = await startServer({ game });
    // The terminal's cursor: shown (25) and blinking (12) as it answers
    // DECRQM; no query answers the shape DECSCUSR gave, which it keeps here.
    const cursorOf = async (terminal) => {
      let said = '';
      const listening = terminal.onData((data) => (said += data));
      await new Promise((resolve) => terminal.write('\x1b[?25$p\x1b[?12$p', resolve));
      listening.dispose();
      const { cursorStyle, cursorBlink } = terminal._core.coreService.decPrivateModes;
      return {
        shown: said.includes('\x1b[?25;1$y'),
        blinking: said.includes('\x1b[?12;1$y'),
        shape: [cursorStyle ?? null, cursorBlink ?? null],
      };
    };
    const open = [];
    try {
      const first = await connect(server);
      open.push(first);
      const secrets = await message(first.received, 'game');
      for (const [index, [text, , cursor]] of stages.entries()) {
        if (index > 0) send(first.socket, { keys: '\r' });
        // A watcher, whose terminal's answers go nowhere; the first's go to
        // the game, which reads them into its line and ignores them.
        const late = await connect(server, { query: { watch: secrets.watch } });
        open.push(late);
        await waitFor(async () => (await screenOf(late.received)).text.some((row) => row.startsWith(text)),
          `the late browser at "${text}"`);
        assert.deepEqual(await cursorOf(late.received.terminal), cursor, text);
        assert.deepEqual(await cursorOf(first.received.terminal), cursor, `${text}, for the first browser`);
      }
    } finally {
      for (const { socket } of open) socket.close();
      await server.close();
    }
  });

  test('a wrong, stale or mistaken secret gets a clear message and no game, and the secret is not logged', async () => {
    const server = await startServer();
    try {
      const { first, secrets } = await gameAtBoard(server);
      const ended = await connect(server);
      const stale = await message(ended.received, 'game');
      ended.socket.close();
      await waitFor(() => server.games.size === 1, 'the second game to end');
      const wrong = [
        ['join', ''], ['join', 'x'], ['join', `${secrets.join.slice(1)}x`], ['join', `${secrets.join}x`],
        ['join', `${secrets.join.slice(1)}\u00e9`], ['join', '\u2603'.repeat(24)], ['join', 'x'.repeat(4000)],
        ['join', secrets.watch], ['watch', secrets.join], ['join', stale.join], ['watch', stale.watch],
        ['watch', `${secrets.watch.slice(0, -1)}`],
      ];
      for (const [name, secret] of wrong) {
        const { received } = await connect(server, { query: { [name]: secret } });
        await waitFor(() => received.closed, `the refusal of ${name}=${secret.slice(0, 40)}`);
        assert.equal(received.closed.code, 4404, `${name}=${secret.slice(0, 40)}`);
        assert.deepEqual(received.text, [{ error: { reason: 'That game link is not valid, or its game has ended.' } }]);
      }
      assert.equal(server.gameCount, 2, 'no game started for a wrong secret');
      const later = await connect(server, { query: { watch: secrets.watch } });
      await message(later.received, 'game');
      for (const secret of [secrets.join, secrets.watch, stale.join, stale.watch]) {
        assert.ok(!server.lines.some((line) => line.includes(secret)), server.lines.join('\n'));
      }
      first.socket.close();
    } finally {
      await server.close();
    }
  });

  test('each game has secrets of its own, of at least 128 random bits', async () => {
    const server = await startServer();
    try {
      const seen = new Set();
      for (let game = 0; game < 4; game++) {
        const { socket, received } = await connect(server);
        const { join, watch } = await message(received, 'game');
        for (const secret of [join, watch]) {
          assert.ok(Buffer.from(secret, 'base64url').length * 8 >= 128, secret);
          seen.add(secret);
        }
        socket.close();
      }
      assert.equal(seen.size, 8);
    } finally {
      await server.close();
    }
  });

  test('a game outlives its last player by the grace time: a reload within it comes back to the same game', async () => {
    const graceMs = 1500;
    const server = await startServer({ graceMs });
    try {
      const { first, secrets, pid } = await gameAtBoard(server);
      const before = await screenOf(first.received);
      first.socket.close();
      await waitFor(() => first.received.closed, 'the first browser to close');
      await sleep(graceMs / 3);
      assert.ok(!processEnded(pid), 'the game waits within its grace time');
      const back = await connect(server, { query: { join: secrets.join } });
      await waitFor(async () => (await screenOf(back.received)).text[14] === before.text[14], 'the board again');
      assert.deepEqual((await screenOf(back.received)).rows, before.rows);
      assert.equal(server.gameCount, 1);
      // Longer than the grace time with a player there: the game goes on.
      await sleep(graceMs * 1.3);
      assert.ok(!processEnded(pid));
      const leftAt = Date.now();
      back.socket.close();
      await waitFor(() => processEnded(pid), 'the game to be hung up after the grace time', { timeout: graceMs * 4 });
      const waited = Date.now() - leftAt;
      assert.ok(waited >= graceMs - 50, `hung up after ${waited} ms`);
      assert.equal((await fetch(new URL('/config.json', server.address)).then((response) => response.json())).graceSeconds,
        graceMs / 1000);
    } finally {
      await server.close();
    }
  });

  test('a game takes at most its number of browsers; a game per address and games in all are capped', async () => {
    assert.equal(DEFAULTS.maxBrowsersPerGame, 8);
    assert.equal(DEFAULTS.graceMs, 60000);
    const server = await startServer({ maxBrowsersPerGame: 3, maxGamesPerAddress: 2, maxGames: 3 });
    const open = [];
    try {
      open.push(await connect(server));
      const secrets = await message(open[0].received, 'game');
      open.push(await connect(server, { query: { join: secrets.join } }));
      open.push(await connect(server, { query: { watch: secrets.watch } }));
      await message(open[2].received, 'game');
      for (const query of [{ join: secrets.join }, { watch: secrets.watch }]) {
        const { received } = await connect(server, { query });
        await waitFor(() => received.closed, 'the fourth browser to be refused');
        assert.equal(received.closed.code, 1013);
        assert.match(received.closed.reason, /as many browsers as it takes/);
      }
      open.push(await connect(server));
      await message(open[3].received, 'game');
      const third = await connect(server);
      await waitFor(() => third.received.closed, 'a third game from one address to be refused');
      assert.equal(third.received.closed.code, 1013);
      assert.match(third.received.closed.reason, /This address has as many games open as it may/);
      assert.equal(server.games.size, 2);
      // One browser gone makes room for another on that game.
      open[2].socket.close();
      await waitFor(() => [...server.games][0].clients.size === 2, 'the watcher to be gone');
      open.push(await connect(server, { query: { watch: secrets.watch } }));
      assert.deepEqual(await message(open.at(-1).received, 'game'), { watching: true, computer: null, coach: false });
    } finally {
      for (const { socket } of open) socket.close();
      await server.close();
    }
  });
});

describe('against the computer', () => {
  test('where the game offers it, ?computer=LEVEL starts the game with --computer=LEVEL', async () => {
    const server = await startServer({ game: computerGame() });
    try {
      assert.deepEqual(await (await fetch(new URL('/config.json', server.address))).json(),
        { computer: true, coach: true, loopbackOnly: true, tokenNeeded: false, linkOrigin: null, graceSeconds: 0,
          local: false });
      for (const level of ['1', '5']) {
        const { socket, received } = await connect(server, { query: { computer: level } });
        const game = await message(received, 'game');
        assert.equal(game.computer, Number(level));
        await waitFor(async () => (await screenOf(received)).text.includes(`arguments: --computer=${level}`),
          `the game to be given level ${level}`);
        const watcher = await connect(server, { query: { watch: game.watch } });
        assert.deepEqual(await message(watcher.received, 'game'),
          { watching: true, computer: Number(level), coach: false });
        watcher.socket.close();
        socket.close();
      }
      const { socket, received } = await connect(server);
      assert.equal((await message(received, 'game')).computer, null);
      await waitFor(async () => (await screenOf(received)).text.includes('arguments:'), 'no arguments');
      socket.close();
      // The coach, against the computer or for two.
      for (const [query, args] of [[{ computer: '5', coach: '1' }, '--computer=5 --coach'], [{ coach: '1' }, '--coach']]) {
        const coached = await connect(server, { query });
        assert.equal((await message(coached.received, 'game')).coach, true);
        await waitFor(async () => (await screenOf(coached.received)).text.includes(`arguments: ${args}`),
          `the game to be given ${args}`);
        coached.socket.close();
      }
      for (const level of ['0', '6', 'x', '1.5', '', '01', ' 3']) {
        const refused = await connect(server, { query: { computer: level } });
        await waitFor(() => refused.received.closed, `level ${JSON.stringify(level)} to be refused`);
        assert.equal(refused.received.closed.code, 4400, JSON.stringify(level));
        assert.match(refused.received.text[0].error.reason, /level is a whole number from 1 to 5/);
      }
    } finally {
      await server.close();
    }
  });

  test('where the game does not offer it, the page is told so and no game starts', async () => {
    const server = await startServer();
    try {
      assert.deepEqual(await (await fetch(new URL('/config.json', server.address))).json(),
        { computer: false, coach: false, loopbackOnly: true, tokenNeeded: false, linkOrigin: null, graceSeconds: 0,
          local: false });
      const { received } = await connect(server, { query: { computer: '3' } });
      await waitFor(() => received.closed, 'the refusal');
      assert.equal(received.closed.code, 4400);
      assert.deepEqual(received.text, [{ error: { reason: 'Playing against the computer is not available on this server.' } }]);
      const coach = await connect(server, { query: { coach: '1' } });
      await waitFor(() => coach.received.closed, 'the coach\'s refusal');
      assert.equal(coach.received.closed.code, 4400);
      assert.deepEqual(coach.received.text, [{ error: { reason: 'The coach is not available on this server.' } }]);
      assert.equal(server.gameCount, 0);
    } finally {
      await server.close();
    }
  });
});

describe('a game nobody plays', () => {
  test('with no key for the idle time it is hung up, and its page is told why', async () => {
    assert.equal(DEFAULTS.idleMs, 60 * 60 * 1000);
    const idleMs = 1000;
    const server = await startServer({ idleMs });
    try {
      const { socket, received } = await connect(server);
      const pid = await waitFor(() => gamePid(server, 1), 'the game to start');
      // Keys put the hang-up off.
      for (let key = 0; key < 3; key++) {
        await sleep(idleMs / 2);
        send(socket, { keys: 'A' });
      }
      assert.ok(!processEnded(pid), 'a game with keys goes on');
      await waitFor(() => received.closed, 'the idle game to be hung up', { timeout: idleMs * 5 });
      assert.deepEqual(received.text.at(-1),
        { ended: { status: null, signal: 'SIGHUP', reason: 'No key was pressed for a second; the game was hung up.' } });
      assert.ok(processEnded(pid));
      assert.ok(server.lines.includes('game 1: no key for a second; hung up'), server.lines.join('\n'));
    } finally {
      await server.close();
    }
  });

  test('the idle time\'s message names it as people would', () => {
    const { describeSpan } = require('../game_session');
    const table = [[DEFAULTS.idleMs, 'an hour'], [60000, 'a minute'], [15 * 60000, '15 minutes'], [1000, 'a second'],
      [30000, '30 seconds'], [90000, '90 seconds']];
    for (const [ms, words] of table) assert.equal(describeSpan(ms), words, String(ms));
  });
});
