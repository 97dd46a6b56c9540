// SPDX-License-Identifier: MIT
// The screen reader's sentences: screens of 25 rows, as the page's terminal
// holds them, and what the live region says for each.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { describeScreen } = require('../page/reader');

// The start of a round in which player 1 moves first, both names left at
// their defaults, as the game draws it.
const START_SCREEN = [
  ' ',
  '                               2-Player Sowpits',
  '                               ~~~~~~~~~~~~~~~~',
  '',
  '',
  '',
  '',
  '  Player 1                                                           Score  0',
  '',
  '               4         4         4         4         4         4',
  '                                             \u2191',
  '                                             \u2551',
  '     0                                       \u2551                             0',
  '',
  '',
  '               4         4         4         4         4         4',
  '',
  '  Player 2                                                           Score  0',
  '', '', '', '', '', '', '',
];

// A screen of 25 blank rows with texts written at [row, column] (from 1), as
// the game's console writes them: a text that reaches column 80 goes on at
// the start of the next row.
function screenWith(writes) {
  const cells = Array.from({ length: 25 }, () => new Array(80).fill(' '));
  for (const [row, column, text] of writes) {
    let [y, x] = [row - 1, column - 1];
    for (const char of text) {
      if (x === 80) [y, x] = [y + 1, 0];
      cells[y][x] = char;
      x += 1;
    }
  }
  return cells.map((row) => row.join('').trimEnd());
}

// The board screen for a board given as its 14 counts in index order: pits
// 0 to 5 of player 1 (drawn right to left on row 10), store 6 (row 13, column
// 5), pits 7 to 12 of player 2 (left to right on row 16), store 13 (row 13,
// column 75). The arrow's head for `mover` in column 66 - 10 x `cursor`.
function boardScreen({ names = ['Ann', 'Bob'], board, scores = [0, 0], mover, cursor = 2, result, resultColumn = 30,
  title = '2-Player Sowpits' }) {
  const number = (value) => ` ${value} `;
  const writes = [
    [1, 1, ' '], [2, 1, `${' '.repeat(31)}${title}`], [3, 1, `${' '.repeat(31)}${'~'.repeat(16)}`],
  ];
  board.forEach((count, index) => {
    if (index < 6) writes.push([10, 65 - 10 * index, number(count)]);
    else if (index === 6) writes.push([13, 5, number(count)]);
    else if (index < 13) writes.push([16, 15 + 10 * (index - 7), number(count)]);
    else writes.push([13, 75, number(count)]);
  });
  if (mover) {
    const column = 66 - 10 * cursor;
    writes.push([13, column, '\u2551'], [mover === 1 ? 12 : 14, column, '\u2551'],
      [mover === 1 ? 11 : 15, column, mover === 1 ? '\u2191' : '\u2193']);
  }
  // A name longer than 78 characters begins on the row below its own.
  const name = (row, text) => (text.length > 78 ? [row + 1, 1, text] : [row, 3, text]);
  writes.push(name(18, names[1]), name(8, names[0]));
  const score = (row, value) => (String(value).length > 3 ? [[row, 70, 'Score '], [row + 1, 1, number(value)]] :
    [[row, 70, `Score ${number(value)}`]]);
  writes.push(...score(8, scores[0]), ...score(18, scores[1]));
  if (result) writes.push([17, resultColumn, result]);
  return screenWith(writes);
}

const START = [4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0];

const PROMPT_1 = ' Player 1 Enter name...? ';
const PROMPT_2 = ' Player 2 Enter name...? ';
const TITLE = [[1, 1, ' '], [2, 32, '2-Player Sowpits'], [3, 32, '~~~~~~~~~~~~~~~~']];

