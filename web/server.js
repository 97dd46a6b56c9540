// SPDX-License-Identifier: MIT
// The web server: its page and assets over HTTP, and games over a WebSocket
// at /game, each game a run of the game on a pseudo-terminal (game_session.js).
//
// The WebSocket's address says which game: with no query a new game for two
// players here; ?computer=LEVEL (1 to 5) a new game against the computer,
// where the game offers it; ?join=SECRET the game of that play link, as a
// player; ?watch=SECRET the game of that watch link, as a watcher. A server
// that listens beyond the loopback interface starts a new game only with
// ?token=TOKEN, the token it printed; a game's secret is its own pass.
//
// Server to page, text frames of JSON:
//   {"game": {"join": S, "watch": S, "computer": LEVEL|null}} to a player,
//   {"game": {"watching": true, "computer": LEVEL|null}} to a watcher, first;
//   {"ended": {"status": n|null, "signal": name|null, "reason"?: text,
//     "stopping"?: true}} as the game ends, then a close with 1000; with
//     "stopping" the server is stopping, and no reload will find it;
//   {"failed": {"reason": text}} when the game cannot start, then 1011;
//   {"error": {"reason": text}} for a link or request that is refused, then
//     4404 (no such game), 4403 (no token) or 4400 (a wrong request).
// A close with 1013 means too many games or browsers; 1008 a browser that
// sent keys far ahead of the game or stopped taking its output.
// The game's output comes as binary frames: to a browser that joins later,
// first the screen as it stands, then what follows.
//
// Page to server, text frames of JSON: {"keys": "..."} for what is typed
// (a watcher's are ignored), {"ack": n} once it has shown n bytes in all.
//
// GET /config.json tells the page its choices:
//   {"computer": bool, "loopbackOnly": bool, "tokenNeeded": bool,
//    "linkOrigin": origin|null, "graceSeconds": n, "local": bool};
// local says that the server has the game's WebAssembly module (the
// `module` option, the wasm preset's build folder), with which the page
// plays a game at one screen in the browser itself and asks the server for
// games played apart alone.
'use strict';

const childProcess = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { WebSocketServer } = require('ws');
const { CLOSE, GameSession, errorText, sameSecret, sentence } = require('./game_session');

const DEFAULTS = {
  host: '127.0.0.1',
  port: 8080,
  maxGames: 8,
  // Games that one client address may have open at once.
  maxGamesPerAddress: 4,
  // Browsers on one game: its players and watchers.
  maxBrowsersPerGame: 8,
  // The page sends a paste in pieces well below this.
  maxMessageBytes: 16 * 1024,
  // Unsent or unacknowledged output at which the game's output is paused,
  // and at which it goes on again.
  pauseAboveBytes: 256 * 1024,
  resumeBelowBytes: 64 * 1024,
  // A browser that stays behind that far for this long is closed.
  stallMs: 30 * 1000,
  // A player's keys the game has not read, past which the player is closed.
  maxKeysAheadBytes: 1024 * 1024,
  // Keys written to a game in a second at most.
  keysPerSecond: 64 * 1024,
  // A game with no player connected lives on this long, for a reload.
  graceMs: 60 * 1000,
  // A game with no key for this long is hung up.
  idleMs: 60 * 60 * 1000,
  // A game that outlives its hang-up by this long is killed.
  hangUpGraceMs: 5000,
  // A stopping server kills what is left of its games after this long,
  // and cuts the connections of pages that have not taken their close this
  // much later.
  stopKillMs: 1000,
  stopCloseMs: 400,
  // Origins, besides the server's own address, whose pages may play: the
  // public address of a reverse proxy in front of it.
  publicOrigins: [],
  // For a slow sender of a request's headers.
  headersTimeoutMs: 10 * 1000,
  requestTimeoutMs: 30 * 1000,
  checkTimeoutsEveryMs: 5 * 1000,
};

