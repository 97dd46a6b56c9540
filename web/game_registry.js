// SPDX-License-Identifier: MIT
// The games open, each known by its secrets, and the limits on how many may
// be open: in all, and from one client address.
'use strict';

const { CLOSE, GameSession } = require('./game_session');
const { sameSecret } = require('./secrets');
const { errorText, sentence } = require('./text');

const REASONS = {
  // The page says what to do about these.
  tooManyGames: 'Too many games are open.',
  tooManyHere: 'This address has as many games open as it may.',
};

class GameRegistry {
  // options: the server's, which each game takes too.
  constructor(options, log) {
    this.options = options;
    this.log = log;
    this.games = new Set();
    this.count = 0;
  }

  // Why a new game from this address may not start, or null.
  refusal(address) {
    if (this.games.size >= this.options.maxGames) return REASONS.tooManyGames;
    const here = [...this.games].filter((game) => game.address === address).length;
    if (here >= this.options.maxGamesPerAddress) return REASONS.tooManyHere;
    return null;
  }

  // Every game's secrets are compared, so that the time taken tells nothing.
  find(secret, role) {
    let found = null;
    for (const game of this.games) {
      const own = role === 'player' ? game.joinSecret : game.watchSecret;
      if (sameSecret(secret, own) && !game.hungUp && !game.exited) found = game;
    }
    return found;
  }

  // A new game with this browser as its first player.
  start(webSocket, computer, address, coach = false) {
    const number = ++this.count;
    let game;
    try {
      game = new GameSession({ options: this.options, number, computer, coach, log: this.log });
    } catch (error) {
      this.log(`game ${number} could not start: ${errorText(error)}`);
      webSocket.send(JSON.stringify({ failed: { reason: sentence(`The game could not start: ${errorText(error)}`) } }));
      webSocket.close(CLOSE.failed, 'The game could not start.');
      return;
    }
    game.address = address;
    this.games.add(game);
    game.ended.then(() => this.games.delete(game));
    game.add(webSocket, 'player');
  }

  pids() {
    return [...this.games].map((game) => game.pid);
  }
}

module.exports = { GameRegistry };
