// SPDX-License-Identifier: MIT
// Running the server: its start-up checks, its stop on a signal whatever the
// clients do, the addresses it prints, port 80, a reverse proxy's origin, and
// the systemd unit kept in web/deploy.
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const https = require('node:https');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { describe, test } = require('node:test');
const { BUILD, GAME, KNOWN_START_GAME, SOURCE, processEnded, startServer, waitFor, waitIdle } = require('./support');
const { connect, message, screenOf, send, startMain, stopMain } = require('./server_client');

const MAIN = path.join(__dirname, '..', 'main.js');
const DEPLOY = path.join(__dirname, '..', 'deploy');
const UNIT = path.join(DEPLOY, 'sowpits-web.service');

function runMain(args) {
  return childProcess.spawnSync(process.execPath, [MAIN, ...args], { encoding: 'utf8', timeout: 10000 });
}

function request(port, headers, method = 'GET') {
  return new Promise((resolve, reject) => {
    const sent = http.request({ host: '127.0.0.1', port, path: '/', method, headers, setHost: false }, (response) => {
      response.resume();
      resolve(response.statusCode);
    });
    sent.on('error', reject);
    sent.end();
  });
}

// A game that takes no notice of a hang-up.
function stubbornGame() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'sowpits-stubborn-'));
  const file = path.join(folder, 'game');
  fs.writeFileSync(file, "#!/bin/sh\ntrap '' HUP TERM\necho stubborn\nwhile :; do sleep 1; done\n", { mode: 0o755 });
  return file;
}

// Opens the game socket by hand and then never reads, nor answers a close.
function silentSocket(port) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    socket.on('error', () => {});
    socket.once('connect', () => {
      socket.write(`GET /game HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n` +
        `Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: ${crypto.randomBytes(16).toString('base64')}\r\n` +
        `Origin: http://127.0.0.1:${port}\r\n\r\n`);
      socket.once('data', (data) => (String(data).startsWith('HTTP/1.1 101') ? resolve(socket) : reject(new Error(String(data)))));
    });
  });
}

function gamePids(lines) {
  return lines.map((line) => line.match(/^game \d+ started, process (\d+)$/)).filter(Boolean).map((match) => Number(match[1]));
}

