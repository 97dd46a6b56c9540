#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// Starts the web server and prints the addresses to open. Ctrl+C, SIGTERM
// and SIGHUP stop it: every game is hung up, every page told so, and the
// server ends within two seconds, whatever its clients do. `node main.js
// --help` lists the options.
'use strict';

// Said plainly, before anything that an older Node.js could not run.
const leastNode = Number(require('./package.json').engines.node.match(/\d+/)[0]);
if (Number(process.versions.node.split('.')[0]) < leastNode) {
  console.error(`sowpits-web: the server needs Node.js ${leastNode} or newer, not ${process.version}`);
  process.exit(1);
}

const path = require('node:path');
const { parseArgs } = require('node:util');
const { GameServer, DEFAULTS } = require('./server');
const { hasModule } = require('./static_files');

const USAGE = `Usage: node main.js [OPTION]...
  --game PATH               the game to run (build/sowpits)
  --module DIR              the game in WebAssembly, which the page runs itself for
                            a game at one screen (build-wasm, where the wasm preset
                            builds it, if it is there); without it every game runs
                            on the server
  --host ADDRESS            where to listen (${DEFAULTS.host}); 0.0.0.0 or :: for every address
  --port N                  the port (${DEFAULTS.port}; 0 for any free one)
  --max-games N             games open at once (${DEFAULTS.maxGames})
  --games-per-address N     games open at once from one client address (${DEFAULTS.maxGamesPerAddress})
  --browsers-per-game N     players and watchers on one game (${DEFAULTS.maxBrowsersPerGame})
  --grace-seconds N         how long a game waits for a player to come back (${DEFAULTS.graceMs / 1000})
  --idle-minutes N          a game with no key for this long is hung up (${DEFAULTS.idleMs / 60000})
  --public-origin ORIGIN    the address a reverse proxy serves the page at,
                            such as https://games.example.org (may be repeated)`;

// Where the wasm preset builds the game's module.
const DEFAULT_MODULE = path.join(__dirname, '..', 'build-wasm');

// Stopping hangs up the games at once and kills what is left after a second;
// this is the last word, should anything still hold on.
const STOP_LIMIT_MS = 1800;

function wholeNumber(text, name, least) {
  const value = Number(text);
  if (!/^\d+$/.test(text) || !Number.isSafeInteger(value) || value < least) {
    throw new Error(`--${name} wants a whole number of at least ${least}, not ${JSON.stringify(text)}`);
  }
  return value;
}

function options() {
  const { values } = parseArgs({
    options: {
      game: { type: 'string', default: path.join(__dirname, '..', 'build', 'sowpits') },
      module: { type: 'string' },
      host: { type: 'string', default: DEFAULTS.host },
      port: { type: 'string', default: String(DEFAULTS.port) },
      'max-games': { type: 'string', default: String(DEFAULTS.maxGames) },
      'games-per-address': { type: 'string', default: String(DEFAULTS.maxGamesPerAddress) },
      'browsers-per-game': { type: 'string', default: String(DEFAULTS.maxBrowsersPerGame) },
      'grace-seconds': { type: 'string', default: String(DEFAULTS.graceMs / 1000) },
      'idle-minutes': { type: 'string', default: String(DEFAULTS.idleMs / 60000) },
      'public-origin': { type: 'string', multiple: true, default: [] },
      help: { type: 'boolean', default: false },
    },
    strict: true,
  });
  if (values.help) {
    console.log(USAGE);
    process.exit(0);
  }
  const port = wholeNumber(values.port, 'port', 0);
  if (port > 65535) throw new Error(`--port wants a port from 0 to 65535, not ${port}`);
  return {
    game: values.game,
    module: values.module ?? (hasModule(DEFAULT_MODULE) ? DEFAULT_MODULE : undefined),
    host: values.host,
    port,
    maxGames: wholeNumber(values['max-games'], 'max-games', 1),
    maxGamesPerAddress: wholeNumber(values['games-per-address'], 'games-per-address', 1),
    maxBrowsersPerGame: wholeNumber(values['browsers-per-game'], 'browsers-per-game', 1),
    graceMs: wholeNumber(values['grace-seconds'], 'grace-seconds', 0) * 1000,
    idleMs: wholeNumber(values['idle-minutes'], 'idle-minutes', 1) * 60000,
    publicOrigins: values['public-origin'],
  };
}

async function main() {
  const server = new GameServer(options());
  let stopping = false;
  const stop = (signal) => {
    if (stopping) return;
    stopping = true;
    console.log(`Stopping (${signal}): every game is hung up.`);
    setTimeout(() => process.exit(0), STOP_LIMIT_MS).unref();
    server.close().then(() => process.exit(0), () => process.exit(0));
  };
  for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.on(signal, () => stop(signal));
  await server.listen();
  // First an address that others reach, where there is one; beside such,
  // a loopback one says that it opens on this machine only.
  const urls = server.urls();
  const marked = urls.some((entry) => !entry.local);
  const line = ({ url, local }) => (marked && local ? `${url} (from this machine only)` : url);
  console.log(`Sowpits: open ${line(urls[0])} in a web browser (Ctrl+C stops the server).`);
  for (const entry of urls.slice(1)) console.log(`  or ${line(entry)}`);
  if (server.token) {
    console.log('The server listens beyond this machine: a new game needs an address with the token above.');
    if (!marked) console.log('This machine has no address but its loopback one: others cannot reach the server.');
  }
}

main().catch((error) => {
  console.error(`sowpits-web: ${error.message}`);
  process.exit(1);
});
