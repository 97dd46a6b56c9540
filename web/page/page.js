// SPDX-License-Identifier: MIT
// The page: a terminal of 80 x 25 cells and one run of the game. A game at
// this screen, for two players or against the computer, runs in the page
// itself where the game's WebAssembly module is at hand (game.js), with no
// server taking part; the page then keeps working offline (sw.js). A game
// on the server is joined over a WebSocket: keys go to it as typed; what it
// writes is shown, and acknowledged once shown, so that the server can hold
// the game back while the page falls behind. A game on the server can be
// shared: its play link lets a second browser in as a player, its watch
// link as a watcher.
//
// Whatever comes from the game or from another player reaches the page only
// as terminal cells or as textContent, never as markup.
'use strict';

const COLUMNS = 80;
const ROWS = 25;
const FONT = '"DejaVu Sans Mono"';
const FONT_SIZE = 16;
// The smallest font the terminal is shrunk to; below it the page scrolls.
const SMALLEST_FONT_SIZE = 4;
// The server takes messages of up to 16 KiB: a piece of this many UTF-16
// units stays below that even as JSON-escaped control characters.
const PIECE_LENGTH = 1024;
// Bytes shown between two acknowledgements.
const ACKNOWLEDGE_EVERY = 16 * 1024;
// The screen reader's sentence waits for the screen to stay unchanged this long.
const SETTLE_MS = 300;
const LEVELS = ['1', '2', '3', '4', '5'];
// Closed by the server for a secret that leads to no game, and for a new
// game without its token.
const NO_SUCH_GAME = 4404;
const NO_TOKEN = 4403;
const NEEDS_TOKEN = 'A new game on this server starts only from the address it printed, with its token, ' +
  'or from a game\'s play or watch link.';
const BUSY = 1013;
// Closed for good, never tried again: a wrong request, and a page that sent
// keys far ahead of the game or stopped taking its output.
const BAD_REQUEST = 4400;
const POLICY = 1008;
const FINAL_CLOSES = [NO_SUCH_GAME, NO_TOKEN, BAD_REQUEST, POLICY];
// The waits between tries to reconnect a dropped connection, growing; the
// last is kept for every further try, until the game's grace time is over.
const RECONNECT_WAITS_MS = [500, 1000, 2000, 4000];
// How long "back" stays said once reconnected.
const BACK_SAID_MS = 5000;
// A phone held sideways has its keys beside the screen, not under it.
const SIDEWAYS = window.matchMedia('(pointer: coarse) and (orientation: landscape)');
const KEYS_GAP = 8;
const KEYS = { 4: '4', 5: '5', 6: '6', Enter: '\r', Esc: '\x1b' };

const element = (id) => document.getElementById(id);
// Pointing at pits, and the board drawn large on a small screen (board.js).
let board = null;
const notice = element('notice');
const query = new URLSearchParams(window.location.search);

// The token of a server that listens beyond this machine, which it needs
// to start a new game. Kept for the tab, so that a reload of a play link, or
// the page after a game, can start the next one; never put in a link.
const TOKEN_KEY = 'sowpits-token';
const token = (() => {
  try {
    if (query.get('token') !== null) window.sessionStorage.setItem(TOKEN_KEY, query.get('token'));
    return window.sessionStorage.getItem(TOKEN_KEY) ?? query.get('token');
  } catch {
    return query.get('token');
  }
})();

function say(text) {
  notice.textContent = text;
}

function isLoopbackName(name) {
  return name === 'localhost' || name === '[::1]' || /^127\.\d+\.\d+\.\d+$/.test(name);
}

// The page's address with these parameters and nothing else, on its own
// origin or another: the server's token stays out of every link given out.
function pageAddress(parameters, origin = window.location.origin) {
  const address = new URL(window.location.pathname, origin);
  for (const [name, value] of Object.entries(parameters)) {
    if (value !== null && value !== undefined) address.searchParams.set(name, value);
  }
  return address.href;
}

function forgetToken() {
  try {
    window.sessionStorage.removeItem(TOKEN_KEY);
  } catch {
    // Never kept.
  }
}

