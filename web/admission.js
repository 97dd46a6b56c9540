// SPDX-License-Identifier: MIT
// Who may reach the server and play: the Host a request names, the Origin of
// a page that would play, the token that starts a new game off the loopback
// interface, and whom a request through a reverse proxy comes from.
'use strict';

const net = require('node:net');
const { newSecret, sameSecret } = require('./secrets');

function isLoopback(host) {
  return host === 'localhost' || (net.isIP(host) !== 0 && (host === '::1' || host.startsWith('127.')));
}

function isEveryAddress(host) {
  return host === '0.0.0.0' || host === '::';
}

// "host:port" as it stands in a URL or a Host header.
function authority(host, port) {
  return `${net.isIPv6(host) ? `[${host}]` : host}:${port}`;
}

// The request's address, or null where it is not one a URL can hold.
function requestUrl(request) {
  if (typeof request.url !== 'string' || !request.url.startsWith('/')) return null;
  try {
    return new URL(request.url, 'http://server');
  } catch {
    return null;
  }
}

// The request's one Host header; null where it has two or more, which
// would leave open which one is meant, or none in HTTP/1.1, which needs one
// (Node.js 20 refuses that itself, 18 does not).
function hostHeader(request) {
  const hosts = request.rawHeaders.filter((_, index) => index % 2 === 0 && /^host$/i.test(request.rawHeaders[index]));
  if (hosts.length > 1 || (hosts.length === 0 && request.httpVersion !== '1.0')) return null;
  return String(request.headers.host || '').toLowerCase();
}

// The origins a URL list names, as a browser would write them.
function origins(list) {
  return list.map((text) => {
    const url = new URL(text);
    if (url.protocol !== 'http:' && url.protocol !== 'https:') throw new Error(`not a web origin: ${text}`);
    return url.origin;
  });
}

class Admission {
  // host: where the server listens; publicOrigins: the addresses of a
  // reverse proxy in front of it. The port is known once it listens.
  constructor({ host, publicOrigins }) {
    this.host = host;
    this.port = null;
    this.publicOrigins = origins(publicOrigins);
    // Off the loopback interface anyone who can reach the port could play:
    // a new game needs this, from the address the server prints.
    this.loopbackOnly = isLoopback(host);
    this.token = this.loopbackOnly ? null : newSecret(24);
  }

  // Names that a page of this server sends as its Host.
  knownHosts() {
    const names = ['127.0.0.1', 'localhost', '::1', this.host];
    const hosts = names.map((name) => authority(name, this.port));
    if (this.port === 80) hosts.push(...names.map((name) => (net.isIPv6(name) ? `[${name}]` : name)));
    for (const origin of this.publicOrigins) hosts.push(new URL(origin).host);
    return hosts;
  }

  // A page on another site whose name resolves to 127.0.0.1 sends its own
  // name as the host: refuse it, so that no other site can play here. Off
  // loopback the token and the secrets keep strangers out instead.
  hostKnown(request) {
    return !this.loopbackOnly || this.knownHosts().includes(hostHeader(request));
  }

  // Only the page this server gave out may play: a browser names the
  // page's origin, and a page on any other site names its own.
  originAllowed(request) {
    const origin = request.headers.origin;
    return origin === `http://${request.headers.host}` || this.publicOrigins.includes(origin);
  }

  // Whether a new game may start with this token, or without one.
  tokenAccepted(given) {
    return this.token === null || sameSecret(given, this.token);
  }

  // Whom the limit on games per address counts: behind a reverse proxy on
  // this machine, the address the proxy names last in X-Forwarded-For, the
  // one it saw itself; anyone else could write whatever they liked there.
  clientAddress(request) {
    const peer = String(request.socket.remoteAddress || '').replace(/^::ffff:/, '');
    if (this.publicOrigins.length === 0 || !isLoopback(peer)) return peer;
    const forwarded = String(request.headers['x-forwarded-for'] || '').split(',').map((entry) => entry.trim()).at(-1);
    return net.isIP(forwarded) ? forwarded : peer;
  }
}

module.exports = { Admission, authority, hostHeader, isEveryAddress, isLoopback, requestUrl };
