// SPDX-License-Identifier: MIT
// One game: its run on a pseudo-terminal of 80 x 25 cells, the screen as a
// headless terminal keeps it for browsers that come later, and the browsers
// joined to it, as players (whose keys reach the game) or watchers.
//
// Output goes to every browser as it comes; the game is held back while any
// of them, or the kept screen, falls behind. Keys are written to the game
// only as fast as it reads them, and a player's socket is not read while the
// game's input is full.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const pty = require('node-pty');
const { Terminal } = require('@xterm/headless');
const { SerializeAddon } = require('@xterm/addon-serialize');
const { newSecret } = require('./secrets');
const { errorText, sentence } = require('./text');

const COLUMNS = 80;
const ROWS = 25;

// What the game sees of the world: nothing of the server's own environment.
const GAME_ENVIRONMENT = Object.freeze({
  TERM: 'xterm-256color',
  LANG: 'C.UTF-8',
  PATH: '/usr/bin:/bin',
});

const SIGNAL_NAMES = Object.fromEntries(
  Object.entries(os.constants.signals).map(([name, number]) => [number, name]));

// Close codes of the WebSocket, beside the standard ones.
const CLOSE = Object.freeze({
  normal: 1000,
  policy: 1008,
  failed: 1011,
  busy: 1013,
  badRequest: 4400,
  noEntry: 4403,
  noGame: 4404,
});

// A player's keys the game has not yet read, at which that player's socket
// is no longer read, and at which it is read again.
const KEYS_HOLD_ABOVE = 16 * 1024;
const KEYS_TAKE_BELOW = 4 * 1024;
// Retry of a write the pseudo-terminal refused because its input was full.
const KEYS_RETRY_MS = 10;
// A browser closed for not reading gets this long to take the close frame.
const CLOSE_WAIT_MS = 1000;
// The longest a timer waits; a longer option waits in several.
const LONGEST_TIMER_MS = 2 ** 31 - 1;

function describeEnd(exitCode, signal) {
  return signal ? `ended by signal ${signal}` : `ended with exit status ${exitCode}`;
}

function describeSpan(ms) {
  const minutes = ms / 60000;
  if (minutes === 60) return 'an hour';
  if (Number.isInteger(minutes) && minutes >= 1) return minutes === 1 ? 'a minute' : `${minutes} minutes`;
  const seconds = Math.round(ms / 1000);
  return seconds === 1 ? 'a second' : `${seconds} seconds`;
}

// The screen's last non-blank row, as a reason a game gave for ending.
function lastWords(screen) {
  const buffer = screen.buffer.active;
  for (let row = buffer.length - 1; row >= 0; row--) {
    const text = buffer.getLine(row)?.translateToString(true).trim();
    if (text) return text;
  }
  return '';
}

// The SGR parameters of a cell's background.
function backgroundSgr(cell) {
  if (cell.isBgPalette()) {
    const colour = cell.getBgColor();
    return colour < 8 ? `${40 + colour}` : colour < 16 ? `${100 + colour - 8}` : `48;5;${colour}`;
  }
  if (cell.isBgRGB()) {
    const colour = cell.getBgColor();
    return `48;2;${(colour >> 16) & 255};${(colour >> 8) & 255};${colour & 255}`;
  }
  return '49';
}

// The cursor as the game last set it, which the serializer leaves out:
// shown or hidden (DECTCEM), its blinking (mode 12) and its shape (DECSCUSR),
// each null until the game sets it. The kept screen's parser notes each
// sequence as it comes and then acts on it as ever.
function watchCursor(screen) {
  const cursor = { hidden: false, blinking: null, shape: null };
  const modes = (set) => (params) => {
    for (const param of params) {
      if (param === 25) cursor.hidden = !set;
      else if (param === 12) cursor.blinking = set;
    }
    return false;
  };
  // A reset gives the cursor the terminal's own shape, and the soft one
  // (DECSTR) shows it; in xterm.js the hard one (RIS) leaves it hidden or
  // shown, and the blinking of mode 12 outlasts both.
  const reset = (soft) => () => {
    if (soft) cursor.hidden = false;
    cursor.shape = null;
    return false;
  };
  screen.parser.registerCsiHandler({ prefix: '?', final: 'h' }, modes(true));
  screen.parser.registerCsiHandler({ prefix: '?', final: 'l' }, modes(false));
  screen.parser.registerCsiHandler({ intermediates: ' ', final: 'q' }, (params) => {
    cursor.shape = typeof params[0] === 'number' ? params[0] : 0;
    return false;
  });
  screen.parser.registerCsiHandler({ intermediates: '!', final: 'p' }, reset(true));
  screen.parser.registerEscHandler({ final: 'c' }, reset(false));
  return cursor;
}

