// SPDX-License-Identifier: MIT
// What the game's screen shows, in words, for a screen reader: given the 25
// rows of the terminal as text, a sentence for the name prompts, the board,
// the result of a round, Break and the goodbye screen, or null for any other
// screen (the wipe between rounds, a half-drawn one). The board's cells are
// fixed, so everything is read from where the game draws it.
// Loaded by the page, and by the tests through require().
'use strict';

(function define(exports, layout) {
  const COLUMNS = layout.columns;

  // Rows and columns count from 1, as the game's own.
  const TITLE_ROW = layout.titleRow;
  // Two players' title, and the one against the computer.
  const TITLES = [layout.title, layout.computerTitle];
  const NAME_ROWS = { 1: layout.player1Row, 2: layout.player2Row };
  const NAME_COLUMN = layout.nameColumn;
  const SCORE_COLUMN = layout.scoreColumn;
  const PIT_ROWS = { 1: layout.player1PitRow, 2: layout.player2PitRow };
  // The first digit of the leftmost pit's count, then one pit every 10 columns.
  const LEFTMOST_DIGIT = layout.leftmostPitColumn + 1;
  const PIT_SPACING = layout.pitSpacing;
  const STORE_ROW = layout.storeRow;
  const STORE_DIGITS = { 1: layout.player1StoreColumn + 1, 2: layout.player2StoreColumn + 1 };
  // The arrow's head is on the row next to the mover's pits.
  const ARROW_HEAD_ROWS = { 1: layout.arrowAreaTopRow, 2: layout.arrowAreaBottomRow };
  const ARROW_FIRST_COLUMN = layout.arrowAreaColumn;
  const ARROW_LAST_COLUMN = layout.arrowAreaLastColumn;
  const RESULT_ROW = layout.resultRow;
  const RESULT_COLUMN = layout.resultColumn;
  const GOODBYE = 'Bye Bye....';
  const PROMPT_END = 'Enter name...?';
  const REDO = 'Redo from start';
  const BREAK = '*Break*';
  const BREAK_PROMPT = 'Hit any key to return to system';

  function padded(rows) {
    const screen = [];
    for (let index = 0; index < 25; index++) screen.push(String(rows[index] ?? '').padEnd(COLUMNS).slice(0, COLUMNS));
    return screen;
  }

  // Columns first to last of a row, both from 1 and included.
  function cells(screen, row, first, last = COLUMNS) {
    return screen[row - 1].slice(first - 1, last);
  }

  // A line of the screen as a sentence of its own.
  function asSentence(text) {
    return /[.!?]$/.test(text) ? text : `${text}.`;
  }

  // The count whose first digit stands at that column, or null.
  function countAt(screen, row, column) {
    const found = cells(screen, row, column - 1, column + 2).match(/^ (\d{1,2})( |$)/);
    return found ? Number(found[1]) : null;
  }

  function goodbye(screen) {
    if (cells(screen, TITLE_ROW, 1).trim() !== GOODBYE) return null;
    return screen.map((row) => row.trim()).filter((text) => text !== '').map(asSentence).join(' ');
  }

  function breakScreen(screen) {
    const row = screen.findIndex((text) => text.trim() === BREAK_PROMPT);
    if (row < 1 || !screen[row - 1].includes(BREAK)) return null;
    return `Stopped with ${BREAK}. ${BREAK_PROMPT}.`;
  }

  // The last prompt on the screen is the one being answered; what follows it,
  // over as many rows as it fills, is what has been typed so far.
  function namePrompt(screen) {
    let row = -1;
    screen.forEach((text, index) => {
      if (text.includes(`${PROMPT_END} `) || text.trimEnd().endsWith(PROMPT_END)) row = index;
    });
    if (row < 0) return null;
    const end = screen[row].indexOf(PROMPT_END) + PROMPT_END.length;
    const prompt = screen[row].slice(0, end).trim();
    const typed = [screen[row].slice(end + 1), ...screen.slice(row + 1)].join('').trim();
    const redo = row > 0 && screen[row - 1].trim() === REDO ? `${REDO}. ` : '';
    const answer = typed === '' ? 'Type a name and press Enter.' : `Typed so far: ${typed}.`;
    return `${redo}${prompt} ${answer}`;
  }

  // A name as the board shows it: on its row from column 3 up to the score,
  // or, for a name too long for that, from the row below.
  function nameOf(screen, player) {
    const row = NAME_ROWS[player];
    const name = cells(screen, row, NAME_COLUMN, SCORE_COLUMN - 1).trim();
    return name || cells(screen, row + 1, 1).trim();
  }

  function scoreOf(screen, player) {
    const row = NAME_ROWS[player];
    const found = cells(screen, row, SCORE_COLUMN).match(/^Score +(\d+)/);
    if (found) return Number(found[1]);
    // A score too wide for its row goes on at the start of the next.
    const next = cells(screen, row, SCORE_COLUMN).startsWith('Score') && cells(screen, row + 1, 1).match(/^ (\d+)/);
    return next ? Number(next[1]) : null;
  }

  function pitColumn(fromLeft) {
    return LEFTMOST_DIGIT + PIT_SPACING * (fromLeft - 1);
  }

  // The arrow's column on the row of its head, or null where it is not.
  function arrowAt(screen, player) {
    const area = cells(screen, ARROW_HEAD_ROWS[player], ARROW_FIRST_COLUMN, ARROW_LAST_COLUMN);
    const found = area.search(/\S/);
    return found < 0 ? null : ARROW_FIRST_COLUMN + found;
  }

  function readBoard(screen) {
    if (!TITLES.includes(cells(screen, TITLE_ROW, 1).trim())) return null;
    const board = {};
    for (const player of [1, 2]) {
      const pits = [1, 2, 3, 4, 5, 6].map((fromLeft) => countAt(screen, PIT_ROWS[player], pitColumn(fromLeft)));
      const store = countAt(screen, STORE_ROW, STORE_DIGITS[player]);
      const score = scoreOf(screen, player);
      if (pits.includes(null) || store === null || score === null) return null;
      board[player] = { name: nameOf(screen, player), pits, store, score };
    }
    const arrows = [1, 2].filter((player) => arrowAt(screen, player) !== null);
    if (arrows.length === 1) {
      const mover = arrows[0];
      const fromLeft = (arrowAt(screen, mover) - LEFTMOST_DIGIT) / PIT_SPACING + 1;
      if (Number.isInteger(fromLeft) && fromLeft >= 1 && fromLeft <= 6) board.move = { mover, fromLeft };
    }
    board.result = cells(screen, RESULT_ROW, RESULT_COLUMN).trim();
    return board;
  }

  function seeds(count) {
    return count === 1 ? '1 seed' : `${count} seeds`;
  }

  function describeBoard(board) {
    const [top, bottom] = [board[1], board[2]];
    const tally = `Rounds won: ${top.name} ${top.score}, ${bottom.name} ${bottom.score}.`;
    if (board.result !== '') {
      return `Round over: ${board.result} Stores: ${top.name} ${top.store}, ${bottom.name} ${bottom.store}. ` +
        `${tally} Press any key for the next round.`;
    }
    const row = (player, where, side) =>
      `${player.name}, ${where} row: store ${player.store} on the ${side}; pits from left to right ${player.pits.join(', ')}.`;
    const parts = [row(top, 'top', 'left'), row(bottom, 'bottom', 'right')];
    if (board.move) {
      const mover = board[board.move.mover];
      const count = mover.pits[board.move.fromLeft - 1];
      parts.push(`${mover.name} to move: pit ${board.move.fromLeft} from the left selected, ${seeds(count)}.`);
    }
    parts.push(tally);
    return parts.join(' ');
  }

  // The sentence for a screen of 25 rows of text, or null.
  function describeScreen(rows) {
    const screen = padded(rows);
    const found = goodbye(screen) ?? breakScreen(screen);
    if (found) return found;
    const board = readBoard(screen);
    if (board) return describeBoard(board);
    return namePrompt(screen);
  }

  exports.describeScreen = describeScreen;
})(typeof module === 'object' ? module.exports : (window.sowpitsReader = {}),
  typeof module === 'object' ? require('./layout') : window.SowpitsLayout);
