// SPDX-License-Identifier: MIT
// A server in a process of its own for the tests that measure it: node
// server_child.js '{"game": ..., options}'. Prints its address, then its log.
'use strict';

const { GameServer } = require('../server');

async function main() {
  const server = new GameServer({ port: 0, graceMs: 0, ...JSON.parse(process.argv[2]) });
  const stop = () => server.close().then(() => process.exit(0));
  for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.on(signal, stop);
  console.log(`Sowpits: open ${await server.listen()} in a web browser`);
}

main().catch((error) => {
  console.error(`server_child: ${error.message}`);
  process.exit(1);
});