// The screen as it stands, as output that draws it on a fresh terminal.
// The serializer leaves out the blank rows below the last one with text;
// the game clears the screen in its own colours, which those rows keep, so
// the screen is first cleared in the colours of its last cell. Its cursor
// comes last, put absolutely: the serializer moves it relative to where it
// believes its own writing ended, one cell off after a full last row. Then
// the cursor's look, as the game last set it.
function drawScreen(screen, serializer, cursor) {
  const buffer = screen.buffer.active;
  const corner = buffer.getLine(buffer.baseY + ROWS - 1)?.getCell(COLUMNS - 1);
  const clear = corner ? `\x1b[0;${backgroundSgr(corner)}m\x1b[2J\x1b[H\x1b[0m` : '';
  const place = `\x1b[${buffer.cursorY + 1};${Math.min(buffer.cursorX, COLUMNS - 1) + 1}H`;
  const blinking = cursor.blinking === null ? '' : `\x1b[?12${cursor.blinking ? 'h' : 'l'}`;
  const shape = cursor.shape === null ? '' : `\x1b[${cursor.shape} q`;
  return `${clear}${serializer.serialize()}${place}${blinking}${shape}\x1b[?25${cursor.hidden ? 'l' : 'h'}`;
}

// One browser on one game.
class Client {
  constructor(session, webSocket, role) {
    this.session = session;
    this.webSocket = webSocket;
    this.role = role;
    this.sentBytes = 0;
    this.shownBytes = 0;
    // Sent but not yet handed to the kernel: the socket's own backlog.
    this.unsentBytes = 0;
    this.keysAhead = 0;
    // Output that came while the kept screen was being read for this client.
    this.waiting = [];
  }

  get open() {
    return this.webSocket.readyState === this.webSocket.OPEN;
  }

  sendText(message) {
    if (this.open) this.webSocket.send(JSON.stringify(message));
  }

  sendOutput(data) {
    if (this.waiting) {
      this.waiting.push(data);
      this.unsentBytes += data.length;
      return;
    }
    this.write(data);
  }

  write(data) {
    if (!this.open || data.length === 0) return;
    this.sentBytes += data.length;
    this.unsentBytes += data.length;
    this.webSocket.send(data, { binary: true }, () => {
      this.unsentBytes -= data.length;
      this.session.flow();
    });
  }

  // The screen so far, then whatever came while it was being read.
  start(screen) {
    const waiting = this.waiting;
    this.waiting = null;
    for (const data of waiting) this.unsentBytes -= data.length;
    this.write(Buffer.from(screen, 'utf8'));
    for (const data of waiting) this.write(data);
  }

  // Behind by more than so many bytes: in what its socket has not sent, or
  // in what the page has not yet shown. While its socket is not read, for
  // its keys, its acknowledgements wait behind them and count for nothing.
  behindAbove(bytes) {
    const unshown = this.held ? 0 : this.sentBytes - this.shownBytes;
    return this.unsentBytes > bytes || unshown > bytes;
  }

  acknowledge(count) {
    if (Number.isSafeInteger(count) && count > this.shownBytes && count <= this.sentBytes) {
      this.shownBytes = count;
      this.session.flow();
    }
  }

  close(code, reason) {
    if (this.open) this.webSocket.close(code, reason);
  }

  // Closes a socket whose other end may not be reading at all.
  dismiss(code, reason) {
    this.close(code, reason);
    setTimeout(() => this.webSocket.terminate(), CLOSE_WAIT_MS).unref();
  }
}