const CASES = [
  {
    what: 'the start of a round, as the game draws it',
    screen: START_SCREEN,
    says: 'Player 1, top row: store 0 on the left; pits from left to right 4, 4, 4, 4, 4, 4. ' +
      'Player 2, bottom row: store 0 on the right; pits from left to right 4, 4, 4, 4, 4, 4. ' +
      'Player 1 to move: pit 4 from the left selected, 4 seeds. Rounds won: Player 1 0, Player 2 0.',
  },
  {
    what: 'player 1\'s row read left to right, from pit 5 to pit 0; player 2 at the rightmost pit',
    screen: boardScreen({ board: [4, 4, 4, 0, 5, 0, 13, 0, 4, 4, 4, 2, 1, 0], mover: 2, cursor: 0 }),
    says: 'Ann, top row: store 13 on the left; pits from left to right 0, 5, 0, 4, 4, 4. ' +
      'Bob, bottom row: store 0 on the right; pits from left to right 0, 4, 4, 4, 2, 1. ' +
      'Bob to move: pit 6 from the left selected, 1 seed. Rounds won: Ann 0, Bob 0.',
  },
  {
    what: 'the game against the computer, whose title says so',
    screen: boardScreen({ names: ['Ann', 'Computer'], board: START, mover: 2, title: '1-Player Sowpits' }),
    says: 'Ann, top row: store 0 on the left; pits from left to right 4, 4, 4, 4, 4, 4. ' +
      'Computer, bottom row: store 0 on the right; pits from left to right 4, 4, 4, 4, 4, 4. ' +
      'Computer to move: pit 4 from the left selected, 4 seeds. Rounds won: Ann 0, Computer 0.',
  },
  {
    what: 'counts of two digits, the leftmost pit selected, scores of two and three digits',
    screen: boardScreen({ board: [0, 1, 2, 3, 0, 12, 10, 0, 0, 0, 0, 0, 1, 19], mover: 1, cursor: 5, scores: [12, 345] }),
    says: 'Ann, top row: store 10 on the left; pits from left to right 12, 0, 3, 2, 1, 0. ' +
      'Bob, bottom row: store 19 on the right; pits from left to right 0, 0, 0, 0, 0, 1. ' +
      'Ann to move: pit 1 from the left selected, 12 seeds. Rounds won: Ann 12, Bob 345.',
  },
  {
    what: 'a score too wide for its row, on the row below',
    screen: boardScreen({ board: START, mover: 2, scores: [1000, 7] }),
    says: 'Ann, top row: store 0 on the left; pits from left to right 4, 4, 4, 4, 4, 4. ' +
      'Bob, bottom row: store 0 on the right; pits from left to right 4, 4, 4, 4, 4, 4. ' +
      'Bob to move: pit 4 from the left selected, 4 seeds. Rounds won: Ann 1000, Bob 7.',
  },
  {
    what: 'a name as long as its row allows, and one that begins on the row below',
    screen: boardScreen({ names: ['N'.repeat(67), `${'long'.repeat(20)}name`], board: START, mover: 1 }),
    says: `${'N'.repeat(67)}, top row: store 0 on the left; pits from left to right 4, 4, 4, 4, 4, 4. ` +
      `${'long'.repeat(20)}, bottom row: store 0 on the right; pits from left to right 4, 4, 4, 4, 4, 4. ` +
      `${'N'.repeat(67)} to move: pit 4 from the left selected, 4 seeds. Rounds won: ${'N'.repeat(67)} 0, ` +
      `${'long'.repeat(20)} 0.`,
  },
  {
    what: 'a round won: the result, both stores and the tally, the arrow left aside',
    screen: boardScreen({ board: [0, 0, 0, 0, 0, 0, 21, 0, 0, 0, 0, 0, 0, 27], mover: 1, scores: [0, 1],
      result: 'Bob wins...' }),
    says: 'Round over: Bob wins... Stores: Ann 21, Bob 27. Rounds won: Ann 0, Bob 1. Press any key for the next round.',
  },
  {
    what: 'a round drawn',
    screen: boardScreen({ board: [0, 0, 0, 0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 24], mover: 2, scores: [3, 2],
      result: 'It\'s a Draw...' }),
    says: 'Round over: It\'s a Draw... Stores: Ann 24, Bob 24. Rounds won: Ann 3, Bob 2. ' +
      'Press any key for the next round.',
  },
  {
    what: 'the first name prompt, nothing typed',
    screen: screenWith([...TITLE, [5, 1, PROMPT_1]]),
    says: 'Player 1 Enter name...? Type a name and press Enter.',
  },
  {
    what: 'the second prompt under the first name, two letters typed',
    screen: screenWith([...TITLE, [5, 1, `${PROMPT_1}Ann`], [6, 1, `${PROMPT_2}Bo`]]),
    says: 'Player 2 Enter name...? Typed so far: Bo.',
  },
  {
    what: 'a name that runs over three rows',
    screen: screenWith([...TITLE, [5, 1, `${PROMPT_1}${'abcdefghij'.repeat(20)}`]]),
    says: `Player 1 Enter name...? Typed so far: ${'abcdefghij'.repeat(20)}.`,
  },
  {
    what: 'a name refused: the prompt again under "Redo from start"',
    screen: screenWith([...TITLE, [5, 1, `${PROMPT_1}a,b`], [6, 1, 'Redo from start'], [7, 1, PROMPT_1]]),
    says: 'Redo from start. Player 1 Enter name...? Type a name and press Enter.',
  },
  {
    what: 'Ctrl+C at a prompt',
    screen: screenWith([...TITLE, [5, 1, `${PROMPT_1}Ann*Break*`], [6, 1, 'Hit any key to return to system']]),
    says: 'Stopped with *Break*. Hit any key to return to system.',
  },
  {
    what: 'the goodbye screen, before and after its last line',
    screen: screenWith([[1, 1, ' '], [2, 1, 'Bye Bye....'], [3, 1, ' '], [4, 1, 'Sowpits, a sowing game'],
      [5, 1, 'Programming: the team'], [6, 1, 'Rules and screens: the team']]),
    says: 'Bye Bye.... Sowpits, a sowing game. Programming: the team. Rules and screens: the team.',
  },
  {
    what: 'the goodbye screen with its signature',
    screen: screenWith([[2, 1, 'Bye Bye....'], [4, 1, 'Credits'], [8, 1, 'Thanks for playing!']]),
    says: 'Bye Bye.... Credits. Thanks for playing!',
  },
  {
    what: 'the wipe between rounds: letters everywhere',
    screen: Array.from({ length: 25 }, (_, row) => 'QxZ{abKLm]'.repeat(8).slice(row % 7)),
    says: null,
  },
  {
    what: 'a blank screen',
    screen: [],
    says: null,
  },
  {
    what: 'a board cut short: the counts of one row not drawn yet',
    screen: boardScreen({ board: START, mover: 1 }).map((row, index) => (index === 15 ? '' : row)),
    says: null,
  },
];

test('each screen gives its sentence', () => {
  for (const { what, screen, says } of CASES) {
    assert.equal(describeScreen(screen), says, what);
  }
});

test('the board\'s sentence follows the arrow wherever it stands, for either player', () => {
  const board = [1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12, 0];
  for (const mover of [1, 2]) {
    for (let cursor = 0; cursor <= 5; cursor++) {
      const fromLeft = 6 - cursor;
      // Player 1's pit `cursor`, or player 2's pit 12 - `cursor`: one column.
      const count = board[mover === 1 ? cursor : 12 - cursor];
      const said = describeScreen(boardScreen({ board, mover, cursor }));
      const name = mover === 1 ? 'Ann' : 'Bob';
      assert.match(said, new RegExp(`${name} to move: pit ${fromLeft} from the left selected, ${count} seeds?\\.`),
        `player ${mover} at position ${cursor}`);
    }
  }
});
