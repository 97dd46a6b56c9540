// SPDX-License-Identifier: MIT
// The screen reader's sentences: screens of 25 rows, as the page's terminal
// holds them, and what the live region says for each; and what the narrator
// says of the screens that come one after another: the arrow, a move, a
// capture, an extra turn, a round's end, a new round.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { createNarrator, describeScreen } = require('../page/reader');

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
  title = '2-Player Sowpits', coach }) {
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
  if (coach) writes.push([5, 3, coach], [6, 3, 'H: hint (the arrow moves onto a best pit)']);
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
    says: 'Pits counted from the left. Player 1, top row: store 0 on the left, pits 4, 4, 4, 4, 4, 4. ' +
      'Player 2, bottom row: store 0 on the right, pits 4, 4, 4, 4, 4, 4. Rounds won: Player 1 0, Player 2 0. ' +
      'Player 1 to move: pit 4, 4 seeds.',
  },
  {
    what: 'player 1\'s row read left to right, from pit 5 to pit 0; player 2 at the rightmost pit',
    screen: boardScreen({ board: [4, 4, 4, 0, 5, 0, 16, 0, 4, 4, 4, 2, 1, 0], mover: 2, cursor: 0 }),
    says: 'Pits counted from the left. Ann, top row: store 16 on the left, pits 0, 5, 0, 4, 4, 4. ' +
      'Bob, bottom row: store 0 on the right, pits 0, 4, 4, 4, 2, 1. Rounds won: Ann 0, Bob 0. ' +
      'Bob to move: pit 6, 1 seed.',
  },
  {
    what: 'the game against the computer, whose title says so',
    screen: boardScreen({ names: ['Ann', 'Computer'], board: START, mover: 2, title: '1-Player Sowpits' }),
    says: 'Pits counted from the left. Ann, top row: store 0 on the left, pits 4, 4, 4, 4, 4, 4. ' +
      'Computer, bottom row: store 0 on the right, pits 4, 4, 4, 4, 4, 4. Rounds won: Ann 0, Computer 0. ' +
      'Computer to move: pit 4, 4 seeds.',
  },
  {
    what: 'counts of two digits, the leftmost pit selected, scores of two and three digits',
    screen: boardScreen({ board: [0, 1, 2, 3, 0, 12, 10, 0, 0, 0, 0, 0, 1, 19], mover: 1, cursor: 5, scores: [12, 345] }),
    says: 'Pits counted from the left. Ann, top row: store 10 on the left, pits 12, 0, 3, 2, 1, 0. ' +
      'Bob, bottom row: store 19 on the right, pits 0, 0, 0, 0, 0, 1. Rounds won: Ann 12, Bob 345. ' +
      'Ann to move: pit 1, 12 seeds.',
  },
  {
    what: 'a score too wide for its row, on the row below',
    screen: boardScreen({ board: START, mover: 2, scores: [1000, 7] }),
    says: 'Pits counted from the left. Ann, top row: store 0 on the left, pits 4, 4, 4, 4, 4, 4. ' +
      'Bob, bottom row: store 0 on the right, pits 4, 4, 4, 4, 4, 4. Rounds won: Ann 1000, Bob 7. ' +
      'Bob to move: pit 4, 4 seeds.',
  },
  {
    what: 'a name as long as its row allows, and one that begins on the row below',
    screen: boardScreen({ names: ['N'.repeat(67), `${'long'.repeat(20)}name`], board: START, mover: 1 }),
    says: `Pits counted from the left. ${'N'.repeat(67)}, top row: store 0 on the left, pits 4, 4, 4, 4, 4, 4. ` +
      `${'long'.repeat(20)}, bottom row: store 0 on the right, pits 4, 4, 4, 4, 4, 4. ` +
      `Rounds won: ${'N'.repeat(67)} 0, ${'long'.repeat(20)} 0. ${'N'.repeat(67)} to move: pit 4, 4 seeds.`,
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
    what: 'a board while a pit is sown: seeds still in hand',
    screen: boardScreen({ board: [4, 4, 4, 4, 4, 4, 0, 4, 4, 0, 5, 5, 4, 0], mover: 2, cursor: 3 }),
    says: null,
  },
  {
    what: 'a board whose arrow is being drawn again',
    screen: boardScreen({ board: START }),
    says: null,
  },
  {
    what: 'a row swept into the stores before the result is shown',
    screen: boardScreen({ board: [0, 0, 0, 0, 0, 0, 21, 0, 0, 0, 0, 0, 0, 27], mover: 1, cursor: 5 }),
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
  const board = [1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 2, 1, 0, 0];
  for (const mover of [1, 2]) {
    for (let cursor = 0; cursor <= 5; cursor++) {
      const fromLeft = 6 - cursor;
      // Player 1's pit `cursor`, or player 2's pit 12 - `cursor`: one column.
      const count = board[mover === 1 ? cursor : 12 - cursor];
      const said = describeScreen(boardScreen({ board, mover, cursor }));
      const name = mover === 1 ? 'Ann' : 'Bob';
      assert.match(said, new RegExp(`${name} to move: pit ${fromLeft}, ${count} seeds?\\.$`),
        `player ${mover} at position ${cursor}`);
    }
  }
});

