#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// Starts the web server: node main.js [--game PATH] [--host ADDRESS]
// [--port N] [--max-games N]. Prints the address to open; Ctrl+C stops it
// and hangs up every game.
'use strict';

const path = require('node:path');
const { parseArgs } = require('node:util');
const { GameServer, DEFAULTS } = require('./server');

function positiveInteger(text, name, least) {
  const value = Number(text);
  if (!Number.isSafeInteger(value) || value < least) {
    throw new Error(`--${name} wants a whole number of at least ${least}, not ${JSON.stringify(text)}`);
  }
  return value;
}

async function main() {
  const { values } = parseArgs({
    options: {
      game: { type: 'string', default: path.join(__dirname, '..', 'build', 'sowpits') },
      host: { type: 'string', default: DEFAULTS.host },
      port: { type: 'string', default: String(DEFAULTS.port) },
      'max-games': { type: 'string', default: String(DEFAULTS.maxGames) },
    },
    strict: true,
  });
  const server = new GameServer({
    game: values.game,
    host: values.host,
    port: positiveInteger(values.port, 'port', 0),
    maxGames: positiveInteger(values['max-games'], 'max-games', 1),
  });
  const url = await server.listen();
  console.log(`Sowpits: open ${url} in a web browser (Ctrl+C stops the server).`);
  if (server.token) {
    console.log('The server listens beyond this machine: only an address with the token above gets in.');
  }
  const stop = () => server.close().then(() => process.exit(0));
  process.once('SIGINT', stop);
  process.once('SIGTERM', stop);
  process.once('SIGHUP', stop);
}

main().catch((error) => {
  console.error(`sowpits-web: ${error.message}`);
  process.exit(1);
});