// Files the page may load, by address. Each is served as it stands.
const ASSETS = (() => {
  const modules = path.join(__dirname, 'node_modules');
  const page = path.join(__dirname, 'page');
  const javascript = 'text/javascript; charset=utf-8';
  const css = 'text/css; charset=utf-8';
  return new Map([
    ['/', { file: path.join(page, 'index.html'), type: 'text/html; charset=utf-8' }],
    ['/page.js', { file: path.join(page, 'page.js'), type: javascript }],
    ['/game.js', { file: path.join(page, 'game.js'), type: javascript }],
    ['/sw.js', { file: path.join(page, 'sw.js'), type: javascript }],
    ['/manifest.webmanifest', { file: path.join(page, 'manifest.webmanifest'), type: 'application/manifest+json' }],
    ['/icon.svg', { file: path.join(page, 'icon.svg'), type: 'image/svg+xml' }],
    ['/colours.js', { file: path.join(page, 'colours.js'), type: javascript }],
    ['/pc-colours.json', { file: path.join(page, 'pc-colours.json'), type: 'application/json; charset=utf-8' }],
    ['/reader.js', { file: path.join(page, 'reader.js'), type: javascript }],
    ['/page.css', { file: path.join(page, 'page.css'), type: css }],
    ['/xterm.js', { file: path.join(modules, '@xterm/xterm/lib/xterm.js'), type: javascript }],
    ['/xterm.css', { file: path.join(modules, '@xterm/xterm/css/xterm.css'), type: css }],
    ['/DejaVuSansMono.ttf', { file: path.join(modules, 'dejavu-fonts-ttf/ttf/DejaVuSansMono.ttf'), type: 'font/ttf' }],
  ]);
})();

// The game's WebAssembly module, from the folder the module option names.
const MODULE_FILES = [
  ['/sowpits_web.js', 'sowpits_web.js', 'text/javascript; charset=utf-8'],
  ['/sowpits_web.wasm', 'sowpits_web.wasm', 'application/wasm'],
];

const ALLOWED_METHODS = 'GET, HEAD';

// The page may load and connect to nothing but this server. The terminal's
// renderer sets its cell sizes and colours in style elements of its own.
// With the game's module the page compiles WebAssembly, and nothing else
// that eval would allow.
function securityHeaders(local) {
  const scripts = local ? "script-src 'self' 'wasm-unsafe-eval'" : "script-src 'self'";
  return {
    'Content-Security-Policy': `default-src 'none'; ${scripts}; style-src 'self' 'unsafe-inline'; font-src 'self'; ` +
      "img-src 'self'; manifest-src 'self'; connect-src 'self'; base-uri 'none'; form-action 'none'; " +
      "frame-ancestors 'none'",
    'X-Content-Type-Options': 'nosniff',
    'Referrer-Policy': 'no-referrer',
    'Cache-Control': 'no-store',
  };
}

const REASONS = {
  noGame: 'That game link is not valid, or its game has ended.',
  noToken: 'This server starts a game only from the address it printed, with its token, or from a game\'s link.',
  noComputer: 'Playing against the computer is not available on this server.',
  badLevel: 'The computer\'s level is a whole number from 1 to 5.',
  // The page says what to do about these.
  tooManyGames: 'Too many games are open.',
  tooManyHere: 'This address has as many games open as it may.',
  fullGame: 'This game has as many browsers as it takes.',
  stopping: 'The server is stopping.',
};

function isLoopback(host) {
  return host === 'localhost' || (net.isIP(host) !== 0 && (host === '::1' || host.startsWith('127.')));
}

function isEveryAddress(host) {
  return host === '0.0.0.0' || host === '::';
}

// "host:port" as it stands in a URL or a Host header.
function authority(host, port) {
  return `${net.isIPv6(host) ? `[${host}]` : host}:${port}`;
}

// The request's address, or null where it is not one a URL can hold.
function requestUrl(request) {
  if (typeof request.url !== 'string' || !request.url.startsWith('/')) return null;
  try {
    return new URL(request.url, 'http://server');
  } catch {
    return null;
  }
}

// The request's one Host header; null where it has two or more, which
// would leave open which one is meant, or none in HTTP/1.1, which needs one
// (Node.js 20 refuses that itself, 18 does not).
function hostHeader(request) {
  const hosts = request.rawHeaders.filter((_, index) => index % 2 === 0 && /^host$/i.test(request.rawHeaders[index]));
  if (hosts.length > 1 || (hosts.length === 0 && request.httpVersion !== '1.0')) return null;
  return String(request.headers.host || '').toLowerCase();
}

// The origins a URL list names, as a browser would write them.
function origins(list) {
  return list.map((text) => {
    const url = new URL(text);
    if (url.protocol !== 'http:' && url.protocol !== 'https:') throw new Error(`not a web origin: ${text}`);
    return url.origin;
  });
}

// An executable regular file, or an error that says what it is instead.
function checkGame(file) {
  let stat;
  try {
    stat = fs.statSync(file);
  } catch (error) {
    throw new Error(`the game ${file} cannot be found (${errorText(error)})`);
  }
  if (!stat.isFile()) throw new Error(`the game ${file} is not a regular file`);
  try {
    fs.accessSync(file, fs.constants.X_OK);
  } catch {
    throw new Error(`the game ${file} is not executable`);
  }
}