// A board of the round between Ann (player 1, top) and Bob, as boardScreen
// draws it; `mover` undefined for the arrow erased while it is redrawn.
const at = (board, mover, cursor, more = {}) => boardScreen({ board, mover, cursor, ...more });

// What a narrator says once these screens have come, after it has read the
// first whole.
function saidAfter([first, ...screens]) {
  const narrator = createNarrator();
  narrator.readWhole(first);
  for (const screen of screens) narrator.see(screen);
  return narrator.say();
}

// Boards from the worked examples of the sowing rules, in index order.
const MOVES = [
  {
    what: 'the arrow moved: the pit and its seeds alone',
    screens: [at(START, 2, 2), at(START, 2, 3)],
    says: 'Pit 3, 4 seeds.',
  },
  {
    what: 'the arrow moved and back again: nothing to say',
    screens: [at(START, 2, 2), at(START, 2, 3), at(START, 2, 2)],
    says: null,
  },
  {
    what: 'a capture, drawn in steps: the last seed, the arrow erased and redrawn for Bob, then the capture',
    screens: [
      at([4, 4, 4, 2, 4, 0, 6, 6, 4, 4, 4, 2, 4, 0], 1, 3),
      at([4, 4, 4, 0, 5, 1, 6, 6, 4, 4, 4, 2, 4, 0], 1, 3),
      at([4, 4, 4, 0, 5, 1, 6, 6, 4, 4, 4, 2, 4, 0]),
      at([4, 4, 4, 0, 5, 1, 6, 6, 4, 4, 4, 2, 4, 0], 2, 3),
      at([4, 4, 4, 0, 5, 0, 13, 0, 4, 4, 4, 2, 4, 0], 2, 3),
    ],
    says: 'Ann sowed pit 3, 2 seeds. Ann captured 6 seeds. Bob to move: pit 3, 4 seeds.',
  },
  {
    what: 'a capture drawn a step at a time, as against the computer: the last seed, the capture, then the arrow',
    screens: [
      at([4, 4, 4, 2, 4, 0, 6, 6, 4, 4, 4, 2, 4, 0], 1, 3),
      at([4, 4, 4, 0, 5, 1, 6, 6, 4, 4, 4, 2, 4, 0], 1, 3),
      at([4, 4, 4, 0, 5, 0, 13, 0, 4, 4, 4, 2, 4, 0], 1, 3),
      at([4, 4, 4, 0, 5, 0, 13, 0, 4, 4, 4, 2, 4, 0], 2, 3),
    ],
    says: 'Ann sowed pit 3, 2 seeds. Ann captured 6 seeds. Bob to move: pit 3, 4 seeds.',
  },
  {
    what: 'a capture seen only once it was whole',
    screens: [at([4, 4, 4, 2, 4, 0, 6, 6, 4, 4, 4, 2, 4, 0], 1, 3), at([4, 4, 4, 0, 5, 0, 13, 0, 4, 4, 4, 2, 4, 0], 2, 3)],
    says: 'Ann sowed pit 3, 2 seeds. Ann captured 6 seeds. Bob to move: pit 3, 4 seeds.',
  },
  {
    what: 'the last seed in an empty pit facing an empty one: only the capturing seed goes to the store',
    screens: [at([4, 4, 4, 2, 4, 0, 6, 0, 4, 4, 4, 8, 4, 0], 1, 3), at([4, 4, 4, 0, 5, 0, 7, 0, 4, 4, 4, 8, 4, 0], 2, 3)],
    says: 'Ann sowed pit 3, 2 seeds. Bob to move: pit 3, 4 seeds.',
  },
  {
    what: 'thirteen seeds round the board, one into the store on the way, and a capture of the pit sown into',
    screens: [at([13, 3, 2, 2, 2, 2, 4, 4, 4, 4, 4, 2, 2, 0], 1, 0), at([0, 4, 3, 3, 3, 3, 9, 5, 5, 5, 5, 3, 0, 0], 2, 0)],
    says: 'Ann sowed pit 6, 13 seeds. Ann captured 3 seeds. Bob to move: pit 6, 0 seeds.',
  },
  {
    what: 'a sowing past the other store into the mover\'s row: no capture, though the store gained a seed',
    screens: [at([4, 1, 4, 4, 10, 4, 5, 4, 4, 4, 4, 0, 0, 0], 1, 4), at([5, 2, 4, 4, 0, 5, 6, 5, 5, 5, 5, 1, 1, 0], 2, 4)],
    says: 'Ann sowed pit 2, 10 seeds. Bob to move: pit 2, 5 seeds.',
  },
  {
    what: 'Bob\'s last seed in his store: an extra turn, the arrow on his row',
    screens: [at(START, 2, 3), at([4, 4, 4, 4, 4, 4, 0, 4, 4, 0, 5, 5, 5, 1], 2, 3)],
    says: 'Bob sowed pit 3, 4 seeds. An extra turn for Bob. Bob to move: pit 3, 0 seeds.',
  },
  {
    what: 'Bob\'s move and, before the screen settled, Ann\'s arrow and move',
    screens: [at(START, 2, 2), at([5, 4, 4, 4, 4, 4, 0, 4, 4, 4, 0, 5, 5, 1], 1, 2),
      at([5, 4, 4, 4, 4, 4, 0, 4, 4, 4, 0, 5, 5, 1], 1, 0),
      at([0, 5, 5, 5, 5, 5, 0, 4, 4, 4, 0, 5, 5, 1], 2, 0)],
    says: 'Bob sowed pit 4, 4 seeds. Ann sowed pit 6, 5 seeds. Bob to move: pit 6, 5 seeds.',
  },
  {
    what: 'the computer\'s arrow stepping along before it sows',
    screens: [at(START, 2, 2, { names: ['Ann', 'Computer'] }), at(START, 2, 3, { names: ['Ann', 'Computer'] }),
      at(START, 2, 4, { names: ['Ann', 'Computer'] }),
      at([4, 4, 4, 4, 4, 4, 0, 4, 0, 5, 5, 5, 5, 0], 1, 4, { names: ['Ann', 'Computer'] })],
    says: 'Computer sowed pit 2, 4 seeds. Ann to move: pit 2, 4 seeds.',
  },
  {
    what: 'a move that ends the round: the sweep half drawn is passed over, the result said with the tally',
    screens: [at([0, 0, 0, 0, 0, 1, 20, 3, 2, 1, 0, 0, 1, 20], 1, 5),
      at([0, 0, 0, 0, 0, 0, 21, 3, 2, 1, 0, 0, 1, 20], 1, 5),
      at([0, 0, 0, 0, 0, 0, 21, 0, 0, 0, 0, 0, 0, 27], 1, 5),
      at([0, 0, 0, 0, 0, 0, 21, 0, 0, 0, 0, 0, 0, 27], 1, 5, { result: 'Bob wins...', scores: [0, 1] })],
    says: 'Ann sowed pit 1, 1 seed. Round over: Bob wins... Stores: Ann 21, Bob 27. Rounds won: Ann 0, Bob 1. ' +
      'Press any key for the next round.',
  },
  {
    what: 'a coached move: the coach\'s words after the move, before whose move it is',
    screens: [at(START, 2, 3, { coach: ' ' }),
      at([4, 4, 4, 4, 4, 4, 0, 4, 4, 0, 5, 5, 5, 1], 2, 3, { coach: 'Coach: that move kept the best value (+10).' })],
    says: 'Bob sowed pit 3, 4 seeds. An extra turn for Bob. Coach: that move kept the best value (+10). ' +
      'Bob to move: pit 3, 0 seeds.',
  },
  {
    what: 'the coach\'s words filled in once its thinking is done, nothing else changed: the words alone',
    screens: [at(START, 1, 2, { coach: 'Coach: thinking...' }),
      at(START, 1, 2, { coach: 'Coach: that gave away 18 seeds; best: 6th pit from the right (5 seeds).' })],
    says: 'Coach: that gave away 18 seeds; best: 6th pit from the right (5 seeds).',
  },
  {
    what: 'counts that no move of the arrow\'s player explains: the whole board again',
    screens: [at(START, 2, 2), at([3, 4, 4, 4, 4, 4, 1, 4, 4, 4, 4, 4, 4, 0], 2, 2)],
    says: 'Pits counted from the left. Ann, top row: store 1 on the left, pits 4, 4, 4, 4, 4, 3. ' +
      'Bob, bottom row: store 0 on the right, pits 4, 4, 4, 4, 4, 4. Rounds won: Ann 0, Bob 0. Bob to move: pit 4, 4 seeds.',
  },
];

