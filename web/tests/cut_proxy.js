// SPDX-License-Identifier: MIT
// A TCP proxy on a free loopback port in front of a server, for the browser
// tests of a dropped connection: it passes everything through until cut(),
// which ends every connection it holds at once, as a network that goes
// away would; while held, it ends each new connection as it comes. It notes
// each request for a game's WebSocket: when it came, and its request line.
'use strict';

const net = require('node:net');

class CutProxy {
  static async start() {
    const proxy = new CutProxy();
    await new Promise((resolve, reject) => {
      proxy.server.once('error', reject);
      proxy.server.listen(0, '127.0.0.1', resolve);
    });
    proxy.port = proxy.server.address().port;
    proxy.origin = `http://127.0.0.1:${proxy.port}`;
    return proxy;
  }

  constructor() {
    // The server's port, told once it listens.
    this.targetPort = null;
    this.holding = false;
    this.sockets = new Set();
    this.gameRequests = [];
    this.server = net.createServer((client) => this.take(client));
  }

  take(client) {
    this.track(client);
    client.once('data', (first) => {
      const line = first.toString('latin1').split('\r\n')[0];
      if (line.startsWith('GET /game')) this.gameRequests.push({ at: Date.now(), line });
      if (this.holding || this.targetPort === null) {
        client.destroy();
        return;
      }
      client.pause();
      const upstream = net.connect(this.targetPort, '127.0.0.1');
      this.track(upstream);
      upstream.write(first);
      client.pipe(upstream);
      upstream.pipe(client);
      const end = () => {
        client.destroy();
        upstream.destroy();
      };
      client.on('close', end);
      upstream.on('close', end);
    });
  }

  track(socket) {
    this.sockets.add(socket);
    socket.on('error', () => {});
    socket.on('close', () => this.sockets.delete(socket));
  }

  hold(on) {
    this.holding = on;
  }

  cut() {
    for (const socket of this.sockets) socket.destroy();
  }

  close() {
    this.cut();
    return new Promise((resolve) => this.server.close(() => resolve()));
  }
}

module.exports = { CutProxy };
