// SPDX-License-Identifier: MIT
// A server in a process of its own for the tests that measure it: node
// --expose-gc server_child.js '{"game": ..., options}'. Prints its address,
// then its log. Asked "held" over its IPC channel, it collects its garbage
// and answers with what it still holds and how many games it has open.
'use strict';

const { GameServer } = require('../server');

// What the server's objects and buffers take once the garbage is gone: the
// live heap and the memory outside it that its Buffers hold, not the heap's
// free room nor what the allocator keeps from the process's past.
function held(server) {
  global.gc();
  const { heapUsed, external, rss } = process.memoryUsage();
  return { heldKiB: Math.round((heapUsed + external) / 1024), residentKiB: Math.round(rss / 1024), games: server.games.size };
}

async function main() {
  const server = new GameServer({ port: 0, graceMs: 0, ...JSON.parse(process.argv[2]) });
  const stop = () => server.close().then(() => process.exit(0));
  for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.on(signal, stop);
  if (process.send) process.on('message', (request) => request === 'held' && process.send(held(server)));
  console.log(`Sowpits: open ${await server.listen()} in a web browser`);
}

main().catch((error) => {
  console.error(`server_child: ${error.message}`);
  process.exit(1);
});