test('the narrator says what changed: the arrow\'s pit, a move, a capture, an extra turn, a round\'s end', () => {
  for (const { what, screens, says } of MOVES) assert.equal(saidAfter(screens), says, what);
});

test('through a round: each thing said once, the wipe as a new round, the next round whole, then the goodbye', () => {
  const narrator = createNarrator();
  const said = (screens) => {
    for (const screen of screens) narrator.see(screen);
    return narrator.say();
  };
  const ending = [0, 0, 0, 0, 0, 1, 20, 3, 2, 1, 0, 0, 1, 20];
  const over = at([0, 0, 0, 0, 0, 0, 21, 0, 0, 0, 0, 0, 0, 27], 1, 5, { result: 'Bob wins...', scores: [0, 1] });
  const wipe = Array.from({ length: 25 }, (_, row) => 'QxZ{abKLm]'.repeat(8).slice(row % 7));
  assert.equal(said([screenWith([...TITLE, [5, 1, PROMPT_1]])]), 'Player 1 Enter name...? Type a name and press Enter.');
  assert.equal(said([at(ending, 1, 5)]), 'Pits counted from the left. Ann, top row: store 20 on the left, ' +
    'pits 1, 0, 0, 0, 0, 0. Bob, bottom row: store 20 on the right, pits 3, 2, 1, 0, 0, 1. Rounds won: Ann 0, Bob 0. ' +
    'Ann to move: pit 1, 1 seed.');
  assert.equal(said([at(ending, 1, 5)]), null, 'the same board said again');
  assert.match(said([over]), /^Ann sowed pit 1, 1 seed\. Round over: Bob wins\.\.\./);
  assert.equal(said([over]), null, 'the round\'s end said twice');
  assert.equal(said([wipe, wipe.slice(3), []]), 'A new round.');
  const next = at(START, 1, 2, { scores: [0, 1] });
  assert.match(said([[], next]), /^Pits counted from the left\. Ann, top row: store 0 .* Rounds won: Ann 0, Bob 1\. Ann to move: pit 4, 4 seeds\.$/);
  const goodbye = screenWith([[2, 1, 'Bye Bye....'], [4, 1, 'Thanks for playing!']]);
  assert.equal(said([goodbye]), 'Bye Bye.... Thanks for playing!');
  assert.equal(said([goodbye]), null);
  // A wipe that no screen caught as it went by: said with the next round.
  assert.match(saidAfter([over, next]), /^A new round\. Pits counted from the left\. /);
  // Esc at the round's end: the screen cleared, then the goodbye; no new round.
  assert.equal(saidAfter([over, [], goodbye]), 'Bye Bye.... Thanks for playing!');
});

