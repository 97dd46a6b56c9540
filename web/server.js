// SPDX-License-Identifier: MIT
// The web server: its page and assets over HTTP (static_files.js), and games
// over a WebSocket at /game, each game a run of the game on a pseudo-terminal
// (game_session.js), kept in a registry with its limits (game_registry.js);
// who may reach it and play is admission.js's to say.
//
// The WebSocket's address says which game: with no query a new game for two
// players here; ?computer=LEVEL (1 to 5) a new game against the computer,
// where the game offers it, and with &coach=1 (or ?coach=1 alone) one whose
// game says what each move was worth; ?join=SECRET the game of that play link, as a
// player; ?watch=SECRET the game of that watch link, as a watcher. A server
// that listens beyond the loopback interface starts a new game only with
// ?token=TOKEN, the token it printed; a game's secret is its own pass.
//
// Server to page, text frames of JSON:
//   {"game": {"join": S, "watch": S, "computer": LEVEL|null, "coach": bool}}
//     to a player, {"game": {"watching": true, "computer": LEVEL|null,
//     "coach": bool}} to a watcher, first;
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
//   {"computer": bool, "coach": bool, "loopbackOnly": bool, "tokenNeeded": bool,
//    "linkOrigin": origin|null, "graceSeconds": n, "local": bool};
// local says that the server has the game's WebAssembly module (the
// `module` option, the wasm preset's build folder), with which the page
// plays a game at one screen in the browser itself and asks the server for
// games played apart alone.
'use strict';

const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { WebSocketServer } = require('ws');
const { Admission, authority, hostHeader, isEveryAddress, isLoopback, requestUrl } = require('./admission');
const { checkGame, offersCoach, offersComputer } = require('./game_program');
const { GameRegistry } = require('./game_registry');
const { CLOSE } = require('./game_session');
const { moduleAssets, securityHeaders, sendText, serveFile } = require('./static_files');
const { errorText } = require('./text');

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

const REASONS = {
  noGame: 'That game link is not valid, or its game has ended.',
  noToken: 'This server starts a game only from the address it printed, with its token, or from a game\'s link.',
  noComputer: 'Playing against the computer is not available on this server.',
  badLevel: 'The computer\'s level is a whole number from 1 to 5.',
  noCoach: 'The coach is not available on this server.',
  // The page says what to do about these.
  fullGame: 'This game has as many browsers as it takes.',
  stopping: 'The server is stopping.',
};

class GameServer {
  constructor(options) {
    this.options = { ...DEFAULTS, ...options };
    if (!this.options.game) throw new Error('no game binary given');
    this.options.game = path.resolve(this.options.game);
    checkGame(this.options.game);
    this.admission = new Admission({ host: this.options.host, publicOrigins: this.options.publicOrigins });
    this.log = this.options.log || ((line) => console.log(line));
    this.registry = new GameRegistry(this.options, this.log);
    this.computer = false;
    this.coach = false;
    this.module = moduleAssets(this.options.module);
    this.local = this.module.size > 0;
    this.security = securityHeaders(this.local);
    this.http = http.createServer({
      headersTimeout: this.options.headersTimeoutMs,
      requestTimeout: this.options.requestTimeoutMs,
      connectionsCheckingInterval: this.options.checkTimeoutsEveryMs,
    }, (request, response) => this.guard(response, () => this.serve(request, response)));
    this.http.on('upgrade', (request, socket, head) => this.guard(socket, () => this.upgrade(request, socket, head)));
    this.http.on('clientError', (error, socket) => this.clientError(error, socket));
    this.webSockets = new WebSocketServer({ noServer: true, maxPayload: this.options.maxMessageBytes });
  }

  get token() {
    return this.admission.token;
  }

  get loopbackOnly() {
    return this.admission.loopbackOnly;
  }

  get games() {
    return this.registry.games;
  }

  get gameCount() {
    return this.registry.count;
  }

  // Resolves once listening, with the address to open.
  async listen() {
    this.computer = await offersComputer(this.options.game);
    this.coach = await offersCoach(this.options.game);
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
    this.admission.port = this.port;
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
      ...this.admission.publicOrigins.map((origin) => ({ url: this.withToken(`${origin}/`), local: false })),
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
    return this.registry.pids();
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

  serve(request, response) {
    const url = requestUrl(request);
    const security = this.security;
    if (!url || hostHeader(request) === null) return sendText(request, response, 400, 'Bad request', {}, security);
    if (!this.admission.hostKnown(request)) return sendText(request, response, 421, 'Misdirected request', {}, security);
    serveFile(request, response, url.pathname, { config: () => this.config(), log: this.log, module: this.module, security });
  }

  // What the page needs to know to offer its choices. A page opened at a
  // loopback name gives out links on linkOrigin, where others reach the
  // server, or says that there is none.
  config() {
    const reachable = this.urls().find((entry) => !entry.local);
    return {
      computer: this.computer,
      coach: this.coach,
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
    if (!this.admission.hostKnown(request)) return refuse(421, 'Misdirected Request');
    if (url.pathname !== '/game') return refuse(404, 'Not Found');
    if (!this.admission.originAllowed(request)) return refuse(403, 'Forbidden');
    if (this.stopping) return refuse(503, 'Service Unavailable');
    this.webSockets.handleUpgrade(request, socket, head, (webSocket) => {
      // The close that follows ends its part in a game.
      webSocket.on('error', (error) => this.log(`connection: ${errorText(error)}`));
      this.guard(webSocket, () => this.connect(webSocket, url.searchParams, this.admission.clientAddress(request)));
    });
  }

  connect(webSocket, query, address) {
    const refuse = (code, reason) => {
      webSocket.send(JSON.stringify({ error: { reason } }));
      webSocket.close(code, reason.length <= 120 ? reason : undefined);
    };
    for (const [name, role] of [['join', 'player'], ['watch', 'watcher']]) {
      if (!query.has(name)) continue;
      const game = this.registry.find(query.get(name), role);
      if (!game) return refuse(CLOSE.noGame, REASONS.noGame);
      if (game.full) return webSocket.close(CLOSE.busy, REASONS.fullGame);
      game.add(webSocket, role);
      return;
    }
    if (!this.admission.tokenAccepted(query.get('token'))) return refuse(CLOSE.noEntry, REASONS.noToken);
    let computer = null;
    if (query.has('computer')) {
      if (!/^[1-5]$/.test(query.get('computer'))) return refuse(CLOSE.badRequest, REASONS.badLevel);
      if (!this.computer) return refuse(CLOSE.badRequest, REASONS.noComputer);
      computer = Number(query.get('computer'));
    }
    const coach = query.get('coach') === '1';
    if (coach && !this.coach) return refuse(CLOSE.badRequest, REASONS.noCoach);
    const limit = this.registry.refusal(address);
    if (limit) return webSocket.close(CLOSE.busy, limit);
    this.registry.start(webSocket, computer, address, coach);
  }
}

module.exports = { DEFAULTS, GameServer };
