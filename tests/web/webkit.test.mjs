// WebKit, Safari's engine (WebKitGTK's MiniBrowser through WebKitWebDriver
// on a virtual X display): the page starts a drill from core.wasm under its
// own CSP, and from core-fallback.js under one without 'wasm-unsafe-eval',
// which WebKit refuses WebAssembly under, as Safari before 16 does under
// the page's own, not knowing the word.
import { spawn, spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { test, expect } from '@playwright/test';
import { problemOf } from './drill.mjs';

const which = (name) => spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).stdout.trim();
const driverPath = which('WebKitWebDriver');
const xvfbPath = which('Xvfb');
const miniBrowser = ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/libexec/webkit2gtk-4.1/MiniBrowser']
  .find((path) => existsSync(path));
const serveScript = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'web', 'serve.py');
const pause = (ms) => new Promise((done) => setTimeout(done, ms));
const elementKey = 'element-6066-11e4-a52e-4f735466cecf';

function freePort() {
  return new Promise((done) => {
    const server = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

function firstLine(child, stream) {
  return new Promise((done, failed) => {
    stream.once('data', (data) => done(String(data).trim()));
    child.once('exit', () => failed(new Error(`${child.spawnfile} ended`)));
  });
}

// The site as built, but for its CSP, under an address of its own.
async function serveWithout(word) {
  const folder = mkdtempSync(join(tmpdir(), 'tilmora-webkit-'));
  cpSync(process.env.TILMORA_SITE, folder, { recursive: true });
  const index = readFileSync(join(folder, 'index.html'), 'utf8');
  expect(index).toContain(` ${word}`);
  writeFileSync(join(folder, 'index.html'), index.replace(` ${word}`, ''));
  const server = spawn('python3', [serveScript, folder, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = await firstLine(server, server.stdout);
  return { address, stop: () => { server.kill(); rmSync(folder, { recursive: true, force: true }); } };
}

// name, the page's address (null: the site as built), the core's file that
// must be fetched, the one that must not.
const cases = [
  ['under the page\'s CSP, from core.wasm', null, 'core.wasm', 'core-fallback.js'],
  ['under a CSP without \'wasm-unsafe-eval\', from the fallback', '\'wasm-unsafe-eval\'', 'core-fallback.js', null],
];

for (const [name, without, fetched, notFetched] of cases) {
  test(`WebKit: the page starts a drill ${name}`, async ({ baseURL }) => {
    test.skip(!driverPath || !miniBrowser, 'no WebKitWebDriver and MiniBrowser (webkit2gtk-driver)');
    test.skip(!xvfbPath, 'no Xvfb');
    const stopping = [];
    try {
      const xvfb = spawn(xvfbPath, ['-displayfd', '3', '-screen', '0', '1280x800x24', '-nolisten', 'tcp'],
        { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
      stopping.push(() => xvfb.kill());
      const display = await firstLine(xvfb, xvfb.stdio[3]);
      const port = await freePort();
      const driver = spawn(driverPath, [`--port=${port}`], { stdio: 'ignore', env: { ...process.env, DISPLAY: `:${display}` } });
      stopping.push(() => driver.kill());
      let url = baseURL;
      if (without) {
        const served = await serveWithout(without);
        stopping.push(served.stop);
        url = served.address;
      }

      const base = `http://127.0.0.1:${port}`;
      const call = async (method, path, body) => {
        const response = await fetch(base + path, { method, headers: { 'content-type': 'application/json' }, body: body && JSON.stringify(body) });
        const { value } = await response.json();
        if (!response.ok)
          throw new Error(`WebKitWebDriver ${path}: ${JSON.stringify(value)}`);
        return value;
      };
      let session;
      for (let i = 0; i < 50 && !session; ++i) {
        session = await call('POST', '/session', {
          capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] } } },
        }).catch(() => pause(100));
      }
      expect(session?.sessionId, 'a WebKitWebDriver session').toBeTruthy();
      const at = `/session/${session.sessionId}`;
      stopping.unshift(() => call('DELETE', at).catch(() => {}));
      const run = (script) => call('POST', `${at}/execute/sync`, { script, args: [] });

      await call('POST', `${at}/url`, { url });
      await expect.poll(() => run('return document.documentElement.hasAttribute("data-core")'), { timeout: 30000 }).toBe(true);
      const start = await call('POST', `${at}/element`, { using: 'css selector', value: '#Command2' });
      await call('POST', `${at}/element/${start[elementKey]}/click`, {});
      await expect.poll(() => run('return document.getElementById("Label1").textContent')).not.toBe('');
      expect(problemOf(await run('return document.getElementById("Label1").textContent'))).toBeTruthy();
      const files = (await run('return performance.getEntriesByType("resource").map((e) => e.name.split("/").pop()).join(" ")')).split(' ');
      expect(files).toContain(fetched);
      if (notFetched)
        expect(files).not.toContain(notFetched);
    } finally {
      for (const stop of stopping)
        await stop();
    }
  });
}
