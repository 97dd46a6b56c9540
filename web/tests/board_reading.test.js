// SPDX-License-Identifier: MIT
// The board as the page reads it from the screen's text (board.js), and
// which pits a player at this screen may play: a board at the start of a
// round, drawn as the game draws it, and the same board changed as play
// changes it.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { mayPlay, pitAt, readBoard } = require('../page/board');

// The start of a round in which player 1 moves first, names left as they are.
const START = [
  '',
  '                               2-Player Sowpits',
  '                               ~~~~~~~~~~~~~~~~',
  '', '', '', '',
  '  Player 1                                                           Score  0',
  '',
  '               4         4         4         4         4         4',
  '                                             \u2191',
  '                                             \u2551',
  '     0                                       \u2551                             0',
  '', '',
  '               4         4         4         4         4         4',
  '',
  '  Player 2                                                           Score  0',
];

// The screen with the text put at a row and column, from 1.
function put(rows, row, column, text) {
  const changed = [...rows];
  changed[row - 1] = (changed[row - 1] ?? '').padEnd(column - 1).slice(0, column - 1) + text +
    (changed[row - 1] ?? '').slice(column - 1 + text.length);
  return changed;
}

// Player 2's arrow at the pit from the left instead of player 1's.
function player2Arrow(rows, fromLeft) {
  let changed = put(put(put(rows, 11, 46, ' '), 12, 46, ' '), 13, 46, ' ');
  const column = 6 + 10 * fromLeft;
  changed = put(put(changed, 13, column, '\u2551'), 14, column, '\u2551');
  return put(changed, 15, column, '\u2193');
}

const ALL = [1, 2, 3, 4, 5, 6];
const playable = (board, player) => ALL.filter((fromLeft) => mayPlay(board, player, fromLeft));

test('the pits a player at this screen may play, as the screen shows the board', () => {
  const cases = [
    { why: 'the start: the mover\'s six pits, none of the other\'s', rows: START, one: ALL, two: [] },
    { why: 'player 2 to move', rows: player2Arrow(START, 2), one: [], two: ALL },
    { why: 'an empty pit of the mover\'s, and a count of two digits',
      rows: put(put(START, 10, 16, '0 '), 10, 26, '8 '), one: [2, 3, 4, 5, 6], two: [] },
    { why: 'seeds in hand, in the middle of a move: 47 counted', rows: put(START, 10, 16, '3'), one: [], two: [] },
    { why: 'the round over, its result shown', rows: put(START, 17, 30, 'Player 1 wins...'), one: [], two: [] },
    { why: 'against the computer, its turn',
      rows: put(player2Arrow(START, 4), 2, 32, '1-Player Sowpits'), one: [], two: [] },
    { why: 'against the computer, the player\'s turn', rows: put(START, 2, 32, '1-Player Sowpits'), one: ALL, two: [] },
    { why: 'no arrow', rows: put(put(put(START, 11, 46, ' '), 12, 46, ' '), 13, 46, ' '), one: [], two: [] },
  ];
  for (const { why, rows, one, two } of cases) {
    const board = readBoard(rows);
    assert.ok(board, `${why}: no board read`);
    assert.deepEqual([playable(board, 1), playable(board, 2)], [one, two], why);
  }
  assert.equal(readBoard(put(START, 17, 30, 'It\'s a Draw...')).result, 'It\'s a Draw...');
  // A count of two digits, read whole.
  assert.equal(readBoard(put(START, 10, 26, '8 ')).players[1].pits[1], 8);
});

test('screens that hold no board: a name prompt, a board half drawn, the wipe', () => {
  const cases = [
    ['a name prompt', [START[0], START[1], START[2], '', ' Player 1 Enter name...? Ann']],
    ['a count not drawn yet', put(START, 16, 56, '    ')],
    ['the title covered by the wipe', put(START, 2, 1, 'ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTU')],
  ];
  for (const [why, rows] of cases) assert.equal(readBoard(rows), null, why);
});

test('the names, scores and the selected pit as the board shows them', () => {
  const long = 'N'.repeat(90);
  const board = readBoard(put(put(put(START, 8, 3, ' '.repeat(67)), 9, 1, long.slice(0, 80)), 18, 70, 'Score  12'));
  assert.equal(board.players[1].name, long.slice(0, 80), 'a name too long for its row, from the row below');
  assert.equal(board.players[2].score, 12);
  assert.deepEqual([board.mover, board.selected], [1, 4]);
  assert.deepEqual(readBoard(player2Arrow(START, 6)).selected, 6);
});

test('the cells of the text screen that are a pit', () => {
  const cases = [
    [10, 16, { player: 1, fromLeft: 1 }, 'the first digit of the top row\'s leftmost pit'],
    [10, 12, { player: 1, fromLeft: 1 }, 'four columns to its left'],
    [16, 70, { player: 2, fromLeft: 6 }, 'four columns right of the bottom row\'s rightmost pit'],
    [16, 21, null, 'halfway between two pits'],
    [10, 71, null, 'past the rightmost pit'],
    [13, 6, null, 'a store'],
    [11, 46, null, 'the arrow'],
  ];
  for (const [row, column, pit, why] of cases) assert.deepEqual(pitAt(row, column), pit, why);
});