// Whether `folder` holds the game's module.
function hasModule(folder) {
  return MODULE_FILES.every(([, name]) => fs.existsSync(path.join(folder, name)));
}

// The module's files in `folder` as assets; none without a folder.
function moduleAssets(folder) {
  if (!folder) return new Map();
  if (!hasModule(folder)) {
    throw new Error(`the game's module is not in ${folder} (${MODULE_FILES.map(([, name]) => name).join(', ')})`);
  }
  return new Map(MODULE_FILES.map(([address, name, type]) => [address, { file: path.join(path.resolve(folder), name), type }]));
}

// Whether the game offers --computer: its --help names the option.
function offersComputer(game) {
  return new Promise((resolve) => {
    childProcess.execFile(game, ['--help'], { timeout: 2000, killSignal: 'SIGKILL', env: { PATH: '/usr/bin:/bin' } },
      (error, stdout, stderr) => resolve(/--computer\b/.test(`${stdout}${stderr}`)));
  });
}

class GameServer {
  constructor(options) {
    this.options = { ...DEFAULTS, ...options };
    if (!this.options.game) throw new Error('no game binary given');
    this.options.game = path.resolve(this.options.game);
    checkGame(this.options.game);
    this.publicOrigins = origins(this.options.publicOrigins);
    // Off the loopback interface anyone who can reach the port could play:
    // a new game needs this, from the address the server prints.
    this.loopbackOnly = isLoopback(this.options.host);
    this.token = this.loopbackOnly ? null : crypto.randomBytes(24).toString('base64url');
    this.log = this.options.log || ((line) => console.log(line));
    this.games = new Set();
    this.gameCount = 0;
    this.computer = false;
    this.moduleAssets = moduleAssets(this.options.module);
    this.local = this.moduleAssets.size > 0;
    this.securityHeaders = securityHeaders(this.local);
    this.http = http.createServer({
      headersTimeout: this.options.headersTimeoutMs,
      requestTimeout: this.options.requestTimeoutMs,
      connectionsCheckingInterval: this.options.checkTimeoutsEveryMs,
    }, (request, response) => this.guard(response, () => this.serve(request, response)));
    this.http.on('upgrade', (request, socket, head) => this.guard(socket, () => this.upgrade(request, socket, head)));
    this.http.on('clientError', (error, socket) => this.clientError(error, socket));
    this.webSockets = new WebSocketServer({ noServer: true, maxPayload: this.options.maxMessageBytes });
  }

  // Resolves once listening, with the address to open.
  async listen() {
    this.computer = await offersComputer(this.options.game);
    await new Promise((resolve, reject) => {
      this.http.once('error', reject);
      this.http.listen(this.options.port, this.options.host, () => {
        this.http.off('error', reject);
        resolve();
      });
    });
    // Such as no descriptor left for a new connection: that one is lost.
    this.http.on('error', (error) => this.log(`server: ${errorText(error)}`));
    this.port = this.http.address().port;
    return this.url();
  }

  url(host = this.options.host) {
    return this.withToken(`http://${authority(host, this.port)}/`);
  }

  withToken(address) {
    return this.token ? `${address}?token=${this.token}` : address;
  }

  // The addresses a browser can open, each with whether it opens on this
  // machine only: a reverse proxy's public ones first, then those of this
  // machine that others can reach, then its loopback ones. On every
  // address, the machine's own.
  urls() {
    const families = this.options.host === '::' ? ['IPv4', 'IPv6'] : ['IPv4'];
    const hosts = !isEveryAddress(this.options.host) ? [this.options.host] :
      Object.values(os.networkInterfaces()).flat()
        .filter((entry) => families.includes(entry.family) && !(entry.family === 'IPv6' && entry.scopeid))
        .map((entry) => entry.address);
    const own = [...new Set(hosts)].map((host) => ({ url: this.url(host), local: isLoopback(host) }));
    return [
      ...this.publicOrigins.map((origin) => ({ url: this.withToken(`${origin}/`), local: false })),
      ...own.filter((entry) => !entry.local),
      ...own.filter((entry) => entry.local),
    ];
  }