class GameSession {
  // options: the server's; number: for the log; computer: a level or null;
  // coach: whether the game says what each move was worth;
  // log: one line at a time.
  constructor({ options, number, computer = null, coach = false, log }) {
    this.options = options;
    this.number = number;
    this.computer = computer;
    this.coach = coach;
    this.log = log;
    this.joinSecret = newSecret();
    this.watchSecret = newSecret();
    this.clients = new Set();
    this.paused = false;
    this.keysQueue = [];
    this.keysQueued = 0;
    this.keysHeld = false;
    this.keysWritten = 0;
    this.screenBehind = 0;
    this.endReason = null;
    this.exited = false;
    this.hungUp = false;
    this.screen = new Terminal({ cols: COLUMNS, rows: ROWS, scrollback: 0, allowProposedApi: true });
    this.serializer = new SerializeAddon();
    this.screen.loadAddon(this.serializer);
    this.cursor = watchCursor(this.screen);
    let endGame;
    this.ended = new Promise((resolve) => (endGame = resolve));
    const args = [...(computer === null ? [] : [`--computer=${computer}`]), ...(coach ? ['--coach'] : [])];
    // Throws when no pseudo-terminal can be had; the caller reports that.
    this.terminal = pty.spawn(options.game, args, {
      name: GAME_ENVIRONMENT.TERM,
      cols: COLUMNS,
      rows: ROWS,
      cwd: '/',
      env: { ...GAME_ENVIRONMENT },
      // Bytes as the game wrote them; the page decodes them.
      encoding: null,
    });
    this.pid = this.terminal.pid;
    this.log(`game ${number} started, process ${this.pid}`);
    // EIO is the terminal's end once the game has gone: no fault.
    this.terminal.on('error', (error) => error?.code === 'EIO' || this.log(`game ${number}: terminal: ${errorText(error)}`));
    this.terminal.onData((data) => this.output(data));
    this.terminal.on('close', () => this.dropKeys());
    this.terminal.onExit(({ exitCode, signal }) => {
      this.finish(exitCode, SIGNAL_NAMES[signal] || null);
      endGame();
    });
    this.lastKeyAt = Date.now();
    this.armIdleTimer();
  }

  get players() {
    return [...this.clients].filter((client) => client.role === 'player').length;
  }

  get full() {
    return this.clients.size >= this.options.maxBrowsersPerGame;
  }

  // A browser joins: a player sees the links, a watcher only that it
  // watches; both get the screen as it stands, then the output as it comes.
  add(webSocket, role) {
    const client = new Client(this, webSocket, role);
    this.clients.add(client);
    if (this.keysHeld && role === 'player') {
      client.held = true;
      webSocket.pause();
    }
    clearTimeout(this.graceTimer);
    this.graceTimer = undefined;
    webSocket.on('message', (data, isBinary) => this.input(client, data, isBinary));
    webSocket.on('close', () => this.remove(client));
    client.sendText({
      game: role === 'player' ?
        { join: this.joinSecret, watch: this.watchSecret, computer: this.computer, coach: this.coach } :
        { watching: true, computer: this.computer, coach: this.coach },
    });
    // The kept screen has taken in all output so far once this write is done.
    this.screen.write('', () => {
      if (!client.waiting) return;
      client.start(drawScreen(this.screen, this.serializer, this.cursor));
      this.flow();
    });
    return client;
  }

  remove(client) {
    if (!this.clients.delete(client)) return;
    clearTimeout(client.stallTimer);
    this.keysQueue = this.keysQueue.filter((piece) => piece.client !== client);
    this.keysQueued = this.keysQueue.reduce((sum, piece) => sum + piece.buffer.length - piece.offset, 0);
    this.flow();
    this.holdKeys();
    if (this.players > 0 || this.exited || this.hungUp) return;
    if (this.options.graceMs <= 0) {
      this.hangUp('The players left; the game was hung up.');
    } else {
      this.graceTimer = setTimeout(() => this.hangUp('The players left; the game was hung up.'),
        Math.min(this.options.graceMs, LONGEST_TIMER_MS));
    }
  }

  output(data) {
    this.screenBehind += data.length;
    this.screen.write(data, () => {
      this.screenBehind -= data.length;
      this.flow();
    });
    for (const client of this.clients) client.sendOutput(data);
    this.flow();
  }