describe('starting the server', () => {
  test('a game that is not an executable regular file, or a wrong option, is one clear message and status 1', () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'sowpits-start-'));
    const plain = path.join(folder, 'plain');
    fs.writeFileSync(plain, '#!/bin/sh\n', { mode: 0o644 });
    const table = [
      [['--game', folder], /^sowpits-web: the game .* is not a regular file$/],
      [['--game', path.join(folder, 'missing')], /^sowpits-web: the game .*missing cannot be found \(ENOENT\)$/],
      [['--game', plain], /^sowpits-web: the game .*plain is not executable$/],
      [['--game', GAME, '--port', 'x'], /^sowpits-web: --port wants a whole number of at least 0, not "x"$/],
      [['--game', GAME, '--port', '70000'], /^sowpits-web: --port wants a port from 0 to 65535, not 70000$/],
      [['--game', GAME, '--max-games', '0'], /^sowpits-web: --max-games wants a whole number of at least 1, not "0"$/],
      [['--game', GAME, '--games-per-address', '1.5'], /^sowpits-web: --games-per-address wants a whole number/],
      [['--game', GAME, '--idle-minutes', '0'], /^sowpits-web: --idle-minutes wants a whole number of at least 1/],
      [['--game', GAME, '--public-origin', 'ftp://games.example.org'], /^sowpits-web: not a web origin: ftp:/],
      [['--game', GAME, '--public-origin', 'games example'], /^sowpits-web: Invalid URL/],
      [['--game', GAME, '--colour'], /^sowpits-web: Unknown option '--colour'/],
      [['--game', GAME, '--module', folder], /^sowpits-web: the game's module is not in .* \(sowpits_web.js, sowpits_web.wasm\)$/],
    ];
    for (const [args, pattern] of table) {
      const run = runMain(args);
      assert.equal(run.status, 1, args.join(' '));
      assert.equal(run.stdout, '', args.join(' '));
      const lines = run.stderr.trimEnd().split('\n');
      assert.equal(lines.length, 1, run.stderr);
      assert.match(lines[0], pattern);
    }
  });

  test('on every address it prints the machine\'s own addresses, never 0.0.0.0 or ::, one others reach first', async () => {
    const own = Object.values(os.networkInterfaces()).flat().map((entry) => entry.address);
    const loopback = (address) => address === '::1' || address.startsWith('127.');
    for (const host of ['0.0.0.0', '::']) {
      if (host === '::' && !own.includes('::1')) continue;
      const main = await startMain(['--host', host, '--port', '0', '--game', KNOWN_START_GAME]);
      try {
        await waitFor(() => main.lines.some((line) => line.startsWith('The server listens beyond')), 'the notice');
        const lines = main.lines.filter((line) => /^(Sowpits: open|  or )/.test(line));
        const printed = lines.map((line) => new URL(line.match(/(http:\S+)/)[1]));
        assert.ok(printed.length >= 1);
        // Beside others, a loopback address says it opens here alone.
        const others = printed.some((url) => !loopback(url.hostname.replace(/^\[|\]$/g, '')));
        assert.equal(others, own.some((address) => !loopback(address) && (host === '::' || net.isIPv4(address))));
        assert.equal(main.lines.some((line) => line.startsWith('This machine has no address but its loopback one')), !others);
        if (others) assert.ok(!loopback(printed[0].hostname.replace(/^\[|\]$/g, '')), lines[0]);
        lines.forEach((line, index) => {
          const here = loopback(printed[index].hostname.replace(/^\[|\]$/g, ''));
          assert.equal(line.endsWith(' (from this machine only)'), others && here, line);
        });
        for (const url of printed) {
          const address = url.hostname.replace(/^\[|\]$/g, '');
          assert.ok(own.includes(address), `${address} is this machine's`);
          assert.ok(!['0.0.0.0', '::'].includes(address));
          assert.equal(Number(url.port), main.port);
          assert.match(url.searchParams.get('token'), /^[A-Za-z0-9_-]{32}$/);
        }
        assert.ok(printed.some((url) => url.hostname === '127.0.0.1'), 'the loopback address is among them');
        assert.equal(new Set(printed.map((url) => url.searchParams.get('token'))).size, 1, 'one token');
      } finally {
        await stopMain(main);
      }
    }
  });

  test('behind a reverse proxy it prints the public origin first, then its own address for this machine', async () => {
    const main = await startMain(['--port', '0', '--public-origin', 'https://games.example.org', '--game', KNOWN_START_GAME]);
    try {
      const local = await waitFor(() => main.lines.find((line) => line.startsWith('  or ')), 'its own address');
      assert.equal(main.lines[0], 'Sowpits: open https://games.example.org/ in a web browser (Ctrl+C stops the server).');
      assert.match(local, /^ {2}or http:\/\/127\.0\.0\.1:\d+\/ \(from this machine only\)$/);
      assert.equal(await request(new URL(local.match(/http:\S+/)[0]).port, { Host: 'games.example.org' }), 200);
    } finally {
      await stopMain(main);
    }
  });
});

