// SPDX-License-Identifier: MIT
// Playing by pointing, and the board drawn large where the text screen is
// too small to read. Both read the board from the terminal's cells, where
// layout.js says the game draws it, and play a pit as a player would: the
// keys that step the arrow there ("4" left, "6" right), each sent once the
// screen shows the step before, then "5". The game is not told of either.
//
// Rows and columns count from 1, as the game's own; a pit is counted from
// the left of its row, 1 to 6, on both rows.
// Loaded by the page, and by the tests through require().
'use strict';

(function define(exports, layout) {
  // Below this font size the text screen's counts are too small to read
  // with ease, and its pits too small to tap: the board is drawn large.
  const COMFORTABLE_FONT_SIZE = 12;
  // How long one step of the arrow may take to show before pointing gives up.
  const STEP_MS = 3000;
  // A screen that is no board this long is no passing redraw: the text
  // screen is shown again (the name prompts, the wipe, the goodbye).
  const NOT_BOARD_MS = 300;
  const LEFT = '4';
  const RIGHT = '6';
  const SOW = '5';
  const PLAYERS = [1, 2];
  const PIT_ROWS = { 1: layout.player1PitRow, 2: layout.player2PitRow };
  const NAME_ROWS = { 1: layout.player1Row, 2: layout.player2Row };
  const STORE_COLUMNS = { 1: layout.player1StoreColumn, 2: layout.player2StoreColumn };
  // The arrow's head is on the edge of its area nearer the mover's pits.
  const HEAD_ROWS = { 1: layout.arrowAreaTopRow, 2: layout.arrowAreaBottomRow };
  const FROM_LEFT = Array.from({ length: layout.pitsPerRow }, (_, index) => index + 1);
  // A pit takes the cells of its row up to halfway to the next.
  const PIT_REACH = Math.floor((layout.pitSpacing - 1) / 2);

  // Columns first to last of a row, both from 1 and included.
  function cells(screen, row, first, last = layout.columns) {
    return (screen[row - 1] ?? '').padEnd(layout.columns).slice(first - 1, last);
  }

  // Where the count of a pit begins (its sign's blank), and its first digit.
  function pitColumn(fromLeft) {
    return layout.leftmostPitColumn + layout.pitSpacing * (fromLeft - 1);
  }

  // The count that begins at that column, or null.
  function countAt(screen, row, column) {
    const found = cells(screen, row, column, column + 3).match(/^ (\d{1,2})( |$)/);
    return found ? Number(found[1]) : null;
  }

  // A name on its row up to the score, or, too long for that, from the next.
  function nameOf(screen, player) {
    const row = NAME_ROWS[player];
    return cells(screen, row, layout.nameColumn, layout.scoreColumn - 1).trim() || cells(screen, row + 1, 1).trim();
  }

  // The rounds won; a score too wide for its row goes on at the next.
  function scoreOf(screen, player) {
    const row = NAME_ROWS[player];
    const line = cells(screen, row, layout.scoreColumn);
    if (!line.startsWith(layout.scoreLabel.trim())) return null;
    const found = `${line}${cells(screen, row + 1, 1)}`.slice(layout.scoreLabel.length).match(/^ +(\d+)/);
    return found ? Number(found[1]) : null;
  }

  // The pit the arrow selects, counted from the left, or null with no arrow.
  function arrowOf(screen, player) {
    const area = cells(screen, HEAD_ROWS[player], layout.arrowAreaColumn, layout.arrowAreaLastColumn);
    const found = area.search(/\S/);
    if (found < 0) return null;
    const fromLeft = FROM_LEFT.find((pit) => pitColumn(pit) + 1 === layout.arrowAreaColumn + found);
    return fromLeft ?? null;
  }

  // The board that the 25 rows of text show, or null where they show none:
  // { computer, players: { 1, 2 } with name, score, store and pits from the
  // left, mover and selected (null without one arrow), result, atRest,
  // coach (its words, or '') and hint (whether its key is offered) }.
  // A board is at rest when no seeds are in hand: all of them are counted.
  function readBoard(rows) {
    const title = cells(rows, layout.titleRow, 1).trim();
    if (title !== layout.title && title !== layout.computerTitle) return null;
    const players = {};
    for (const player of PLAYERS) {
      const pits = FROM_LEFT.map((fromLeft) => countAt(rows, PIT_ROWS[player], pitColumn(fromLeft)));
      const store = countAt(rows, layout.storeRow, STORE_COLUMNS[player]);
      const score = scoreOf(rows, player);
      if (pits.includes(null) || store === null || score === null) return null;
      players[player] = { name: nameOf(rows, player), score, store, pits };
    }
    const arrows = PLAYERS.map((player) => arrowOf(rows, player));
    const movers = PLAYERS.filter((player) => arrows[player - 1] !== null);
    const mover = movers.length === 1 ? movers[0] : null;
    const seeds = PLAYERS.reduce((sum, player) => sum + players[player].store +
      players[player].pits.reduce((total, count) => total + count, 0), 0);
    return {
      computer: title === layout.computerTitle,
      players,
      mover,
      selected: mover === null ? null : arrows[mover - 1],
      result: cells(rows, layout.resultRow, layout.resultColumn).trim(),
      atRest: seeds === layout.totalSeeds,
      coach: cells(rows, layout.coachRow, layout.coachColumn).trim(),
      hint: cells(rows, layout.coachKeyRow, layout.coachColumn).trim() === layout.coachKeyLine,
    };
  }

  // Whether a player at this screen may move now: the mover, with no seeds
  // in hand, no result, and no computer to move.
  function mayMove(board, player) {
    return board !== null && board.atRest && board.result === '' && board.mover === player &&
      !(board.computer && player === layout.computerPlayer);
  }

  // Whether a player at this screen may sow that pit now: the mover's own,
  // not empty.
  function mayPlay(board, player, fromLeft) {
    return mayMove(board, player) && board.players[player].pits[fromLeft - 1] > 0;
  }

  // The pit at a cell of the text screen, or null.
  function pitAt(row, column) {
    const player = PLAYERS.find((candidate) => PIT_ROWS[candidate] === row);
    if (player === undefined) return null;
    const fromLeft = FROM_LEFT.find((pit) => Math.abs(column - (pitColumn(pit) + 1)) <= PIT_REACH);
    return fromLeft === undefined ? null : { player, fromLeft };
  }

  function seeds(count) {
    return count === 1 ? '1 seed' : `${count} seeds`;
  }

  // The board's page elements, made once: per player a name, a score, a
  // store and a row of six pit buttons, with a row for the arrow between;
  // below, whose move it is, and the coach's words and hint button.
  function makeBoardElements(section, pressed, hinted) {
    const make = (tag, className, parent, text = '') => {
      const made = document.createElement(tag);
      if (className) made.className = className;
      made.textContent = text;
      parent.append(made);
      return made;
    };
    const parts = { players: { 1: {}, 2: {} } };
    const line = (player) => {
      const row = make('p', `player player-${player}`, section);
      Object.assign(parts.players[player], { name: make('span', 'name', row), score: make('span', 'score', row) });
    };
    line(1);
    const hollows = make('div', 'hollows', section);
    for (const player of PLAYERS) {
      const store = make('p', `store store-${player}`, hollows);
      parts.players[player].storeLabel = make('span', 'unseen', store);
      parts.players[player].store = make('span', 'count', store);
      const pits = make('div', `pits pits-${player}`, hollows);
      pits.setAttribute('role', 'group');
      parts.players[player].pitsGroup = pits;
      parts.players[player].pits = FROM_LEFT.map((fromLeft) => {
        const button = make('button', 'pit', pits);
        button.type = 'button';
        button.addEventListener('click', () => pressed(player, fromLeft));
        return button;
      });
    }
    parts.arrows = make('div', 'arrows', hollows);
    parts.arrows.setAttribute('aria-hidden', 'true');
    parts.arrowCells = FROM_LEFT.map(() => make('span', 'arrow', parts.arrows));
    line(2);
    parts.status = make('p', 'status', section);
    parts.coach = make('p', 'coach', section);
    parts.hint = make('button', 'hint', section, 'Hint');
    parts.hint.type = 'button';
    parts.hint.addEventListener('click', hinted);
    return parts;
  }

  // Shows `board` in the page's elements; `playable(player, fromLeft)` and
  // `hintable()` say what may be pressed.
  function drawBoard(parts, board, playable, hintable) {
    for (const player of PLAYERS) {
      const { name, score, store, pits } = board.players[player];
      const shown = parts.players[player];
      shown.name.textContent = name;
      shown.score.textContent = `${layout.scoreLabel}${score}`;
      shown.storeLabel.textContent = `${name}'s store: `;
      shown.store.textContent = String(store);
      shown.pitsGroup.setAttribute('aria-label', `${name}'s pits`);
      shown.pitsGroup.classList.toggle('moving', board.mover === player);
      shown.pits.forEach((button, index) => {
        const fromLeft = index + 1;
        button.textContent = String(pits[index]);
        button.setAttribute('aria-label', `pit ${fromLeft}, ${seeds(pits[index])}`);
        const can = playable(player, fromLeft);
        button.setAttribute('aria-disabled', String(!can));
        button.classList.toggle('selected', board.mover === player && board.selected === fromLeft);
      });
    }
    parts.arrowCells.forEach((cell, index) => {
      cell.textContent = board.selected === index + 1 ? (board.mover === 1 ? '\u2191' : '\u2193') : '';
    });
    parts.status.textContent = board.result !== '' ? board.result :
      board.mover === null ? '' : `${board.players[board.mover].name} to move`;
    parts.coach.textContent = board.coach;
    parts.coach.hidden = board.coach === '';
    parts.hint.hidden = !board.hint;
    parts.hint.setAttribute('aria-disabled', String(!hintable()));
  }

  // Ties pointing and the large board to the terminal in `frame`. `section`
  // holds the large board, `toggle` the button that shows the text screen
  // instead, `screen` the text screen's box. Keys go nowhere until
  // playWith(type, allowed) says where, and only while allowed().
  function attach(terminal, { frame, screen, section, toggle }) {
    let type = null;
    let allowed = () => false;
    let pointing = false;
    let mouse = null;
    let board = null;
    let notBoardTimer = null;
    let waiters = [];
    let large = false;

    const rows = () => {
      const buffer = terminal.buffer.active;
      return Array.from({ length: layout.rows }, (_, y) => buffer.getLine(buffer.viewportY + y)?.translateToString(true) ?? '');
    };
    const playable = (player, fromLeft) => type !== null && allowed() && !pointing && mayPlay(board, player, fromLeft);

    // Steps the arrow to the pit and sows it, each key once the screen
    // shows the one before has acted; gives up as soon as the pit may no
    // longer be played, or the screen does not follow. Done once the sowing
    // shows, so that a second click, as of a double click, cannot sow again
    // for whoever moves next.
    async function play(player, fromLeft) {
      if (!playable(player, fromLeft)) return;
      pointing = true;
      const counts = JSON.stringify(board.players);
      try {
        for (;;) {
          if (!allowed() || !mayPlay(board, player, fromLeft) || JSON.stringify(board.players) !== counts) return;
          const from = board.selected;
          if (from === fromLeft) {
            type(SOW);
            await until(() => JSON.stringify(board.players) !== counts);
            return;
          }
          type(fromLeft < from ? LEFT : RIGHT);
          const stepped = await until(() => board?.mover === player && board.selected !== null && board.selected !== from);
          if (!stepped) return;
        }
      } finally {
        pointing = false;
        refresh();
      }
    }

    // Resolves true once `holds()` does after a change of the screen, false
    // after STEP_MS.
    function until(holds) {
      return new Promise((resolve) => {
        const waiter = { holds, resolve };
        waiter.timer = setTimeout(() => {
          waiters = waiters.filter((other) => other !== waiter);
          resolve(false);
        }, STEP_MS);
        waiters.push(waiter);
      });
    }

    // The coach's hint, for the player to move, as its key would ask.
    const hintable = () => type !== null && allowed() && !pointing && board?.hint === true && mayMove(board, board.mover);
    const hint = () => {
      if (hintable()) type(layout.coachHintKey);
    };
    const parts = makeBoardElements(section, (player, fromLeft) => play(player, fromLeft), hint);

    const cellOf = (event) => {
      const box = frame.querySelector('.xterm-screen')?.getBoundingClientRect();
      if (!box || box.width === 0) return null;
      return {
        row: Math.floor((event.clientY - box.top) / (box.height / terminal.rows)) + 1,
        column: Math.floor((event.clientX - box.left) / (box.width / terminal.cols)) + 1,
      };
    };
    const pitUnder = (event) => {
      const cell = event && cellOf(event);
      return cell ? pitAt(cell.row, cell.column) : null;
    };
    const showPointer = () => {
      const pit = pitUnder(mouse);
      terminal.element?.classList.toggle('xterm-cursor-pointer', pit !== null && playable(pit.player, pit.fromLeft));
    };

    // The large board in place of the text screen, or the text screen.
    const showView = () => {
      const boardShown = large && board !== null && toggle.getAttribute('aria-pressed') !== 'true';
      section.hidden = !boardShown;
      screen.classList.toggle('away', boardShown);
      toggle.hidden = !(large && (board !== null || notBoardTimer !== null));
    };

    function refresh() {
      const read = readBoard(rows());
      if (read !== null) {
        clearTimeout(notBoardTimer);
        notBoardTimer = null;
        board = read;
        drawBoard(parts, board, playable, hintable);
      } else if (board !== null && notBoardTimer === null) {
        // Kept a moment: a board being drawn again is none for a while.
        notBoardTimer = setTimeout(() => {
          notBoardTimer = null;
          if (readBoard(rows()) === null) board = null;
          showView();
        }, NOT_BOARD_MS);
      }
      showView();
      showPointer();
      for (const waiter of waiters.filter((candidate) => candidate.holds())) {
        clearTimeout(waiter.timer);
        waiters = waiters.filter((other) => other !== waiter);
        waiter.resolve(true);
      }
    }

    terminal.onWriteParsed(refresh);
    frame.addEventListener('mousemove', (event) => {
      mouse = event;
      showPointer();
    });
    frame.addEventListener('mouseleave', () => {
      mouse = null;
      showPointer();
    });
    // A click or a tap on a pit that may be played plays it, and is the
    // page's alone (preventDefault): it does not bring up the keyboard.
    frame.addEventListener('click', (event) => {
      // The end of a drag that selected text is no click on a pit.
      const pit = terminal.hasSelection() ? null : pitUnder(event);
      if (pit === null || !playable(pit.player, pit.fromLeft)) return;
      event.preventDefault();
      play(pit.player, pit.fromLeft);
    });
    toggle.addEventListener('click', () => {
      toggle.setAttribute('aria-pressed', String(toggle.getAttribute('aria-pressed') !== 'true'));
      showView();
    });

    return {
      // `type(keys)` sends keys to the game; allowed() says whether this
      // page may play now (not a watcher's, not a game that has ended).
      playWith(sender, mayNow) {
        type = sender;
        allowed = mayNow;
        refresh();
      },
      // Told of the font size the text screen has been fitted to.
      fitted(fontSize) {
        large = fontSize < COMFORTABLE_FONT_SIZE;
        showView();
      },
      refresh,
    };
  }

  exports.readBoard = readBoard;
  exports.mayPlay = mayPlay;
  exports.pitAt = pitAt;
  exports.attach = attach;
})(typeof module === 'object' ? module.exports : (window.sowpitsBoard = {}),
  typeof module === 'object' ? require('./layout') : window.SowpitsLayout);
