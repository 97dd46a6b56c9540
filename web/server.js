// SPDX-License-Identifier: MIT
// The web server: its page and assets over HTTP, and for each WebSocket one
// run of the game on a pseudo-terminal of 80 x 25 cells.
//
// On the WebSocket, the page sends text frames of JSON: {"keys": "..."} for
// what is typed, {"ack": n} once it has shown n bytes in all. The server sends
// the game's output as binary frames and, when the game ends, one text frame
// {"ended": {"status": n, "signal": name}} before it closes.
'use strict';

const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const net = require('node:net');
const path = require('node:path');
const pty = require('node-pty');
const { WebSocketServer } = require('ws');

const COLUMNS = 80;
const ROWS = 25;

const DEFAULTS = {
  host: '127.0.0.1',
  port: 8080,
  maxGames: 8,
  // The page sends a paste in pieces well below this.
  maxMessageBytes: 16 * 1024,
  // Unacknowledged output at which the game's output is paused, and at
  // which it goes on again.
  pauseAboveBytes: 256 * 1024,
  resumeBelowBytes: 64 * 1024,
  // A game that outlives its hang-up by this long is killed.
  hangUpGraceMs: 5000,
};

// What the game sees of the world: nothing of the server's own environment.
const GAME_ENVIRONMENT = Object.freeze({
  TERM: 'xterm-256color',
  LANG: 'C.UTF-8',
  PATH: '/usr/bin:/bin',
});

const ASSETS = (() => {
  const modules = path.join(__dirname, 'node_modules');
  const page = path.join(__dirname, 'page');
  return new Map([
    ['/', { file: path.join(page, 'index.html'), type: 'text/html; charset=utf-8' }],
    ['/page.js', { file: path.join(page, 'page.js'), type: 'text/javascript; charset=utf-8' }],
    ['/colours.js', { file: path.join(page, 'colours.js'), type: 'text/javascript; charset=utf-8' }],
    ['/reader.js', { file: path.join(page, 'reader.js'), type: 'text/javascript; charset=utf-8' }],
    ['/page.css', { file: path.join(page, 'page.css'), type: 'text/css; charset=utf-8' }],
    ['/xterm.js', { file: path.join(modules, '@xterm/xterm/lib/xterm.js'), type: 'text/javascript; charset=utf-8' }],
    ['/xterm.css', { file: path.join(modules, '@xterm/xterm/css/xterm.css'), type: 'text/css; charset=utf-8' }],
    ['/DejaVuSansMono.ttf', { file: path.join(modules, 'dejavu-fonts-ttf/ttf/DejaVuSansMono.ttf'), type: 'font/ttf' }],
  ]);
})();

// The page may load and connect to nothing but this server. The terminal's
// renderer sets its cell sizes and colours in style elements of its own.
const SECURITY_HEADERS = {
  'Content-Security-Policy': "default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'; font-src 'self'; " +
    "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'",
  'X-Content-Type-Options': 'nosniff',
  'Referrer-Policy': 'no-referrer',
  'Cache-Control': 'no-store',
};

function isLoopback(host) {
  return host === 'localhost' || (net.isIP(host) !== 0 && (host === '::1' || host.startsWith('127.')));
}

// "host:port" as it stands in a URL or a Host header.
function authority(host, port) {
  return `${net.isIPv6(host) ? `[${host}]` : host}:${port}`;
}

function sameSecret(given, token) {
  if (typeof given !== 'string' || given.length !== token.length) return false;
  return crypto.timingSafeEqual(Buffer.from(given), Buffer.from(token));
}

function cookieValue(header, name) {
  for (const part of (header || '').split(';')) {
    const [key, ...value] = part.trim().split('=');
    if (key === name) return value.join('=');
  }
  return undefined;
}

function describeEnd(exitCode, signal) {
  return signal ? `ended by signal ${signal}` : `ended with exit status ${exitCode}`;
}