// Whether a new game can start on the server from this page: never
// without the token of a server that needs one.
function canStartOnServer(config) {
  return !config.tokenNeeded || token !== null;
}

// Whether a new game can start from this page: a game in the page needs no
// token.
function canStartGame(config) {
  return config.local || canStartOnServer(config);
}

// A link to a new game, where one can start from here.
function offerNewGame(config) {
  if (!canStartGame(config)) return;
  element('new-game').querySelector('a').href = pageAddress({ reader: query.get('reader') });
  element('new-game').hidden = false;
}

// What the server offers; without an answer there is no server of ours (a
// folder of static files, or a server out of reach) and the page plays here.
async function serverConfig() {
  try {
    const response = await fetch('config.json', { cache: 'no-store' });
    if (response.ok) return { server: true, ...await response.json() };
  } catch {
    // Offline, or no server behind the page.
  }
  return { server: false, local: true, computer: false, loopbackOnly: false, tokenNeeded: false, linkOrigin: null,
    graceSeconds: null };
}

// The game's WebAssembly module and its script, fetched whole before the
// choice is offered: from then on a game here needs no network.
async function loadModule() {
  const response = await fetch('sowpits_web.wasm');
  if (!response.ok) throw new Error(`the game's module did not load (${response.status})`);
  const wasmBinary = await response.arrayBuffer();
  await new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = 'sowpits_web.js';
    script.onload = resolve;
    script.onerror = () => reject(new Error('the game\'s script did not load'));
    document.head.append(script);
  });
  return { createModule: window.createSowpits, wasmBinary };
}

function tellWhere(text) {
  element('where').textContent = text;
  element('where').hidden = false;
}

// The font size at which the terminal fills the width it has, at most
// FONT_SIZE; on a phone held sideways, with its keys beside it, the height too.
function fitTerminal(terminal) {
  const screen = document.querySelector('#terminal .xterm-screen');
  // Hidden, while the player chooses: fitted once shown.
  if (!screen || screen.offsetWidth === 0) return;
  const sides = (box, first, second) => parseFloat(getComputedStyle(box)[first]) + parseFloat(getComputedStyle(box)[second]);
  const frame = element('terminal');
  const main = document.querySelector('main');
  const keys = element('keys');
  const sideways = SIDEWAYS.matches && keys.offsetWidth > 0;
  const width = document.documentElement.clientWidth - sides(main, 'paddingLeft', 'paddingRight') -
    sides(frame, 'paddingLeft', 'paddingRight') - (sideways ? keys.offsetWidth + KEYS_GAP : 0);
  // Below what stands above it on the page, and above the page's own margin.
  // Its row's top, not its own: beside taller keys it stands lower the
  // smaller it is, and would be fitted smaller still.
  const top = element('play').getBoundingClientRect().top + window.scrollY;
  const height = window.innerHeight - top - sides(frame, 'paddingTop', 'paddingBottom') - parseFloat(getComputedStyle(main).paddingBottom);
  const fits = () => screen.offsetWidth <= width && (!sideways || screen.offsetHeight <= height);
  const ratio = Math.min(width / screen.offsetWidth, sideways ? height / screen.offsetHeight : Infinity);
  const size = terminal.options.fontSize;
  terminal.options.fontSize = Math.max(SMALLEST_FONT_SIZE, Math.min(FONT_SIZE, Math.floor(size * ratio * 4) / 4));
  // Cells take whole pixels, so the size is not quite proportional: step
  // down from the first guess until it fits.
  while (!fits() && terminal.options.fontSize > SMALLEST_FONT_SIZE) terminal.options.fontSize -= 0.25;
  board?.fitted(terminal.options.fontSize);
}