describe('stopping the server', () => {
  for (const signal of ['SIGTERM', 'SIGINT', 'SIGHUP']) {
    test(`${signal} hangs up every game and ends the server within 2 s, with a client that never answers`, async (t) => {
      const stubborn = stubbornGame();
      const main = await startMain(['--port', '0', '--game', stubborn]);
      try {
        const silent = await silentSocket(main.port);
        const polite = await connect({ address: main.address });
        await message(polite.received, 'game');
        await waitFor(() => gamePids(main.lines).length === 2, 'two games');
        const pids = gamePids(main.lines);
        const start = Date.now();
        main.child.kill(signal);
        const end = await main.exited;
        const took = Date.now() - start;
        assert.deepEqual(end, { code: 0, signal: null }, main.errors.join('\n'));
        t.diagnostic(`ended ${took} ms after ${signal}`);
        assert.ok(took < 2000, `ended after ${took} ms`);
        for (const pid of pids) await waitFor(() => processEnded(pid), `game ${pid} to be gone`, { timeout: 1000 });
        assert.ok(main.lines.includes(`Stopping (${signal}): every game is hung up.`), main.lines.join('\n'));
        // Told before the server ended, and closed as normal.
        assert.deepEqual(polite.received.text.at(-1),
          { ended: { status: null, signal: 'SIGKILL', reason: 'The server is stopping.', stopping: true } });
        await waitFor(() => polite.received.closed, 'the polite client to be closed');
        assert.deepEqual(polite.received.closed, { code: 1000, reason: 'The server is stopping.' });
        silent.destroy();
        assert.deepEqual(main.errors, []);
      } finally {
        await stopMain(main);
      }
    });
  }

  test('a signal as soon as the address is printed is handled, not the default death', async () => {
    for (const signal of ['SIGTERM', 'SIGHUP']) {
      const child = childProcess.spawn(process.execPath, [MAIN, '--port', '0', '--game', KNOWN_START_GAME],
        { stdio: ['ignore', 'pipe', 'pipe'] });
      child.stdout.once('data', () => child.kill(signal));
      const end = await new Promise((resolve) => child.once('exit', (code, killedBy) => resolve({ code, killedBy })));
      assert.deepEqual(end, { code: 0, killedBy: null }, signal);
    }
  });
});

describe('addresses, ports and origins', () => {
  test('on port 80 a Host without a port is its own; on another port it is not', async (t) => {
    let server;
    try {
      server = await startServer({ port: 80 });
    } catch (error) {
      t.skip(`port 80 cannot be had here (${error.code})`);
      return;
    }
    try {
      for (const host of ['127.0.0.1', 'localhost', '127.0.0.1:80', 'localhost:80']) {
        assert.equal(await request(80, { Host: host }), 200, host);
      }
      assert.equal(await request(80, { Host: 'evil.example' }), 421);
      const { socket, received } = await connect(server, { address: 'http://localhost/' });
      await message(received, 'game');
      socket.close();
    } finally {
      await server.close();
    }
    const other = await startServer();
    try {
      assert.equal(await request(other.port, { Host: '127.0.0.1' }), 421);
      assert.equal(await request(other.port, { Host: `127.0.0.1:${other.port}` }), 200);
    } finally {
      await other.close();
    }
  });

  test('behind a reverse proxy: its public origin and host are let in, and games are counted by the visitor\'s address', async () => {
    const server = await startServer({ publicOrigins: ['https://games.example.org'], maxGamesPerAddress: 1 });
    const proxied = (visitor) => ({ Host: 'games.example.org', 'X-Forwarded-For': visitor });
    const open = [];
    try {
      assert.equal(await request(server.port, { Host: 'games.example.org' }), 200);
      assert.equal(await request(server.port, { Host: 'games.example.org.evil.example' }), 421);
      const origin = 'https://games.example.org';
      open.push(await connect(server, { origin, headers: proxied('203.0.113.7') }));
      await message(open[0].received, 'game');
      // Another visitor through the same proxy.
      open.push(await connect(server, { origin, headers: proxied('198.51.100.1, 203.0.113.9') }));
      await message(open[1].received, 'game');
      const again = await connect(server, { origin, headers: proxied('203.0.113.7') });
      await waitFor(() => again.received.closed, 'a second game of one visitor to be refused');
      assert.equal(again.received.closed.code, 1013);
      for (const wrong of ['https://evil.example', 'https://games.example.org:8443', 'https://example.org']) {
        await assert.rejects(connect(server, { origin: wrong, headers: proxied('192.0.2.1') }), /refused: 403/, wrong);
      }
      // The server's own address still works.
      open.push(await connect(server));
      await message(open[2].received, 'game');
    } finally {
      for (const { socket } of open) socket.close();
      await server.close();
    }
  });
});

