// SPDX-License-Identifier: MIT
// Where the game draws its board screen, as game/play/layout.h says: rows and
// columns count from 1, as the game's own; a count's column is where it
// begins, at its blank sign position.
// Loaded by the page (SowpitsLayout), and by the tests through require().
'use strict';

(function define(exports) {
  Object.assign(exports, {
    columns: 80,
    rows: 25,
    titleRow: 2,
    nameColumn: 3,
    scoreColumn: 70,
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
    arrowRightmostColumn: 66,
  });
  Object.freeze(exports);
})(typeof module === 'object' ? module.exports : (window.SowpitsLayout = {}));