const SIGNAL_NAMES = Object.fromEntries(
  Object.entries(require('node:os').constants.signals).map(([name, number]) => [number, name]));

class GameServer {
  constructor(options) {
    this.options = { ...DEFAULTS, ...options };
    if (!this.options.game) throw new Error('no game binary given');
    this.options.game = path.resolve(this.options.game);
    fs.accessSync(this.options.game, fs.constants.X_OK);
    // Off the loopback interface anyone who can reach the port could play:
    // every request must carry this, in the address or in the cookie that
    // the page's first load sets.
    this.token = isLoopback(this.options.host) ? null : crypto.randomBytes(24).toString('base64url');
    this.log = this.options.log || ((line) => console.log(line));
    this.games = new Set();
    this.gameCount = 0;
    this.http = http.createServer((request, response) => this.serve(request, response));
    this.webSockets = new WebSocketServer({ noServer: true, maxPayload: this.options.maxMessageBytes });
    this.http.on('upgrade', (request, socket, head) => this.upgrade(request, socket, head));
  }

  // Resolves once listening, with the address to open.
  listen() {
    return new Promise((resolve, reject) => {
      this.http.once('error', reject);
      this.http.listen(this.options.port, this.options.host, () => {
        this.http.off('error', reject);
        this.port = this.http.address().port;
        this.cookie = `sowpits-${this.port}`;
        resolve(this.url());
      });
    });
  }

  url(host = this.options.host) {
    const address = `http://${authority(host, this.port)}/`;
    return this.token ? `${address}?token=${this.token}` : address;
  }

  // Hangs up every game, waits for them to end and stops listening.
  close() {
    const ended = [...this.games].map((game) => game.ended);
    for (const game of this.games) game.hangUp();
    this.webSockets.close();
    this.http.closeAllConnections?.();
    return Promise.all([...ended, new Promise((resolve) => this.http.close(() => resolve()))]);
  }

  gamePids() {
    return [...this.games].map((game) => game.terminal.pid);
  }

  // Whether the request may go on; refuses it on the socket if not.
  admitted(request, refuse) {
    const url = new URL(request.url, 'http://server');
    if (this.token === null) {
      // A page on another site whose name resolves to 127.0.0.1 sends its own
      // name as the host: refuse it, so that no other site can play here.
      const host = request.headers.host || '';
      const known = ['127.0.0.1', 'localhost', '::1', this.options.host].map((name) => authority(name, this.port));
      if (!known.includes(host)) return refuse(421, 'Misdirected request'), null;
      return { url, setCookie: false };
    }
    const fromAddress = url.searchParams.get('token');
    if (sameSecret(fromAddress, this.token)) return { url, setCookie: true };
    if (sameSecret(cookieValue(request.headers.cookie, this.cookie), this.token)) return { url, setCookie: false };
    return refuse(403, 'Forbidden'), null;
  }

  serve(request, response) {
    const refuse = (status, text) => {
      response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', ...SECURITY_HEADERS });
      response.end(`${text}\n`);
    };
    const admission = this.admitted(request, refuse);
    if (!admission) return;
    const asset = ASSETS.get(admission.url.pathname);
    if (!asset) return refuse(404, 'Not found');
    if (request.method !== 'GET' && request.method !== 'HEAD') return refuse(405, 'Method not allowed');
    fs.readFile(asset.file, (error, body) => {
      if (error) return refuse(500, 'Internal server error');
      const headers = { 'Content-Type': asset.type, 'Content-Length': body.length, ...SECURITY_HEADERS };
      if (admission.setCookie) {
        headers['Set-Cookie'] = `${this.cookie}=${this.token}; Path=/; HttpOnly; SameSite=Strict`;
      }
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
    });
  }