// Waits for the player's choice: { level } with null for two players, or
// the computer's level, apart for two players in two browsers, and coach
// when the Coach box is ticked, where some game offers it. The
// levels are offered where some game has the computer, playing apart where
// games here run in the page. The screen is fitted again to the room the
// choice leaves.
function chooseOpponent(terminal, config) {
  const choice = element('choice');
  // No empty screen under the choice.
  element('play').hidden = true;
  choice.hidden = false;
  element('apart').hidden = !(config.local && config.server && canStartOnServer(config));
  choice.querySelector('.levels').hidden = !(config.local || config.computer);
  choice.querySelector('.coach').hidden = !(config.local || config.coach);
  return new Promise((resolve) => {
    const chosen = (answer) => {
      choice.hidden = true;
      element('play').hidden = false;
      fitTerminal(terminal);
      resolve({ ...answer, coach: element('coach').checked });
    };
    element('two-players').addEventListener('click', () => chosen({ level: null }), { once: true });
    element('apart').addEventListener('click', () => chosen({ level: null, apart: true }), { once: true });
    for (const button of choice.querySelectorAll('[data-level]')) {
      button.addEventListener('click', () => chosen({ level: button.dataset.level }), { once: true });
    }
    element('two-players').focus();
  });
}

// The live region, the page's one voice for a screen reader, for as long as
// the screen reader button is pressed: once the screen has settled, it says
// what happened since it last spoke; F2 and the button beside read the whole
// screen. xterm.js's screen reader mode stays, for its rows to be read on
// demand, but its own live region, which would announce every fragment the
// game draws, is silenced. toggled(on) is told of every press.
function screenReader(terminal, toggled) {
  const button = element('reader');
  const readButton = element('read-screen');
  const spoken = element('spoken');
  const narrator = window.sowpitsReader.createNarrator();
  let on = false;
  let timer = null;
  const rows = () => {
    const buffer = terminal.buffer.active;
    const screen = [];
    for (let y = 0; y < ROWS; y++) screen.push(buffer.getLine(buffer.viewportY + y)?.translateToString(true) ?? '');
    return screen;
  };
  const speak = (sentence) => {
    if (sentence !== null) spoken.textContent = sentence;
  };
  const settled = () => {
    timer = null;
    speak(narrator.say());
  };
  const silenceTerminal = () => {
    const region = element('terminal').querySelector('.xterm-accessibility .live-region');
    if (!region) return;
    region.setAttribute('aria-live', 'off');
    region.setAttribute('aria-hidden', 'true');
    region.style.display = 'none';
  };
  const reader = {
    changed() {
      if (!on) return;
      narrator.see(rows());
      clearTimeout(timer);
      timer = setTimeout(settled, SETTLE_MS);
    },
    readWhole() {
      if (!on) return;
      clearTimeout(timer);
      timer = null;
      speak(narrator.readWhole(rows()) ?? 'The screen is changing: nothing to read yet.');
    },
    set(value) {
      on = value;
      button.setAttribute('aria-pressed', String(on));
      readButton.hidden = !on;
      terminal.options.screenReaderMode = on;
      if (on) silenceTerminal();
      spoken.hidden = !on;
      spoken.textContent = '';
      clearTimeout(timer);
      if (on) speak(narrator.readWhole(rows()));
    },
    get on() {
      return on;
    },
  };
  button.addEventListener('click', () => {
    reader.set(!on);
    toggled(on);
  });
  readButton.addEventListener('click', () => reader.readWhole());
  // Taken before the terminal sees it: F2 is no key of the game's.
  document.addEventListener('keydown', (event) => {
    if (!on || event.key !== 'F2' || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    event.preventDefault();
    event.stopPropagation();
    reader.readWhole();
  }, { capture: true });
  return reader;
}

// Copies the link beside the button, and says so on the button.
function copyButton(button, link) {
  button.addEventListener('click', async () => {
    const text = link.href;
    try {
      await navigator.clipboard.writeText(text);
    } catch {
      // Without a secure context there is no clipboard API: select the link
      // so that the usual copy command takes it.
      const range = document.createRange();
      range.selectNodeContents(link);
      const selection = window.getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
      if (!document.execCommand('copy')) {
        button.textContent = 'Selected: copy it';
        return;
      }
    }
    button.textContent = 'Copied';
    setTimeout(() => {
      button.textContent = 'Copy';
    }, 2000);
  });
}

function showLinks(game, config, readerOn) {
  // A page opened at a loopback name gives out the address where others
  // reach the server, where it has one.
  const here = isLoopbackName(window.location.hostname);
  const origin = here && config.linkOrigin ? config.linkOrigin : window.location.origin;
  const play = pageAddress({ join: game.join }, origin);
  const watch = pageAddress({ watch: game.watch }, origin);
  element('play-link').href = play;
  element('play-link').textContent = play;
  element('watch-link').href = watch;
  element('watch-link').textContent = watch;
  // Against the computer the second player is taken: the links invite
  // watchers only.
  element('play-row').hidden = game.computer !== null && game.computer !== undefined;
  element('sharing-note').textContent = element('play-row').hidden ?
    `You play against the computer at level ${game.computer}. The watch link lets others watch; ` +
      'what they type changes nothing.' :
    'To play with a friend elsewhere, send them the play link; anyone with the watch link can watch.';
  const local = here && !config.linkOrigin;
  element('loopback-note').hidden = !(local && config.loopbackOnly);
  element('no-address-note').hidden = !(local && !config.loopbackOnly);
  element('sharing').hidden = false;
  window.history.replaceState(null, '', pageAddress({ join: game.join, reader: readerOn ? '1' : null }));
}

// What the game's query asks of the server; or { here: level, coach } for a
// game in the page, level null for two players; or a reason why no game can
// be made. ?coach=1 in the page's address asks for the coach without the
// choice.
async function gameQuery(config, terminal) {
  for (const name of ['join', 'watch']) {
    const secret = query.get(name);
    if (secret === null) continue;
    if (!config.server) return { refused: 'A link to a shared game needs the server that gave it, which is out of reach.' };
    return { query: { [name]: secret } };
  }
  // Said before any choice, which could only end in the server's refusal.
  if (!canStartGame(config)) return { refused: NEEDS_TOKEN };
  const withToken = token === null ? {} : { token };
  const asked = query.get('computer');
  const coachAsked = query.get('coach') === '1';
  if (coachAsked && !config.coach && !config.local) return { refused: 'This server offers no coach.' };
  const coached = (wanted, coach) => (coach ? { ...wanted, coach: '1' } : wanted);
  if (asked !== null) {
    if (!config.computer && !config.local) return { refused: 'This server offers no computer to play against.' };
    if (!LEVELS.includes(asked)) return { refused: 'The computer plays at a level from 1 to 5.' };
    if (config.local) return { here: asked, coach: coachAsked };
    return { query: coached({ ...withToken, computer: asked }, coachAsked) };
  }
  if (!config.computer && !config.local && (!config.coach || coachAsked)) {
    return { query: coached(withToken, coachAsked) };
  }
  const { level, apart, coach } = await chooseOpponent(terminal, config);
  if (config.local && !apart) return { here: level, coach };
  return { query: coached(level === null ? withToken : { ...withToken, computer: level }, coach) };
}

// A game in the page: no server takes part, and the network may go.
async function playHere(state, level, module, coach) {
  const { terminal } = state;
  tellWhere(level === null ?
    'This game runs in your browser, for two players at this screen: no server takes part, and it goes on without a network.' :
    `This game runs in your browser, against the computer at level ${level}: no server takes part, and it goes on without a network.`);
  const game = window.sowpitsLocalGame.startGame(module.createModule, {
    args: [...(level === null ? [] : [`--computer=${level}`]), ...(coach ? ['--coach'] : [])],
    write: (bytes) => terminal.write(bytes, () => {
      state.shownBytes += bytes.length;
    }),
    beep: () => terminal.write('\x07'),
    moduleOptions: { wasmBinary: module.wasmBinary },
  });
  state.here = game;
  terminal.onData((data) => game.type(data));
  board.playWith((keys) => game.type(keys), () => !state.closed);
  for (const button of element('keys').querySelectorAll('[data-key]')) {
    button.addEventListener('click', () => game.type(KEYS[button.dataset.key]));
  }
  let ended;
  try {
    ended = { status: await game.ended };
  } catch (error) {
    ended = { failed: error.message };
  }
  // Whatever the game had written is shown before the notice.
  terminal.write('', () => {
    terminal.options.disableStdin = true;
    terminal.options.cursorBlink = false;
    state.closed = true;
    state.ended = ended;
    if (ended.failed) {
      say(`The game cannot go on here: ${ended.failed}`);
      offerNewGame(state.config);
    } else {
      say('The game has ended. Reload the page to start a new one.');
    }
  });
}

// The terminal of 80 x 25 cells in its frame, fitted to the room it has.
async function openTerminal() {
  // The terminal measures its cells with the font it is given: load it first.
  await document.fonts.load(`${FONT_SIZE}px ${FONT}`, '\u2191\u2193\u2551');
  const terminal = new Terminal({
    cols: COLUMNS,
    rows: ROWS,
    fontFamily: `${FONT}, monospace`,
    fontSize: FONT_SIZE,
    lineHeight: 1,
    letterSpacing: 0,
    scrollback: 0,
    cursorBlink: true,
    theme: await window.sowpitsColours.loadTheme(),
  });
  const frame = element('terminal');
  terminal.open(frame);
  board = window.sowpitsBoard.attach(terminal,
    { frame, screen: element('screen'), section: element('board'), toggle: element('text-screen') });
  fitTerminal(terminal);
  requestAnimationFrame(() => fitTerminal(terminal));
  // Fitted again on every change of size or orientation, however it comes.
  const fit = () => fitTerminal(terminal);
  window.addEventListener('resize', fit);
  SIDEWAYS.addEventListener('change', fit);
  window.screen.orientation?.addEventListener('change', fit);
  // A tap on the screen brings up a phone's keyboard, for the names.
  frame.addEventListener('click', (event) => {
    if (!event.defaultPrevented && !window.sowpits?.game?.watching) terminal.focus();
  });
  return terminal;
}

// The connection to the game that the query asks the server for.
function openSocket(parameters) {
  const address = new URL('game', window.location.href);
  address.protocol = window.location.protocol === 'https:' ? 'wss:' : 'ws:';
  address.search = new URLSearchParams(parameters).toString();
  const socket = new WebSocket(address);
  socket.binaryType = 'arraybuffer';
  return socket;
}

// What sends the keys typed to the game, in pieces the server takes, over
// the connection of the moment; while there is none they are dropped.
function keySender(state) {
  return (data) => {
    const { socket } = state;
    if (socket?.readyState !== WebSocket.OPEN || state.game?.watching) return;
    let start = 0;
    while (start < data.length) {
      let end = Math.min(start + PIECE_LENGTH, data.length);
      // A piece never ends inside a character of two units.
      const last = data.charCodeAt(end - 1);
      if (end < data.length && last >= 0xd800 && last <= 0xdbff) end -= 1;
      socket.send(JSON.stringify({ keys: data.slice(start, end) }));
      start = end;
    }
  };
}

// A text message of the server: what it says is kept for the close, and a
// game's description shows its links, or the page as a watcher's.
function takeMessage(text, state, config, reader) {
  let message;
  try {
    message = JSON.parse(text);
  } catch {
    return null;
  }
  if (message === null || typeof message !== 'object') return null;
  if (message.ended) state.ended = message.ended;
  if (message.error) state.refused = String(message.error.reason ?? '');
  if (message.failed) state.failed = String(message.failed.reason ?? '');
  if (message.game) {
    state.game = message.game;
    if (message.game.watching) {
      state.terminal.options.disableStdin = true;
      element('watching').hidden = false;
      element('keys').hidden = true;
    } else {
      showLinks(message.game, config, reader.on);
    }
  }
  return message;
}

// What shows the game's output of one connection, and acknowledges it once
// shown. A connection made again first draws the screen as it stands on a
// terminal reset as a fresh page's is: the old one may have been cut inside
// a sequence. The screen half drawn again is none to tell of (redrawing).
function outputShower(socket, state, again) {
  let shown = 0;
  let acknowledged = 0;
  let first = again;
  return (bytes) => {
    if (first) {
      first = false;
      state.terminal.reset();
      state.redrawing = true;
    }
    state.terminal.write(bytes, () => {
      state.redrawing = false;
      state.shownBytes += bytes.length;
      shown += bytes.length;
      if (shown - acknowledged >= ACKNOWLEDGE_EVERY && socket.readyState === WebSocket.OPEN) {
        acknowledged = shown;
        socket.send(JSON.stringify({ ack: acknowledged }));
      }
    });
  };
}

// Says why the connection closed and what the player can do next. fresh
// is the page's address for a new game; watching, whether it was a
// watcher's.
function sayClosed(event, { state, config, asked, fresh, watching }) {
  if (state.lost && watching && event.code !== NO_SUCH_GAME) {
    // The game may well go on without its watcher.
    say('The connection to the game was lost. Reload the page to watch again.');
  } else if (state.lost && (event.code === NO_SUCH_GAME || Date.now() >= state.lost.until)) {
    window.history.replaceState(null, '', fresh);
    if (watching) {
      say('The connection to the game was lost, and the game is over.');
    } else {
      const why = event.code === NO_SUCH_GAME ? 'it ended meanwhile' :
        `it waits only ${config.graceSeconds} seconds for its players`;
      say(`The connection to the game was lost, and the game is gone: ${why}.`);
    }
    offerNewGame(config);
  } else if (state.ended) {
    // A reload now starts a new game rather than looking for this one;
    // of a server that is stopping, there is none left to find.
    window.history.replaceState(null, '', fresh);
    const reason = state.ended.reason ? ` ${state.ended.reason}` : '';
    const next = state.ended.stopping ? '' : ' Reload the page to start a new one.';
    say(`The game has ended.${reason}${next}`);
    element('sharing').hidden = true;
  } else if (event.code === NO_SUCH_GAME) {
    window.history.replaceState(null, '', fresh);
    const start = canStartGame(config) ? '' : ` ${NEEDS_TOKEN}`;
    say(`This link leads to no game: it is wrong, or its game is over.${start}`);
    offerNewGame(config);
  } else if (event.code === NO_TOKEN) {
    // A token kept from before that the server no longer takes.
    forgetToken();
    say(NEEDS_TOKEN);
  } else if (state.refused !== null) {
    say(`The server refused the game: ${state.refused}`);
    offerNewGame(config);
  } else if (state.failed !== null) {
    say(state.failed || 'The game could not start.');
    offerNewGame(config);
  } else if (event.code === BUSY) {
    // A link's game may have room again later; a new game, once fewer are open.
    const again = asked.query.join || asked.query.watch ? 'later to try again' :
      'to start a new game once one has ended';
    say(`${event.reason || 'The server is busy.'} Reload the page ${again}.`);
  } else {
    const lost = event.reason ? `The connection to the game was closed: ${event.reason}` :
      'The connection to the game was lost.';
    if (state.game && !watching && config.graceSeconds) {
      say(`${lost} Reload the page within ${config.graceSeconds} seconds to go back to it.`);
    } else if (watching) {
      say(`${lost} Reload the page to watch again.`);
    } else {
      say(`${lost} Reload the page to start a new one.`);
    }
  }
}

async function start() {
  const configLoaded = serverConfig();
  const terminal = await openTerminal();

  // A reload keeps the screen reader as it is.
  const reader = screenReader(terminal, (on) => {
    if (state.game && !state.game.watching && !state.closed) {
      window.history.replaceState(null, '', pageAddress({ join: state.game.join, reader: on ? '1' : null }));
    } else if (state.here && !state.closed) {
      window.history.replaceState(null, '', pageAddress({ computer: query.get('computer'), reader: on ? '1' : null }));
    }
  });
  copyButton(element('copy-play'), element('play-link'));
  copyButton(element('copy-watch'), element('watch-link'));
  const state = { terminal, socket: null, ended: null, closed: false, shownBytes: 0, game: null, refused: null, failed: null,
    lost: null, redrawing: false };
  window.sowpits = state;
  if (query.get('reader') === '1') reader.set(true);
  terminal.onWriteParsed(() => {
    if (!state.redrawing) reader.changed();
  });

  const config = await configLoaded;
  state.config = config;
  let module = null;
  if (config.local) {
    try {
      module = await loadModule();
      // Where games run here, the page can come back without a network.
      navigator.serviceWorker?.register('sw.js').catch(() => {});
    } catch (error) {
      // The server plays every game then; with no server there is none.
      if (!config.server) throw error;
      config.local = false;
    }
  }
  const asked = await gameQuery(config, terminal);
  if (asked.refused) {
    element('play').hidden = true;
    say(asked.refused);
    offerNewGame(config);
    return;
  }
  terminal.focus();
  if (asked.here !== undefined) {
    await playHere(state, asked.here, module, asked.coach);
    return;
  }
  tellWhere('This game runs on the server.');
  const send = keySender(state);
  terminal.onData(send);
  board.playWith(send, () => !state.closed && !state.game?.watching);
  for (const button of element('keys').querySelectorAll('[data-key]')) {
    button.addEventListener('click', () => send(KEYS[button.dataset.key]));
  }
  playOnServer(state, config, asked, reader);
}

// Whether a closed connection is tried again: one that dropped while the
// page had a game, not one the game or the server ended or refused, for as
// long as the game waits for its players to come back.
function mayReconnect(event, state, config) {
  return state.game !== null && !state.ended && state.refused === null && state.failed === null &&
    !FINAL_CLOSES.includes(event.code) && config.graceSeconds > 0 && (state.lost === null || Date.now() < state.lost.until);
}

// Says, apart from the notice, how long the page goes on trying.
function showTimeLeft(state) {
  const left = Math.max(0, Math.ceil((state.lost.until - Date.now()) / 1000));
  element('time-left').textContent = `${left} ${left === 1 ? 'second' : 'seconds'} left to reconnect.`;
  element('time-left').hidden = false;
}

// The game on the server, over a connection made again as often as it
// drops, within the game's grace time: then to the same game, whose screen
// the server draws again as for a reload.
function playOnServer(state, config, asked, reader) {
  const { terminal } = state;
  const parameters = () => {
    if (state.game === null) return asked.query;
    return state.game.watching ? { watch: asked.query.watch } : { join: state.game.join };
  };

  const back = () => {
    clearInterval(state.lost.countdown);
    state.lost = null;
    element('time-left').hidden = true;
    const text = 'The connection to the game is back.';
    say(text);
    setTimeout(() => {
      if (notice.textContent === text) say('');
    }, BACK_SAID_MS);
  };

  const tryAgain = () => {
    const { lost } = state;
    if (lost === null) {
      const until = Date.now() + config.graceSeconds * 1000;
      state.lost = { until, tries: 0, countdown: setInterval(() => showTimeLeft(state), 1000) };
      say(`The connection to the game was lost. Reconnecting, for up to ${config.graceSeconds} seconds.`);
      showTimeLeft(state);
    }
    const wait = RECONNECT_WAITS_MS[Math.min(state.lost.tries, RECONNECT_WAITS_MS.length - 1)];
    state.lost.tries += 1;
    setTimeout(connect, Math.max(0, Math.min(wait, state.lost.until - Date.now())));
  };

  const closed = (event) => {
    if (state.lost) clearInterval(state.lost.countdown);
    element('time-left').hidden = true;
    // Whatever the game had written is shown before the notice.
    // With the game gone there is nothing to type at: no cursor.
    terminal.write('\x1b[?25l', () => {
      terminal.options.disableStdin = true;
      state.closed = true;
      const fresh = pageAddress({ reader: reader.on ? '1' : null });
      const watching = state.game?.watching;
      element('watching').hidden = true;
      // A game that never showed anything leaves no empty screen behind.
      if (state.shownBytes === 0) element('play').hidden = true;
      sayClosed(event, { state, config, asked, fresh, watching });
    });
  };

  function connect() {
    if (state.lost && Date.now() >= state.lost.until) {
      closed({ code: 1006, reason: '' });
      return;
    }
    // What one connection's server said before it closed.
    state.ended = null;
    state.refused = null;
    state.failed = null;
    const socket = openSocket(parameters());
    state.socket = socket;
    const show = outputShower(socket, state, state.lost !== null);
    socket.addEventListener('message', (event) => {
      if (typeof event.data !== 'string') {
        show(new Uint8Array(event.data));
        return;
      }
      const message = takeMessage(event.data, state, config, reader);
      if (message?.game && state.lost) back();
    });
    socket.addEventListener('close', (event) => {
      if (mayReconnect(event, state, config)) tryAgain();
      else closed(event);
    });
  }

  connect();
}

start().catch((error) => say(`The game cannot start here: ${error.message}`));