describe('the reverse proxy configuration', () => {
  const nginx = [process.env.SOWPITS_NGINX, '/usr/sbin/nginx'].find((file) => file && fs.existsSync(file));
  // The name the recipe in web/deploy puts where the files say games.example.org.
  const NAME = 'play.example.net';

  function freePort() {
    return new Promise((resolve) => {
      const probe = net.createServer().listen(0, '127.0.0.1', () => {
        const { port } = probe.address();
        probe.close(() => resolve(port));
      });
    });
  }

  function replaceOnce(text, from, to) {
    assert.ok(text.includes(from), `nginx.conf has ${from}`);
    return text.replace(from, to);
  }

  // web/deploy/nginx.conf whole, with the name replaced as the recipe does, in
  // an nginx of the test's own: its ports on 127.0.0.1, a certificate of the
  // test's own for that name, the test's folder for certbot's challenges and
  // its server as the upstream.
  function testConfiguration(folder, ports) {
    let site = fs.readFileSync(path.join(DEPLOY, 'nginx.conf'), 'utf8').replaceAll('games.example.org', NAME);
    site = site.replace(/^ *listen \[::\]:\d+.*\n/gm, '');
    site = replaceOnce(site, 'listen 443 ssl;', `listen 127.0.0.1:${ports.tls} ssl;`);
    site = replaceOnce(site, 'listen 80;', `listen 127.0.0.1:${ports.plain};`);
    site = replaceOnce(site, `/etc/letsencrypt/live/${NAME}/fullchain.pem`, `${folder}/certificate.pem`);
    site = replaceOnce(site, `/etc/letsencrypt/live/${NAME}/privkey.pem`, `${folder}/key.pem`);
    site = replaceOnce(site, 'root /var/www/html;', `root ${folder}/webroot;`);
    site = replaceOnce(site, 'http://127.0.0.1:8080', `http://127.0.0.1:${ports.upstream}`);
    return `daemon off;\npid ${folder}/nginx.pid;\nerror_log stderr;\nevents {}\nhttp {\n access_log off;\n` +
      ['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi'].map((kind) => ` ${kind}_temp_path ${folder}/${kind};\n`).join('') +
      `${site}}\n`;
  }

  function get(port, urlPath, { tls } = {}) {
    return new Promise((resolve, reject) => {
      const options = { host: '127.0.0.1', port, path: urlPath, headers: { Host: NAME } };
      const sent = (tls ? https : http).get({ ...options, ...tls }, (response) => {
        let body = '';
        response.setEncoding('utf8');
        response.on('data', (data) => (body += data));
        response.on('end', () => resolve({ status: response.statusCode, location: response.headers.location, body }));
      });
      sent.on('error', reject);
    });
  }

  test('nginx as configured, TLS and all, passes the page and a game through, and sends plain HTTP to https', async (t) => {
    if (!nginx) return t.skip('nginx is not installed');
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'sowpits-nginx-'));
    // nginx's workers, which serve the challenge folder, run as nobody.
    fs.chmodSync(folder, 0o755);
    const openssl = childProcess.spawnSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1',
      '-nodes', '-days', '1', '-subj', `/CN=${NAME}`, '-addext', `subjectAltName=DNS:${NAME}`,
      '-keyout', path.join(folder, 'key.pem'), '-out', path.join(folder, 'certificate.pem')], { encoding: 'utf8' });
    if (openssl.error) return t.skip('openssl is not installed');
    assert.equal(openssl.status, 0, openssl.stderr);
    const challenge = path.join(folder, 'webroot', '.well-known', 'acme-challenge');
    fs.mkdirSync(challenge, { recursive: true, mode: 0o755 });
    fs.writeFileSync(path.join(challenge, 'token-1'), 'token-1.thumbprint', { mode: 0o644 });
    const server = await startServer({ publicOrigins: [`https://${NAME}`] });
    let proxy;
    try {
      const ports = { tls: await freePort(), plain: await freePort(), upstream: server.port };
      const configuration = path.join(folder, 'nginx.conf');
      fs.writeFileSync(configuration, testConfiguration(folder, ports));
      const check = childProcess.spawnSync(nginx, ['-t', '-p', folder, '-c', configuration], { encoding: 'utf8' });
      assert.equal(check.status, 0, check.stderr);
      assert.doesNotMatch(check.stderr, /\[(warn|emerg|alert|crit|error)\]/, 'nginx -t says nothing but that it is fine');
      proxy = childProcess.spawn(nginx, ['-p', folder, '-c', configuration], { stdio: ['ignore', 'ignore', 'pipe'] });
      let errors = '';
      proxy.stderr.on('data', (data) => (errors += data));
      await waitFor(() => new Promise((resolve) => {
        const probe = net.connect(ports.tls, '127.0.0.1', () => probe.end(() => resolve(true)));
        probe.on('error', () => resolve(false));
      }), 'nginx to listen', { describe: () => errors });
      const tls = { ca: fs.readFileSync(path.join(folder, 'certificate.pem')), servername: NAME };
      assert.equal((await get(ports.tls, '/', { tls })).status, 200);
      const plain = await get(ports.plain, '/?join=x');
      assert.deepEqual([plain.status, plain.location], [301, `https://${NAME}/?join=x`], 'plain HTTP is sent to https');
      const challenged = await get(ports.plain, '/.well-known/acme-challenge/token-1');
      assert.deepEqual([challenged.status, challenged.body], [200, 'token-1.thumbprint'],
        'certbot\'s challenge is answered over plain HTTP');
      // As a browser on https://NAME sends it.
      const client = await connect({ address: `https://127.0.0.1:${ports.tls}/` },
        { origin: `https://${NAME}`, headers: { Host: NAME }, tls });
      await message(client.received, 'game');
      const pid = await waitFor(() => server.gamePids()[0], 'the game');
      await waitIdle(pid, 'the start');
      send(client.socket, { keys: 'Ann\r' });
      await waitIdle(pid, 'the first name');
      send(client.socket, { keys: 'Bob\r' });
      await waitIdle(pid, 'the second name');
      assert.match((await screenOf(client.received)).text.join('\n'), /Ann[\s\S]*Bob/);
      client.socket.close();
      await waitFor(() => processEnded(pid), 'the game to end with its page');
    } finally {
      if (proxy) {
        proxy.kill('SIGQUIT');
        await new Promise((resolve) => (proxy.exitCode !== null ? resolve() : proxy.once('exit', resolve)));
      }
      await server.close();
    }
  });
});

