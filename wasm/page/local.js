// SPDX-License-Identifier: MIT
// The page that plays in the browser itself: the game's WebAssembly module
// runs here (wasm/page/game.js), for two players at this screen or against
// the computer, with no server behind it and nothing lost when the network
// goes. The page says so.
//
// Whatever the game writes reaches the page only as terminal cells.
'use strict';

const COLUMNS = 80;
const ROWS = 25;
const FONT = '"DejaVu Sans Mono"';
const FONT_SIZE = 16;
const SETTLE_MS = 300;
const LEVELS = ['1', '2', '3', '4', '5'];
const KEYS = { 4: '4', 5: '5', 6: '6', Enter: '\r', Esc: '\x1b' };

const element = (id) => document.getElementById(id);
const query = new URLSearchParams(window.location.search);
const say = (text) => {
  element('notice').textContent = text;
};

function chooseOpponent() {
  const asked = query.get('computer');
  if (asked !== null && LEVELS.includes(asked)) return Promise.resolve(asked);
  const choice = element('choice');
  choice.hidden = false;
  return new Promise((resolve) => {
    const chosen = (level) => {
      choice.hidden = true;
      resolve(level);
    };
    element('two-players').addEventListener('click', () => chosen(null), { once: true });
    for (const button of choice.querySelectorAll('[data-level]')) {
      button.addEventListener('click', () => chosen(button.dataset.level), { once: true });
    }
    element('two-players').focus();
  });
}

// The live region that says in words what the settled screen shows, while
// the screen reader button is pressed.
function screenReader(terminal) {
  const button = element('reader');
  const spoken = element('spoken');
  let on = false;
  let timer = null;
  const speak = () => {
    const buffer = terminal.buffer.active;
    const rows = [];
    for (let y = 0; y < ROWS; y++) rows.push(buffer.getLine(buffer.viewportY + y)?.translateToString(true) ?? '');
    const sentence = window.sowpitsReader.describeScreen(rows);
    if (sentence !== null) spoken.textContent = sentence;
  };
  const set = (value) => {
    on = value;
    button.setAttribute('aria-pressed', String(on));
    terminal.options.screenReaderMode = on;
    spoken.hidden = !on;
    if (on) speak();
  };
  button.addEventListener('click', () => set(!on));
  if (query.get('reader') === '1') set(true);
  return () => {
    if (!on) return;
    clearTimeout(timer);
    timer = setTimeout(speak, SETTLE_MS);
  };
}

async function start() {
  // The module is fetched at once, and the choice offered only once it is
  // here: from then on the page needs no network.
  const moduleLoaded = fetch('sowpits_web.wasm').then((response) => {
    if (!response.ok) throw new Error(`the game's module did not load (${response.status})`);
    return response.arrayBuffer();
  });
  await document.fonts.load(`${FONT_SIZE}px ${FONT}`, '\u2191\u2193\u2551');
  const terminal = new Terminal({
    cols: COLUMNS,
    rows: ROWS,
    fontFamily: `${FONT}, monospace`,
    fontSize: FONT_SIZE,
    lineHeight: 1,
    scrollback: 0,
    cursorBlink: true,
    theme: await window.sowpitsColours.loadTheme(),
  });
  terminal.open(element('terminal'));
  const changed = screenReader(terminal);
  terminal.onWriteParsed(changed);
  const state = { terminal, ended: null, level: undefined };
  window.sowpits = state;

  const wasmBinary = await moduleLoaded;
  const level = await chooseOpponent();
  state.level = level;
  element('where').textContent = level === null ?
    'This game runs in your browser, for two players at this screen: no server takes part, and it goes on without a network.' :
    `This game runs in your browser, against the computer at level ${level}: no server takes part, and it goes on without a network.`;
  terminal.focus();
  const game = window.sowpitsLocalGame.startGame(window.createSowpits, {
    args: level === null ? [] : [`--computer=${level}`],
    write: (bytes) => terminal.write(bytes),
    moduleOptions: { wasmBinary },
  });
  state.game = game;
  terminal.onData((data) => game.type(data));
  for (const button of element('keys').querySelectorAll('[data-key]')) {
    button.addEventListener('click', () => game.type(KEYS[button.dataset.key]));
  }
  const status = await game.ended;
  terminal.write('', () => {
    terminal.options.disableStdin = true;
    terminal.options.cursorBlink = false;
    state.ended = status;
    say('The game has ended. Reload the page to start a new one.');
    element('new-game').hidden = false;
  });
}

start().catch((error) => say(`The game cannot start here: ${error.message}`));
