// SPDX-License-Identifier: MIT
// The page and its assets, each served as it stands, and the page's choices
// at /config.json; every answer with the headers that keep the page to this
// server.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { errorText } = require('./text');

// Files the page may load, by address.
const ASSETS = (() => {
  const modules = path.join(__dirname, 'node_modules');
  const page = path.join(__dirname, 'page');
  const javascript = 'text/javascript; charset=utf-8';
  const css = 'text/css; charset=utf-8';
  return new Map([
    ['/', { file: path.join(page, 'index.html'), type: 'text/html; charset=utf-8' }],
    ['/page.js', { file: path.join(page, 'page.js'), type: javascript }],
    ['/game.js', { file: path.join(page, 'game.js'), type: javascript }],
    ['/sw.js', { file: path.join(page, 'sw.js'), type: javascript }],
    ['/manifest.webmanifest', { file: path.join(page, 'manifest.webmanifest'), type: 'application/manifest+json' }],
    ['/icon.svg', { file: path.join(page, 'icon.svg'), type: 'image/svg+xml' }],
    ['/colours.js', { file: path.join(page, 'colours.js'), type: javascript }],
    ['/pc-colours.json', { file: path.join(page, 'pc-colours.json'), type: 'application/json; charset=utf-8' }],
    ['/layout.js', { file: path.join(page, 'layout.js'), type: javascript }],
    ['/board.js', { file: path.join(page, 'board.js'), type: javascript }],
    ['/reader.js', { file: path.join(page, 'reader.js'), type: javascript }],
    ['/page.css', { file: path.join(page, 'page.css'), type: css }],
    ['/xterm.js', { file: path.join(modules, '@xterm/xterm/lib/xterm.js'), type: javascript }],
    ['/xterm.css', { file: path.join(modules, '@xterm/xterm/css/xterm.css'), type: css }],
    ['/DejaVuSansMono.ttf', { file: path.join(modules, 'dejavu-fonts-ttf/ttf/DejaVuSansMono.ttf'), type: 'font/ttf' }],
  ]);
})();

// The game's WebAssembly module, from the folder the module option names.
const MODULE_FILES = [
  ['/sowpits_web.js', 'sowpits_web.js', 'text/javascript; charset=utf-8'],
  ['/sowpits_web.wasm', 'sowpits_web.wasm', 'application/wasm'],
];

// Whether `folder` holds the game's module.
function hasModule(folder) {
  return MODULE_FILES.every(([, name]) => fs.existsSync(path.join(folder, name)));
}

// The module's files in `folder` as assets; none without a folder.
function moduleAssets(folder) {
  if (!folder) return new Map();
  if (!hasModule(folder)) {
    throw new Error(`the game's module is not in ${folder} (${MODULE_FILES.map(([, name]) => name).join(', ')})`);
  }
  return new Map(MODULE_FILES.map(([address, name, type]) => [address, { file: path.join(path.resolve(folder), name), type }]));
}

const CONFIG_PATH = '/config.json';

const ALLOWED_METHODS = 'GET, HEAD';

// The page may load and connect to nothing but this server. The terminal's
// renderer sets its cell sizes and colours in style elements of its own.
// With the game's module (`local`) the page compiles WebAssembly, and nothing
// else that eval would allow.
function securityHeaders(local) {
  const scripts = local ? "script-src 'self' 'wasm-unsafe-eval'" : "script-src 'self'";
  return {
    'Content-Security-Policy': `default-src 'none'; ${scripts}; style-src 'self' 'unsafe-inline'; font-src 'self'; ` +
      "img-src 'self'; manifest-src 'self'; connect-src 'self'; base-uri 'none'; form-action 'none'; " +
      "frame-ancestors 'none'",
    'X-Content-Type-Options': 'nosniff',
    'Referrer-Policy': 'no-referrer',
    'Cache-Control': 'no-store',
  };
}
const SECURITY_HEADERS = securityHeaders(false);

// An answer of one line of plain text, such as a refusal.
function sendText(request, response, status, text, headers = {}, security = SECURITY_HEADERS) {
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', ...security, ...headers });
  response.end(request.method === 'HEAD' ? undefined : `${text}\n`);
}

// Answers a request for the file at pathname; config() gives what
// /config.json holds, `module` the module's files where the server has them.
function serveFile(request, response, pathname, { config, log, module = new Map(), security = SECURITY_HEADERS }) {
  const generated = pathname === CONFIG_PATH;
  const asset = ASSETS.get(pathname) ?? module.get(pathname);
  if (!asset && !generated) return sendText(request, response, 404, 'Not found', {}, security);
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    return sendText(request, response, 405, 'Method not allowed', { Allow: ALLOWED_METHODS }, security);
  }
  const send = (body, type) => {
    response.writeHead(200, { 'Content-Type': type, 'Content-Length': body.length, ...security });
    response.end(request.method === 'HEAD' ? undefined : body);
  };
  if (generated) return send(Buffer.from(JSON.stringify(config())), 'application/json');
  fs.readFile(asset.file, (error, body) => {
    if (error) {
      log(`${pathname} cannot be read: ${errorText(error)}`);
      return sendText(request, response, 500, 'Internal server error', {}, security);
    }
    send(body, asset.type);
  });
}

module.exports = { ASSETS, hasModule, moduleAssets, securityHeaders, sendText, serveFile };