test('read whole, the screen is said afresh; what follows goes on from it', () => {
  const narrator = createNarrator();
  narrator.see(at(START, 2, 2));
  narrator.see(at(START, 2, 3));
  assert.match(narrator.readWhole(at(START, 2, 4)), /^Pits counted from the left\..* Bob to move: pit 2, 4 seeds\.$/);
  assert.equal(narrator.say(), null, 'the arrow\'s steps before the whole board was read');
  narrator.see(at(START, 2, 5));
  assert.equal(narrator.say(), 'Pit 1, 4 seeds.');
  assert.equal(narrator.readWhole(Array.from({ length: 25 }, () => 'Q'.repeat(80))), null, 'the wipe read whole');
});

test('a screen that never settles keeps no more than a few moves untold: then the board is read whole', () => {
  // Two boards whose every change looks like a move of Bob's third pit.
  const [first, second] = [START, [4, 4, 4, 4, 4, 4, 0, 4, 4, 5, 3, 4, 4, 0]].map((board) => at(board, 2, 3));
  const screens = [first];
  for (let index = 0; index < 200; index++) screens.push(index % 2 === 0 ? second : first);
  const said = saidAfter(screens);
  assert.ok(said.match(/ sowed /g).length <= 32, said);
  assert.match(said, /Pits counted from the left\. [^]* Bob to move: pit 3, 4 seeds\.$/);
});