  // Hangs up every game, ends every connection and stops listening. Each
  // page is told, as its game ends, that the server is stopping, and its
  // connection closed normally; what has not closed by then is cut.
  async close() {
    const { stopKillMs, stopCloseMs } = this.options;
    this.stopping = true;
    const ended = [...this.games].map((game) => game.ended);
    const sockets = [...this.webSockets.clients].map((webSocket) => new Promise((resolve) => {
      if (webSocket.readyState === webSocket.CLOSED) resolve();
      else webSocket.once('close', resolve);
    }));
    for (const game of this.games) game.stop(REASONS.stopping, stopKillMs);
    const closed = new Promise((resolve) => this.http.close(() => resolve()));
    // Requests kept alive between two; the games' own connections wait.
    this.http.closeIdleConnections();
    let timer;
    const waited = new Promise((resolve) => (timer = setTimeout(resolve, stopKillMs + stopCloseMs)));
    await Promise.race([Promise.all([...ended, ...sockets]), waited]);
    clearTimeout(timer);
    for (const game of this.games) game.terminateAll();
    for (const webSocket of this.webSockets.clients) webSocket.terminate();
    this.webSockets.close();
    this.http.closeAllConnections();
    await Promise.all([...ended, closed]);
  }

  gamePids() {
    return [...this.games].map((game) => game.pid);
  }

  // Runs a handler; an error in it ends that request alone.
  guard(target, handler) {
    try {
      handler();
    } catch (error) {
      this.log(`request failed: ${errorText(error)}`);
      if (target.headersSent === false) {
        target.writeHead(500, { 'Content-Type': 'text/plain; charset=utf-8' });
        target.end('Internal server error\n');
      } else if (target.terminate) {
        target.terminate();
      } else {
        target.destroy();
      }
    }
  }

  clientError(error, socket) {
    if (error.code !== 'ECONNRESET' && socket.writable && !socket.destroyed) {
      const status = error.code === 'ERR_HTTP_REQUEST_TIMEOUT' ? '408 Request Timeout' :
        error.code === 'HPE_HEADER_OVERFLOW' ? '431 Request Header Fields Too Large' : '400 Bad Request';
      socket.end(`HTTP/1.1 ${status}\r\nConnection: close\r\nContent-Length: 0\r\n\r\n`);
    }
    socket.destroy();
  }

  // Names that a page of this server sends as its Host.
  knownHosts() {
    const names = ['127.0.0.1', 'localhost', '::1', this.options.host];
    const hosts = names.map((name) => authority(name, this.port));
    if (this.port === 80) hosts.push(...names.map((name) => (net.isIPv6(name) ? `[${name}]` : name)));
    for (const origin of this.publicOrigins) hosts.push(new URL(origin).host);
    return hosts;
  }

  // A page on another site whose name resolves to 127.0.0.1 sends its own
  // name as the host: refuse it, so that no other site can play here. Off
  // loopback the token and the secrets keep strangers out instead.
  hostKnown(request) {
    return !this.loopbackOnly || this.knownHosts().includes(hostHeader(request));
  }

