// SPDX-License-Identifier: MIT
// The page: a terminal of 80 x 25 cells joined to one run of the game on the
// server. Keys go to the game as typed; what the game writes is shown, and
// acknowledged once shown, so that the server can hold the game back while
// the page falls behind.
'use strict';

const COLUMNS = 80;
const ROWS = 25;
const FONT = '"DejaVu Sans Mono"';
// The server takes messages of up to 16 KiB: a piece of this many UTF-16
// units stays below that even as JSON-escaped control characters.
const PIECE_LENGTH = 1024;
// Bytes shown between two acknowledgements.
const ACKNOWLEDGE_EVERY = 16 * 1024;

const notice = document.getElementById('notice');

function say(text) {
  notice.textContent = text;
}

async function start() {
  // The terminal measures its cells with the font it is given: load it first.
  await document.fonts.load(`16px ${FONT}`, '\u2191\u2193\u2551');
  const terminal = new Terminal({
    cols: COLUMNS,
    rows: ROWS,
    fontFamily: `${FONT}, monospace`,
    fontSize: 16,
    lineHeight: 1,
    letterSpacing: 0,
    scrollback: 0,
    cursorBlink: true,
    theme: await window.sowpitsColours.loadTheme(),
  });
  terminal.open(document.getElementById('terminal'));
  terminal.focus();

  const address = new URL('game', window.location.href);
  address.protocol = window.location.protocol === 'https:' ? 'wss:' : 'ws:';
  address.search = '';
  const socket = new WebSocket(address);
  socket.binaryType = 'arraybuffer';
  const state = { terminal, socket, ended: null, closed: false, shownBytes: 0 };
  window.sowpits = state;
  let acknowledged = 0;

  terminal.onData((data) => {
    if (socket.readyState !== WebSocket.OPEN) return;
    let start = 0;
    while (start < data.length) {
      let end = Math.min(start + PIECE_LENGTH, data.length);
      // A piece never ends inside a character of two units.
      const last = data.charCodeAt(end - 1);
      if (end < data.length && last >= 0xd800 && last <= 0xdbff) end -= 1;
      socket.send(JSON.stringify({ keys: data.slice(start, end) }));
      start = end;
    }
  });

  socket.addEventListener('message', (event) => {
    if (typeof event.data === 'string') {
      const message = JSON.parse(event.data);
      if (message.ended) state.ended = message.ended;
      return;
    }
    const bytes = new Uint8Array(event.data);
    terminal.write(bytes, () => {
      state.shownBytes += bytes.length;
      if (state.shownBytes - acknowledged >= ACKNOWLEDGE_EVERY && socket.readyState === WebSocket.OPEN) {
        acknowledged = state.shownBytes;
        socket.send(JSON.stringify({ ack: acknowledged }));
      }
    });
  });

  socket.addEventListener('close', (event) => {
    // Whatever the game had written is shown before the notice.
    terminal.write('', () => {
      terminal.options.disableStdin = true;
      terminal.options.cursorBlink = false;
      state.closed = true;
      if (state.ended) {
        say('The game has ended. Reload the page to start a new one.');
      } else if (event.code === 1013) {
        say(`${event.reason} Reload the page to start a new game.`);
      } else {
        say('The connection to the game was lost. Reload the page to start a new one.');
      }
    });
  });
}

start().catch((error) => say(`The game cannot start here: ${error.message}`));