describe('the systemd unit', () => {
  const unit = fs.readFileSync(UNIT, 'utf8');
  const setting = (name) => unit.split('\n').filter((line) => line.startsWith(`${name}=`)).map((line) => line.slice(name.length + 1));

  test('runs the server as a dynamic user with the usual sandboxing', () => {
    const expected = { DynamicUser: 'yes', NoNewPrivileges: 'yes', ProtectSystem: 'strict', ProtectHome: 'yes',
      PrivateTmp: 'yes', PrivateDevices: 'yes', CapabilityBoundingSet: '', RestrictSUIDSGID: 'yes', KillMode: 'mixed' };
    for (const [name, value] of Object.entries(expected)) assert.deepEqual(setting(name), [value], name);
    assert.equal(setting('User').length, 0, 'no fixed user');
  });

  test('what it runs is where the Debian package and web/install put it, and it asserts each is there', () => {
    const [node, main, ...args] = setting('ExecStart')[0].split(' ');
    const game = args[args.indexOf('--game') + 1];
    const stamp = fs.readFileSync(path.join(__dirname, '..', 'install'), 'utf8').match(/^stamp=(\S+)$/m)[1];
    const asserted = [...setting('AssertFileIsExecutable'), ...setting('AssertPathExists')];
    for (const file of [node, game, `/opt/sowpits/web/${stamp}`]) assert.ok(asserted.includes(file), `asserts ${file}`);
    assert.ok(fs.existsSync(main.replace('/opt/sowpits', SOURCE)), main);
    // The package's files are the install rules' under /usr.
    const staged = fs.mkdtempSync(path.join(os.tmpdir(), 'sowpits-staged-'));
    const install = childProcess.spawnSync('cmake', ['--install', BUILD, '--prefix', '/usr'],
      { encoding: 'utf8', env: { ...process.env, DESTDIR: staged }, timeout: 60000 });
    assert.equal(install.status, 0, install.stderr);
    assert.ok(fs.statSync(path.join(staged, game)).mode & 0o111, `${game} is installed, executable`);
  });

  test('systemd-analyze verify finds nothing wrong in it', (t) => {
    const analyze = ['/usr/bin/systemd-analyze', '/bin/systemd-analyze'].find((file) => fs.existsSync(file));
    if (!analyze) return t.skip('systemd-analyze is not installed');
    // The unit as installed names /opt/sowpits and /usr/games: verify it
    // with this checkout's paths in their place.
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'sowpits-unit-'));
    const copy = path.join(folder, 'sowpits-web.service');
    fs.writeFileSync(copy, unit.replaceAll('/opt/sowpits', SOURCE).replaceAll('/usr/games/sowpits', GAME)
      .replaceAll('/usr/bin/node', process.execPath));
    const run = childProcess.spawnSync(analyze, ['verify', '--man=no', copy], { encoding: 'utf8', timeout: 30000 });
    // Without systemd running, verify says so alone; anything else about
    // the unit is a fault.
    const complaints = `${run.stdout}${run.stderr}`.split('\n').filter((line) => line.includes('sowpits-web.service'));
    assert.deepEqual(complaints, [], run.stderr);
    assert.equal(run.status, 0, run.stderr);
  });

  test('the server started as the unit starts it, as a user of no privilege, plays a game', async (t) => {
    if (process.getuid() !== 0) return t.skip('becoming another user needs root');
    const command = setting('ExecStart')[0].replaceAll('/opt/sowpits', SOURCE).replaceAll('/usr/games/sowpits', GAME)
      .replace('/usr/bin/node', process.execPath).replace('--port 8080', '--port 0').split(' ');
    const probe = childProcess.spawnSync('setpriv', ['--reuid=65534', '--regid=65534', '--clear-groups', 'test', '-r', MAIN]);
    if (probe.status !== 0) return t.skip(`this checkout cannot be read by an unprivileged user (${probe.status})`);
    const child = childProcess.spawn('setpriv', ['--reuid=65534', '--regid=65534', '--clear-groups', '--no-new-privs',
      ...command], { stdio: ['ignore', 'pipe', 'pipe'], cwd: '/', env: {} });
    const lines = [];
    child.stdout.on('data', (data) => lines.push(...String(data).split('\n').filter(Boolean)));
    child.stderr.on('data', (data) => lines.push(...String(data).split('\n').filter(Boolean)));
    try {
      // The server's own address, printed after the public one.
      const address = await waitFor(() => lines.map((line) => line.match(/ (http:\/\/127\.0\.0\.1:\d+\/)/)?.[1]).find(Boolean),
        'the address', { timeout: 10000, describe: () => lines.join('\n') });
      // As the proxy would pass it on.
      const client = await connect({ address }, { origin: 'https://games.example.org',
        headers: { Host: 'games.example.org', 'X-Forwarded-For': '203.0.113.7' } });
      await message(client.received, 'game');
      const pid = Number((await waitFor(() => lines.find((line) => / started, process/.test(line)), 'the game'))
        .match(/process (\d+)/)[1]);
      assert.equal(fs.statSync(`/proc/${pid}`).uid, 65534, 'the game runs as the unprivileged user');
      await waitIdle(pid, 'the start');
      send(client.socket, { keys: 'Ann\r' });
      await waitIdle(pid, 'the first name');
      send(client.socket, { keys: 'Bob\r' });
      await waitIdle(pid, 'the second name');
      assert.match((await screenOf(client.received)).text.join('\n'), /Ann[\s\S]*Bob/);
      send(client.socket, { keys: '\x1b' });
      await waitFor(() => client.received.closed, 'the game to end');
      assert.deepEqual(client.received.text.at(-1), { ended: { status: 0, signal: null } });
    } finally {
      child.kill('SIGTERM');
      await new Promise((resolve) => (child.exitCode !== null ? resolve() : child.once('exit', resolve)));
    }
  });
});