  upgrade(request, socket, head) {
    const refuse = (status, text) => {
      socket.end(`HTTP/1.1 ${status} ${text}\r\nConnection: close\r\nContent-Length: 0\r\n\r\n`);
    };
    const admission = this.admitted(request, refuse);
    if (!admission) return;
    if (admission.url.pathname !== '/game') return refuse(404, 'Not found');
    // Only the page this server gave out may start games: a browser names
    // the page's origin, and a page on any other site names its own.
    if (request.headers.origin !== `http://${request.headers.host}`) return refuse(403, 'Forbidden');
    this.webSockets.handleUpgrade(request, socket, head, (webSocket) => this.startGame(webSocket));
  }

  startGame(webSocket) {
    if (this.games.size >= this.options.maxGames) {
      webSocket.close(1013, 'Too many games are open; try again later.');
      return;
    }
    const game = new Game(this, webSocket, ++this.gameCount);
    this.games.add(game);
    game.ended.then(() => this.games.delete(game));
  }
}

// One run of the game, tied to one WebSocket: when either ends, so does the other.
class Game {
  constructor(server, webSocket, number) {
    const { options } = server;
    this.webSocket = webSocket;
    this.options = options;
    this.sentBytes = 0;
    this.shownBytes = 0;
    this.paused = false;
    this.terminal = pty.spawn(options.game, [], {
      name: GAME_ENVIRONMENT.TERM,
      cols: COLUMNS,
      rows: ROWS,
      cwd: '/',
      env: { ...GAME_ENVIRONMENT },
      // Bytes as the game wrote them; the page decodes them.
      encoding: null,
    });
    server.log(`game ${number} started, process ${this.terminal.pid}`);
    this.ended = new Promise((resolve) => {
      this.terminal.onExit(({ exitCode, signal }) => {
        this.exited = true;
        clearTimeout(this.killTimer);
        server.log(`game ${number} ${describeEnd(exitCode, SIGNAL_NAMES[signal])}`);
        this.send(JSON.stringify({ ended: { status: signal ? null : exitCode, signal: SIGNAL_NAMES[signal] || null } }));
        webSocket.close(1000, 'The game has ended.');
        resolve();
      });
    });
    this.terminal.onData((data) => this.output(data));
    webSocket.on('message', (data, isBinary) => this.input(data, isBinary));
    webSocket.on('close', () => this.hangUp());
    webSocket.on('error', () => this.hangUp());
  }

  output(data) {
    this.send(data);
    this.sentBytes += data.length;
    if (!this.paused && this.sentBytes - this.shownBytes > this.options.pauseAboveBytes) {
      this.paused = true;
      this.terminal.pause();
    }
  }

  send(data) {
    if (this.webSocket.readyState === this.webSocket.OPEN) this.webSocket.send(data);
  }

  input(data, isBinary) {
    let message;
    try {
      message = isBinary ? null : JSON.parse(data.toString('utf8'));
    } catch {
      message = null;
    }
    if (message === null || typeof message !== 'object') return;
    if (typeof message.keys === 'string' && !this.hungUp && !this.exited) {
      this.terminal.write(message.keys);
    } else if (Number.isSafeInteger(message.ack) && message.ack > this.shownBytes && message.ack <= this.sentBytes) {
      this.shownBytes = message.ack;
      if (this.paused && this.sentBytes - this.shownBytes < this.options.resumeBelowBytes) {
        this.paused = false;
        this.terminal.resume();
      }
    }
  }

  // As a terminal whose window is closed: SIGHUP, and if the game is still
  // there after a while, SIGKILL.
  hangUp() {
    // Once ended, its process id may already be another's.
    if (this.hungUp || this.exited) return;
    this.hungUp = true;
    // A paused read would hold back the end of the game.
    if (this.paused) this.terminal.resume();
    this.terminal.kill('SIGHUP');
    this.killTimer = setTimeout(() => this.terminal.kill('SIGKILL'), this.options.hangUpGraceMs);
  }
}

module.exports = { GameServer, DEFAULTS };
