// SPDX-License-Identifier: MIT
// What the game's screen shows, in words, for a screen reader. Given the 25
// rows of the terminal as text: describeScreen says the whole screen (the
// name prompts, the board, the result of a round, Break and the goodbye
// screen), or null for any other (the wipe between rounds, a half-drawn
// one); a narrator, shown every screen as it comes, says what happened since
// it last spoke: the pit the arrow moved to, a move, a capture, an extra
// turn, the coach's words in a coached game, the round's end, a new round. The board's cells are the game's own
// (layout.js), so everything is read from where the game draws it.
// Loaded by the page after layout.js, and by the tests through require().
'use strict';

(function define(exports, layout) {
  const {
    columns: COLUMNS, rows: ROWS, titleRow: TITLE_ROW, nameColumn: NAME_COLUMN, scoreColumn: SCORE_COLUMN,
    resultRow: RESULT_ROW, resultColumn: RESULT_COLUMN, storeRow: STORE_ROW, pitSpacing: PIT_SPACING,
    leftmostPitColumn: LEFTMOST_PIT_COLUMN, arrowMiddleRow: ARROW_MIDDLE_ROW,
    arrowRightmostColumn: ARROW_RIGHTMOST_COLUMN,
  } = layout;
  const NAME_ROWS = { 1: layout.player1Row, 2: layout.player2Row };
  const PIT_ROWS = { 1: layout.player1PitRow, 2: layout.player2PitRow };
  const STORE_COLUMNS = { 1: layout.player1StoreColumn, 2: layout.player2StoreColumn };
  // The arrow grows from the middle row towards the mover's pits; its head
  // is two rows on.
  const ARROW_HEAD_ROWS = { 1: ARROW_MIDDLE_ROW - 2, 2: ARROW_MIDDLE_ROW + 2 };
  const PITS_PER_ROW = layout.pitsPerRow;
  const TOTAL_SEEDS = layout.totalSeeds;
  // A sowing passes the mover's twelve pits and own store, and skips the
  // other store: each lap puts one seed in each of these.
  const HOLLOWS_PER_LAP = 13;
  // Two players' title, and the one against the computer.
  const TITLES = [layout.title, layout.computerTitle];
  const GOODBYE = 'Bye Bye....';
  const PROMPT_END = 'Enter name...?';
  const REDO = 'Redo from start';
  const BREAK = '*Break*';
  const BREAK_PROMPT = 'Hit any key to return to system';
  const NEW_ROUND = 'A new round.';
  // Moves kept untold while the screen never settles; past them, the
  // board is read whole instead.
  const MOST_EVENTS = 32;

  function padded(rows) {
    const screen = [];
    for (let index = 0; index < ROWS; index++) screen.push(String(rows[index] ?? '').padEnd(COLUMNS).slice(0, COLUMNS));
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

  // The count that begins (with its blank sign) at that column, or null.
  function countAt(screen, row, column) {
    const found = cells(screen, row, column, column + 3).match(/^ (\d{1,2})( |$)/);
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

  // A name as the board shows it: on its row from its column up to the
  // score, or, for a name too long for that, from the row below.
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

  // Where the count of a pit begins; pits count from 1 at the left, in
  // either row, facing pits in the same column.
  function pitColumn(fromLeft) {
    return LEFTMOST_PIT_COLUMN + PIT_SPACING * (fromLeft - 1);
  }

  // The pit, from the left, under the arrow's head in the mover's half, or
  // null where it stands in none.
  function arrowAt(screen, player) {
    const heads = [];
    for (let fromLeft = 1; fromLeft <= PITS_PER_ROW; fromLeft++) {
      const column = ARROW_RIGHTMOST_COLUMN - PIT_SPACING * (PITS_PER_ROW - fromLeft);
      if (cells(screen, ARROW_HEAD_ROWS[player], column, column) !== ' ') heads.push(fromLeft);
    }
    return heads.length === 1 ? heads[0] : null;
  }

  // The board as it stands, or null for a screen that is no board or one
  // half drawn: counts missing, seeds still in hand while a pit is sown
  // (fewer than all), a row swept empty before the result is shown, or the
  // arrow erased to be drawn again.
  function readBoard(screen) {
    if (!TITLES.includes(cells(screen, TITLE_ROW, 1).trim())) return null;
    const board = {};
    for (const player of [1, 2]) {
      const pits = [1, 2, 3, 4, 5, 6].map((fromLeft) => countAt(screen, PIT_ROWS[player], pitColumn(fromLeft)));
      const store = countAt(screen, STORE_ROW, STORE_COLUMNS[player]);
      const score = scoreOf(screen, player);
      if (pits.includes(null) || store === null || score === null) return null;
      board[player] = { name: nameOf(screen, player), pits, store, score };
    }
    const total = [1, 2].reduce((sum, player) => sum + board[player].store + board[player].pits.reduce((a, b) => a + b), 0);
    if (total !== TOTAL_SEEDS) return null;
    board.result = cells(screen, RESULT_ROW, RESULT_COLUMN).trim();
    const sweptRow = [1, 2].some((player) => board[player].pits.every((count) => count === 0));
    if (sweptRow && board.result === '') return null;
    const arrows = [1, 2].filter((player) => arrowAt(screen, player) !== null);
    if (arrows.length !== 1) return null;
    board.move = { mover: arrows[0], fromLeft: arrowAt(screen, arrows[0]) };
    // In a coached game, what the coach last said of a move; else ''.
    board.coach = cells(screen, layout.coachRow, layout.coachColumn).trim();
    return board;
  }

  function seeds(count) {
    return count === 1 ? '1 seed' : `${count} seeds`;
  }

  function selected(board) {
    return `pit ${board.move.fromLeft}, ${seeds(board[board.move.mover].pits[board.move.fromLeft - 1])}`;
  }

  function toMove(board) {
    return `${board[board.move.mover].name} to move: ${selected(board)}.`;
  }

  function roundOver(board) {
    const [top, bottom] = [board[1], board[2]];
    return `Round over: ${board.result} Stores: ${top.name} ${top.store}, ${bottom.name} ${bottom.store}. ` +
      `Rounds won: ${top.name} ${top.score}, ${bottom.name} ${bottom.score}. Press any key for the next round.`;
  }

  function describeBoard(board) {
    if (board.result !== '') return roundOver(board);
    const [top, bottom] = [board[1], board[2]];
    const parts = ['Pits counted from the left.',
      `${top.name}, top row: store ${top.store} on the left, pits ${top.pits.join(', ')}.`,
      `${bottom.name}, bottom row: store ${bottom.store} on the right, pits ${bottom.pits.join(', ')}.`,
      `Rounds won: ${top.name} ${top.score}, ${bottom.name} ${bottom.score}.`, toMove(board)];
    return parts.join(' ');
  }

  // How many of `sown` seeds from the pit `fromLeft` of `mover` fall in the
  // mover's own store: each player sows towards it, player 1 leftwards,
  // player 2 rightwards, one seed a lap.
  function seedsIntoStore(mover, fromLeft, sown) {
    const distance = mover === 1 ? fromLeft : PITS_PER_ROW + 1 - fromLeft;
    return sown < distance ? 0 : Math.floor((sown - distance) / HOLLOWS_PER_LAP) + 1;
  }

  // A move seen from `before`, as the board stood, to `after`: the mover and
  // the pit sown, which is in the column where the arrow then stands (it
  // stays there), or null where the two make no move.
  function moveBetween(before, after) {
    const { mover } = before.move;
    const { fromLeft } = after.move;
    const sown = before[mover].pits[fromLeft - 1];
    if (sown === 0 || after[mover].pits[fromLeft - 1] === sown) return null;
    return { before, after, mover, fromLeft };
  }

  // The last step of a move as it is drawn, after its last seed, before or
  // after the arrow: a capture empties the pit where that seed landed, and the facing
  // pit in the same column, into the mover's store.
  function captureStep({ after, mover }, now) {
    const emptied = [];
    for (const player of [1, 2]) {
      for (let index = 0; index < PITS_PER_ROW; index++) {
        const was = after[player].pits[index];
        if (was === now[player].pits[index]) continue;
        if (now[player].pits[index] !== 0) return false;
        emptied.push({ player, index, was });
      }
    }
    const landing = emptied.find((pit) => pit.player === mover && pit.was === 1);
    const facing = emptied.filter((pit) => pit !== landing);
    if (!landing || facing.length > 1 || facing.some((pit) => pit.index !== landing.index)) return false;
    const taken = emptied.reduce((sum, pit) => sum + pit.was, 0);
    return now[3 - mover].store === after[3 - mover].store && now[mover].store - after[mover].store === taken;
  }

  // A move in words. A capture puts the facing pit's seeds and the capturing
  // one into the store, beyond what the sowing put there; the arrow stays
  // on the mover's row for an extra turn. At a round's end the sweep of the
  // rows into the stores leaves both untold.
  function describeMove({ before, after, mover, fromLeft }) {
    const name = before[mover].name;
    const sown = before[mover].pits[fromLeft - 1];
    const parts = [`${name} sowed pit ${fromLeft}, ${seeds(sown)}.`];
    if (after.result !== '') return parts;
    const taken = after[mover].store - before[mover].store - seedsIntoStore(mover, fromLeft, sown) - 1;
    if (taken > 0) parts.push(`${name} captured ${seeds(taken)}.`);
    if (after.move.mover === mover) parts.push(`An extra turn for ${name}.`);
    return parts;
  }

  function sameCounts(first, second) {
    return [1, 2].every((player) => first[player].store === second[player].store &&
      first[player].pits.every((count, index) => count === second[player].pits[index]));
  }

  function sameNames(first, second) {
    return first[1].name === second[1].name && first[2].name === second[2].name;
  }

  function isBlank(rows) {
    return padded(rows).every((row) => row.trim() === '');
  }

  // A screen as the narrator reads it: { board } or { sentence }, or null.
  function readScreen(rows) {
    const screen = padded(rows);
    const sentence = goodbye(screen) ?? breakScreen(screen);
    if (sentence) return { sentence };
    const board = readBoard(screen);
    if (board) return { board };
    const prompt = namePrompt(screen);
    return prompt ? { sentence: prompt } : null;
  }

  // The sentence for a screen of 25 rows of text, or null.
  function describeScreen(rows) {
    const reading = readScreen(rows);
    return reading === null ? null : reading.sentence ?? describeBoard(reading.board);
  }

  // Shown every screen as it comes (see), it says what happened since it
  // last spoke (say), or null where nothing worth saying did. A screen read
  // whole (readWhole) is said again only as it changes. Its moves are told
  // once the screen has settled, from the board as it then stands: a move
  // drawn in steps (its last seed, then the capture and the arrow) is one.
  function createNarrator() {
    // The last whole board seen, and the board as last said.
    let board = null;
    let spokenBoard = null;
    // A screen other than the board, as its sentence.
    let sentence = null;
    let spokenSentence = null;
    // The coach's words as last said: said again only as they change.
    let spokenCoach = '';
    let wholeDue = false;
    let wiped = false;
    // What happened since the narrator last spoke: moves, a round's end,
    // a new round.
    let events = [];

    const lastMove = () => (events.at(-1)?.move ?? null);

    const seeBoard = (now) => {
      if (board === null || !sameNames(board, now) || (board.result !== '' && now.result === '')) {
        // A new round after the round's result: said, unless its wipe was.
        if (board !== null && board.result !== '' && now.result === '' && !wiped) events.push({ text: NEW_ROUND });
        wholeDue = true;
      } else if (board.result === '') {
        const move = lastMove();
        const counted = sameCounts(board, now);
        // A move's arrow and capture are drawn after its last seed, in
        // either order.
        if (move && (counted || captureStep(move, now))) {
          move.after = now;
        } else if (!counted) {
          const found = moveBetween(board, now);
          if (found) events.push({ move: found });
          else wholeDue = true;
        }
        if (now.result !== '') events.push({ roundOver: true });
      }
      if (events.length > MOST_EVENTS) {
        events = [];
        wholeDue = true;
      }
      board = now;
      wiped = false;
      sentence = null;
    };

    const see = (rows) => {
      const reading = readScreen(rows);
      if (reading?.board) {
        seeBoard(reading.board);
      } else if (reading) {
        ({ sentence } = reading);
        board = null;
        spokenBoard = null;
        spokenCoach = '';
      } else if (board !== null && board.result !== '' && !wiped && !isBlank(rows)) {
        // The wipe's letters, never read.
        events.push({ text: NEW_ROUND });
        wiped = true;
      }
    };

    const say = () => {
      const parts = [];
      let moved = false;
      for (const event of events) {
        if (event.move) {
          parts.push(...describeMove(event.move));
          moved = true;
        } else if (event.roundOver) {
          if (board?.result) parts.push(roundOver(board));
        } else {
          parts.push(event.text);
        }
      }
      events = [];
      if (board !== null && board.coach !== spokenCoach) {
        if (board.coach !== '') parts.push(asSentence(board.coach));
        spokenCoach = board.coach;
      }
      if (board !== null) {
        const playing = board.result === '';
        const arrowMoved = spokenBoard !== null && playing && (spokenBoard.move.fromLeft !== board.move.fromLeft ||
          spokenBoard.move.mover !== board.move.mover);
        if (wholeDue) parts.push(describeBoard(board));
        else if (playing && (moved || (arrowMoved && spokenBoard.move.mover !== board.move.mover))) parts.push(toMove(board));
        else if (arrowMoved) parts.push(`P${selected(board).slice(1)}.`);
        wholeDue = false;
        spokenBoard = board;
      } else if (sentence !== null && sentence !== spokenSentence) {
        parts.push(sentence);
        spokenSentence = sentence;
      }
      return parts.length > 0 ? parts.join(' ') : null;
    };

    // The whole screen, which later sentences go on from.
    const readWhole = (rows) => {
      see(rows);
      events = [];
      wholeDue = false;
      spokenBoard = board;
      spokenSentence = sentence;
      spokenCoach = board?.coach ?? '';
      return describeScreen(rows);
    };

    return { see, say, readWhole };
  }

  exports.describeScreen = describeScreen;
  exports.createNarrator = createNarrator;
})(typeof module === 'object' ? module.exports : (window.sowpitsReader = {}),
  typeof module === 'object' ? require('./layout') : window.SowpitsLayout);
