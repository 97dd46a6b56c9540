// SPDX-License-Identifier: MIT
// Made by sowpits_layout_js from game/play/layout.h: do not edit it, make it again
// (cmake --build build --target layout_js). Where the game draws its board screen, rows
// and columns counting from 1 as the game's own. A count's column is where its text
// begins, the blank of its sign; its first digit stands one column on. Player 1's pits
// run right to left from rightmostPitColumn, player 2's left to right from
// leftmostPitColumn, pitSpacing apart. The arrow stands in the column of the selected
// pit's first digit, its head on the arrow area's edge row nearer the mover's pits.
// Loaded by the page (SowpitsLayout), and by the tests through require().
'use strict';

(function define(layout) {
  if (typeof module === 'object') module.exports = layout;
  else window.SowpitsLayout = layout;
})(Object.freeze({
  columns: 80,
  rows: 25,
  titleRow: 2,
  title: '2-Player Sowpits',
  computerTitle: '1-Player Sowpits',
  nameColumn: 3,
  scoreColumn: 70,
  scoreLabel: 'Score ',
  player1Row: 8,
  player2Row: 18,
  resultRow: 17,
  resultColumn: 30,
  player1PitRow: 10,
  player2PitRow: 16,
  storeRow: 13,
  player1StoreColumn: 5,
  player2StoreColumn: 75,
  pitSpacing: 10,
  leftmostPitColumn: 15,
  rightmostPitColumn: 65,
  arrowAreaTopRow: 11,
  arrowAreaBottomRow: 15,
  arrowMiddleRow: 13,
  arrowAreaColumn: 8,
  arrowAreaLastColumn: 69,
  arrowRightmostColumn: 66,
  pitsPerRow: 6,
  totalSeeds: 48,
  computerPlayer: 2,
  coachRow: 5,
  coachKeyRow: 6,
  coachColumn: 3,
  coachKeyLine: 'H: hint (the arrow moves onto a best pit)',
  coachHintKey: 'H',
}));