  // Pauses the game while the kept screen or any browser is more than
  // pauseAboveBytes behind, and lets it go on once all are below
  // resumeBelowBytes. A browser behind for longer than stallMs is closed.
  flow() {
    const { pauseAboveBytes, resumeBelowBytes, stallMs } = this.options;
    for (const client of this.clients) {
      if (client.behindAbove(pauseAboveBytes)) {
        client.stallTimer ??= setTimeout(() => {
          this.log(`game ${this.number}: a browser stopped taking the output; closed`);
          client.dismiss(CLOSE.policy, 'The page stopped taking the game\'s output.');
        }, stallMs);
      } else if (!client.behindAbove(resumeBelowBytes)) {
        clearTimeout(client.stallTimer);
        client.stallTimer = undefined;
      }
    }
    // A game that is hung up must be read to its end.
    if (this.exited || this.hungUp) return;
    const clients = [...this.clients];
    if (!this.paused && (this.screenBehind > pauseAboveBytes ||
        clients.some((client) => client.behindAbove(pauseAboveBytes)))) {
      this.paused = true;
      this.terminal.pause();
    } else if (this.paused && this.screenBehind < resumeBelowBytes &&
        !clients.some((client) => client.behindAbove(resumeBelowBytes))) {
      this.paused = false;
      this.terminal.resume();
    }
  }

  input(client, data, isBinary) {
    let message = null;
    try {
      message = isBinary ? null : JSON.parse(data.toString('utf8'));
    } catch {
      // Not JSON: nothing the page sends, so nothing to act on.
    }
    if (message === null || typeof message !== 'object') return;
    if (typeof message.keys === 'string') {
      this.keys(client, message.keys);
    } else if ('ack' in message) {
      client.acknowledge(message.ack);
    }
  }

  keys(client, text) {
    if (client.role !== 'player' || this.hungUp || this.exited || !this.terminalOpen || text.length === 0) return;
    this.lastKeyAt = Date.now();
    const buffer = Buffer.from(text, 'utf8');
    client.keysAhead += buffer.length;
    if (client.keysAhead > this.options.maxKeysAheadBytes) {
      this.log(`game ${this.number}: a browser sent keys far ahead of the game; closed`);
      client.close(CLOSE.policy, 'Keys came far faster than the game takes them.');
      this.remove(client);
      return;
    }
    this.keysQueue.push({ client, buffer, offset: 0 });
    this.keysQueued += buffer.length;
    this.holdKeys();
    this.writeKeys();
  }

  // Stops reading the players' sockets while the game's input is full, so
  // that TCP holds the senders back rather than the server's memory.
  holdKeys() {
    const hold = this.keysQueued > KEYS_HOLD_ABOVE ? true : this.keysQueued < KEYS_TAKE_BELOW ? false : this.keysHeld;
    if (hold === this.keysHeld) return;
    this.keysHeld = hold;
    for (const client of this.clients) {
      if (client.role !== 'player' || !client.open) continue;
      client.held = hold;
      if (hold) client.webSocket.pause();
      else client.webSocket.resume();
    }
    this.flow();
  }

  // One write at a time straight to the pseudo-terminal, which refuses what
  // does not fit while the game is not reading, and no faster than
  // keysPerSecond: more than anyone types or pastes, and little enough that
  // a flood leaves no heap of spent buffers behind.
  writeKeys() {
    const piece = this.keysQueue[0];
    if (this.keysWriting || this.keysTimer || !piece || this.exited || !this.terminalOpen) return;
    const now = Date.now();
    const { keysPerSecond } = this.options;
    this.keysBudget = Math.min(keysPerSecond, (this.keysBudget ?? keysPerSecond) + (now - (this.keysBudgetAt ?? now)) * keysPerSecond / 1000);
    this.keysBudgetAt = now;
    const length = Math.min(piece.buffer.length - piece.offset, Math.floor(this.keysBudget));
    if (length < 1) return this.retryKeys(Math.ceil(1000 / keysPerSecond));
    this.keysWriting = true;
    fs.write(this.terminal._fd, piece.buffer, piece.offset, length, null, (error, written) => {
      this.keysWriting = false;
      if (error?.code === 'EAGAIN') return this.retryKeys(KEYS_RETRY_MS);
      if (error) {
        if (!this.exited && !this.hungUp) this.log(`game ${this.number}: keys not written: ${errorText(error)}`);
        this.dropKeys();
        return;
      }
      this.keysBudget -= written;
      this.keysWritten += written;
      // The piece's player may have gone while it was written.
      if (this.keysQueue[0] === piece) {
        piece.offset += written;
        this.keysQueued -= written;
        piece.client.keysAhead -= written;
        if (piece.offset === piece.buffer.length) this.keysQueue.shift();
      }
      this.holdKeys();
      this.writeKeys();
    });
  }

