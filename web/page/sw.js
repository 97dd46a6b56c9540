// SPDX-License-Identifier: MIT
// The page's service worker, registered where games run in the page: it
// keeps the page, its scripts, the game's module and the font, so that the
// page loads and plays with no network once it has loaded once.
//
// Each file comes from the network while there is one, and the copy kept is
// made new with it, so that a page never lags behind its server; only when
// the network fails, or takes longer than a few seconds, does the kept copy
// stand in. Nothing else is touched: the server's config.json and its
// games' connections go to the network, or fail, as without it.
'use strict';

const CACHE = 'sowpits-page';
const FILES = ['./', 'page.js', 'game.js', 'colours.js', 'layout.js', 'reader.js', 'board.js', 'pc-colours.json',
  'page.css', 'xterm.js', 'xterm.css', 'DejaVuSansMono.ttf', 'sowpits_web.js', 'sowpits_web.wasm', 'manifest.webmanifest',
  'icon.svg'];
// A network slower than this counts as gone, when a kept copy is at hand.
const NETWORK_MS = 4000;

const kept = new Set(FILES.map((file) => new URL(file, self.location).href));

// The file a request is for, without its query: the page's links differ
// only there (?computer=5, ?reader=1).
function keyOf(request) {
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  return url.href;
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== CACHE).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

async function fromNetworkOrKept(request, key) {
  const cache = await caches.open(CACHE);
  const network = fetch(request).then((response) => {
    if (response.ok) cache.put(key, response.clone());
    return response;
  });
  // A network that fails after the kept copy stood in is no error.
  network.catch(() => {});
  let timer;
  const late = new Promise((resolve) => {
    timer = setTimeout(resolve, NETWORK_MS);
  });
  try {
    const first = await Promise.race([network, late]);
    if (first) return first;
    return (await cache.match(key)) ?? (await network);
  } catch (error) {
    const copy = await cache.match(key);
    if (copy) return copy;
    throw error;
  } finally {
    clearTimeout(timer);
  }
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  const key = keyOf(request);
  if (request.method !== 'GET' || !kept.has(key)) return;
  event.respondWith(fromNetworkOrKept(request, key));
});