  serve(request, response) {
    const refuse = (status, text, headers = {}) => {
      response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', ...this.securityHeaders, ...headers });
      response.end(request.method === 'HEAD' ? undefined : `${text}\n`);
    };
    const url = requestUrl(request);
    if (!url || hostHeader(request) === null) return refuse(400, 'Bad request');
    if (!this.hostKnown(request)) return refuse(421, 'Misdirected request');
    const generated = url.pathname === '/config.json';
    const asset = ASSETS.get(url.pathname) ?? this.moduleAssets.get(url.pathname);
    if (!asset && !generated) return refuse(404, 'Not found');
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      return refuse(405, 'Method not allowed', { Allow: ALLOWED_METHODS });
    }
    const send = (body, type) => {
      response.writeHead(200, { 'Content-Type': type, 'Content-Length': body.length, ...this.securityHeaders });
      response.end(request.method === 'HEAD' ? undefined : body);
    };
    if (generated) return send(Buffer.from(JSON.stringify(this.config())), 'application/json');
    fs.readFile(asset.file, (error, body) => {
      if (error) {
        this.log(`${url.pathname} cannot be read: ${errorText(error)}`);
        return refuse(500, 'Internal server error');
      }
      send(body, asset.type);
    });
  }

  // What the page needs to know to offer its choices. A page opened at a
  // loopback name gives out links on linkOrigin, where others reach the
  // server, or says that there is none.
  config() {
    const reachable = this.urls().find((entry) => !entry.local);
    return {
      computer: this.computer,
      loopbackOnly: this.loopbackOnly,
      tokenNeeded: this.token !== null,
      linkOrigin: reachable ? new URL(reachable.url).origin : null,
      graceSeconds: this.options.graceMs / 1000,
      local: this.local,
    };
  }

  upgrade(request, socket, head) {
    // A client may reset the connection at any point of the upgrade.
    socket.on('error', (error) => this.log(`connection: ${errorText(error)}`));
    const refuse = (status, text) => {
      if (socket.writable) socket.end(`HTTP/1.1 ${status} ${text}\r\nConnection: close\r\nContent-Length: 0\r\n\r\n`);
      socket.destroy();
    };
    const url = requestUrl(request);
    if (!url || hostHeader(request) === null) return refuse(400, 'Bad Request');
    if (!this.hostKnown(request)) return refuse(421, 'Misdirected Request');
    if (url.pathname !== '/game') return refuse(404, 'Not Found');
    // Only the page this server gave out may play: a browser names the
    // page's origin, and a page on any other site names its own.
    const origin = request.headers.origin;
    if (origin !== `http://${request.headers.host}` && !this.publicOrigins.includes(origin)) {
      return refuse(403, 'Forbidden');
    }
    if (this.stopping) return refuse(503, 'Service Unavailable');
    this.webSockets.handleUpgrade(request, socket, head, (webSocket) => {
      // The close that follows ends its part in a game.
      webSocket.on('error', (error) => this.log(`connection: ${errorText(error)}`));
      this.guard(webSocket, () => this.connect(webSocket, url.searchParams, this.clientAddress(request)));
    });
  }

  // Whom the limit on games per address counts: behind a reverse proxy on
  // this machine, the address the proxy names last in X-Forwarded-For, the
  // one it saw itself; anyone else could write whatever they liked there.
  clientAddress(request) {
    const peer = String(request.socket.remoteAddress || '').replace(/^::ffff:/, '');
    if (this.publicOrigins.length === 0 || !isLoopback(peer)) return peer;
    const forwarded = String(request.headers['x-forwarded-for'] || '').split(',').map((entry) => entry.trim()).at(-1);
    return net.isIP(forwarded) ? forwarded : peer;
  }

  connect(webSocket, query, address) {
    const refuse = (code, reason) => {
      webSocket.send(JSON.stringify({ error: { reason } }));
      webSocket.close(code, reason.length <= 120 ? reason : undefined);
    };
    for (const [name, role] of [['join', 'player'], ['watch', 'watcher']]) {
      if (!query.has(name)) continue;
      const game = this.findGame(query.get(name), role);
      if (!game) return refuse(CLOSE.noGame, REASONS.noGame);
      if (game.full) return webSocket.close(CLOSE.busy, REASONS.fullGame);
      game.add(webSocket, role);
      return;
    }
    if (this.token !== null && !sameSecret(query.get('token'), this.token)) return refuse(CLOSE.noEntry, REASONS.noToken);
    let computer = null;
    if (query.has('computer')) {
      if (!/^[1-5]$/.test(query.get('computer'))) return refuse(CLOSE.badRequest, REASONS.badLevel);
      if (!this.computer) return refuse(CLOSE.badRequest, REASONS.noComputer);
      computer = Number(query.get('computer'));
    }
    if (this.games.size >= this.options.maxGames) return webSocket.close(CLOSE.busy, REASONS.tooManyGames);
    const here = [...this.games].filter((game) => game.address === address).length;
    if (here >= this.options.maxGamesPerAddress) return webSocket.close(CLOSE.busy, REASONS.tooManyHere);
    this.startGame(webSocket, computer, address);
  }

  // Every game's secrets are compared, so that the time taken tells nothing.
  findGame(secret, role) {
    let found = null;
    for (const game of this.games) {
      const own = role === 'player' ? game.joinSecret : game.watchSecret;
      if (sameSecret(secret, own) && !game.hungUp && !game.exited) found = game;
    }
    return found;
  }

  startGame(webSocket, computer, address) {
    const number = ++this.gameCount;
    let game;
    try {
      game = new GameSession({ options: this.options, number, computer, log: this.log });
    } catch (error) {
      this.log(`game ${number} could not start: ${errorText(error)}`);
      webSocket.send(JSON.stringify({ failed: { reason: sentence(`The game could not start: ${errorText(error)}`) } }));
      webSocket.close(CLOSE.failed, 'The game could not start.');
      return;
    }
    game.address = address;
    this.games.add(game);
    game.ended.then(() => this.games.delete(game));
    game.add(webSocket, 'player');
  }
}

module.exports = { ASSETS, DEFAULTS, GameServer, checkGame, hasModule };