  // The terminal's descriptor closes before the game's end is known, and its
  // number may then be another connection's or game's at once: no key is
  // written to it after its stream is destroyed.
  get terminalOpen() {
    return !this.terminal._socket.destroyed;
  }

  // Keys the game will never read: none kept, and the players read again.
  dropKeys() {
    this.keysQueue = [];
    this.keysQueued = 0;
    for (const client of this.clients) client.keysAhead = 0;
    this.holdKeys();
  }

  retryKeys(ms) {
    this.keysTimer = setTimeout(() => {
      this.keysTimer = undefined;
      this.writeKeys();
    }, ms);
  }

  // One timer for the whole game, set again for the time that is left when
  // it fires after a key.
  armIdleTimer() {
    const left = this.lastKeyAt + this.options.idleMs - Date.now();
    if (left > 0) {
      this.idleTimer = setTimeout(() => this.armIdleTimer(), Math.min(left, LONGEST_TIMER_MS));
      return;
    }
    this.log(`game ${this.number}: no key for ${describeSpan(this.options.idleMs)}; hung up`);
    this.hangUp(`No key was pressed for ${describeSpan(this.options.idleMs)}; the game was hung up.`);
  }

  finish(exitCode, signal) {
    this.exited = true;
    clearTimeout(this.killTimer);
    clearTimeout(this.idleTimer);
    clearTimeout(this.graceTimer);
    clearTimeout(this.keysTimer);
    this.log(`game ${this.number} ${describeEnd(exitCode, signal)}`);
    // A game that ends in an error before it has been given a key did not
    // start: its last words say why.
    const failed = !this.hungUp && this.keysWritten === 0 && (signal !== null || exitCode !== 0);
    // The kept screen has the last output once this write is done.
    this.screen.write('', () => {
      const words = lastWords(this.screen);
      for (const client of this.clients) {
        if (failed) {
          client.sendText({ failed: { reason: sentence(`The game could not start: ${words || describeEnd(exitCode, signal)}`) } });
          client.close(CLOSE.failed, 'The game could not start.');
        } else {
          const ended = { status: signal ? null : exitCode, signal };
          if (this.endReason) ended.reason = this.endReason;
          if (this.stopping) ended.stopping = true;
          client.sendText({ ended });
          client.close(CLOSE.normal, this.stopping ? this.endReason : 'The game has ended.');
        }
      }
      this.screen.dispose();
    });
  }

  // As a terminal whose window is closed: SIGHUP, and if the game is still
  // there after killAfterMs, SIGKILL.
  hangUp(reason = null, killAfterMs = this.options.hangUpGraceMs) {
    // Once ended, its process id may already be another's.
    if (this.exited) return;
    if (this.hungUp) {
      if (killAfterMs < this.killAfterMs) this.killSoon(killAfterMs);
      return;
    }
    this.hungUp = true;
    this.endReason = reason;
    clearTimeout(this.graceTimer);
    clearTimeout(this.idleTimer);
    // A paused read would hold back the end of the game.
    if (this.paused) this.terminal.resume();
    this.paused = false;
    try {
      this.terminal.kill('SIGHUP');
    } catch (error) {
      this.log(`game ${this.number}: hang-up: ${errorText(error)}`);
    }
    this.killSoon(killAfterMs);
  }

  // Hangs up the game of a server that is stopping, which its pages are told.
  stop(reason, killAfterMs) {
    if (!this.hungUp && !this.exited) this.stopping = true;
    this.hangUp(reason, killAfterMs);
  }

  killSoon(ms) {
    clearTimeout(this.killTimer);
    this.killAfterMs = ms;
    this.killTimer = setTimeout(() => {
      if (this.exited) return;
      try {
        this.terminal.kill('SIGKILL');
      } catch (error) {
        this.log(`game ${this.number}: kill: ${errorText(error)}`);
      }
    }, ms);
  }

  // Ends every connection at once, for a server that is stopping.
  terminateAll() {
    for (const client of this.clients) client.webSocket.terminate();
  }
}

module.exports = { CLOSE, COLUMNS, GAME_ENVIRONMENT, GameSession, ROWS, describeSpan };
