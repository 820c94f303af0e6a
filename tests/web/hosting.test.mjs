// The site as web/serve.py sends it, which is what a static host should
// send: each file's type, gzip for text and WebAssembly, every answer asked
// after again and the worker never kept, the page's own policy as a header.
// Read from the raw responses, not through a browser's cache.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { test, expect } from '@playwright/test';
import { prefix } from './playwright.config.mjs';

const site = process.env.TILMORA_SITE;
const origin = `http://127.0.0.1:${process.env.TILMORA_PORT ?? 8790}`;

function request(address, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    const asked = http.request(address, { method, headers, agent: false }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    asked.on('error', reject);
    asked.end();
  });
}

const unpacked = ({ headers, body }) => (headers['content-encoding'] === 'gzip' ? zlib.gunzipSync(body) : body);

// A server of its own on a copy of the site; its printed lines.
async function serveCopy(args = []) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tilmora-hosting-'));
  fs.cpSync(site, folder, { recursive: true });
  const server = spawn('python3', [path.resolve('../../web/serve.py'), folder, '--port', '0', ...args]);
  let printed = '';
  const lines = (count) => new Promise((resolve, reject) => {
    const check = () => {
      const got = printed.split('\n');
      if (got.length > count)
        resolve(got.slice(0, count));
    };
    server.stdout.on('data', (data) => { printed += data; check(); });
    server.on('exit', (code) => reject(new Error(`serve.py ended (${code}): ${printed}`)));
    check();
  });
  const stop = () => {
    server.kill();
    fs.rmSync(folder, { recursive: true, force: true });
  };
  return { folder, lines, stop };
}

const metaPolicy = (html) => /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(html)?.[1];
const types = {
  '.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json', '.txt': 'text/plain',
  '.woff2': 'font/woff2', '.png': 'image/png', '.jpg': 'image/jpeg',
};
// Compressed already, so sent as they are.
const packedAlready = new Set(['.woff2', '.png', '.jpg']);
const hostFiles = new Set(['_headers', '.htaccess']);

test('every file: its type, gzip for text and WebAssembly, revalidated by its tag and its date', async () => {
  const files = fs.readdirSync(site, { recursive: true })
    .filter((file) => fs.statSync(path.join(site, file)).isFile() && !hostFiles.has(file));
  expect(files).toContain('core.wasm');
  for (const file of files) {
    const extension = path.extname(file);
    const address = `${origin}${prefix}${file}`;
    const bytes = fs.readFileSync(path.join(site, file));
    const packed = await request(address, { 'Accept-Encoding': 'gzip, deflate, br' });
    expect(packed.status, file).toBe(200);
    expect(packed.headers['content-type'].split(';')[0], file).toBe(types[extension]);
    const compressible = !packedAlready.has(extension);
    expect(packed.headers['content-encoding'], file).toBe(compressible ? 'gzip' : undefined);
    expect(packed.headers.vary, file).toBe(compressible ? 'Accept-Encoding' : undefined);
    expect(Number(packed.headers['content-length']), file).toBe(packed.body.length);
    expect(unpacked(packed).equals(bytes), file).toBe(true);
    if (compressible && bytes.length > 1000)
      expect(packed.body.length, file).toBeLessThan(bytes.length * 0.7);
    expect(packed.headers['cache-control'], file).toBe(file === 'sw.js' ? 'no-store' : 'no-cache');
    expect(packed.headers['set-cookie'], file).toBeUndefined();

    const plain = await request(address);
    expect(plain.headers['content-encoding'], file).toBeUndefined();
    expect(plain.body.equals(bytes), file).toBe(true);
    // Two forms of one file, two tags.
    expect(plain.headers.etag === packed.headers.etag, file).toBe(!compressible);

    for (const asked of [{ 'If-None-Match': packed.headers.etag, 'Accept-Encoding': 'gzip' },
      { 'If-None-Match': plain.headers.etag }, { 'If-Modified-Since': plain.headers['last-modified'] }]) {
      const again = await request(address, asked);
      expect(again.status, `${file} ${JSON.stringify(asked)}`).toBe(304);
      expect(again.body.length).toBe(0);
      expect(again.headers['cache-control'], file).toBe(packed.headers['cache-control']);
    }
    const stale = await request(address, { 'If-None-Match': '"0-0"', 'If-Modified-Since': plain.headers['last-modified'] });
    expect(stale.status, `${file}: a tag that differs outweighs the date`).toBe(200);
  }
});

test('gzip only as the browser takes it', async () => {
  const cases = [
    ['gzip', true], ['GZIP', true], ['x-gzip', true], ['br, gzip;q=0.5', true], ['*', true],
    ['', false], ['identity', false], ['deflate, br', false], ['gzip;q=0', false], ['gzip; q=0.0', false],
    ['*, gzip;q=0', false], ['*;q=0', false],
  ];
  for (const [accepted, packed] of cases) {
    const response = await request(`${origin}${prefix}core.wasm`, { 'Accept-Encoding': accepted });
    expect(response.headers['content-encoding'], `Accept-Encoding: ${accepted}`).toBe(packed ? 'gzip' : undefined);
    expect(response.headers.vary).toBe('Accept-Encoding');
  }
});

test("the page's own policy as a header, with nosniff and no referrer, on every answer", async ({ page }) => {
  const violations = [];
  page.on('console', (message) => {
    if (/Content.Security.Policy/i.test(message.text()))
      violations.push(message.text());
  });
  const response = await page.goto('./');
  await page.waitForSelector('html[data-core]');
  const meta = await page.locator('meta[http-equiv="Content-Security-Policy"]').getAttribute('content');
  expect(meta).toContain("default-src 'self'");
  expect(response.headers()['content-security-policy']).toBe(meta);
  expect(violations).toEqual([]);

  const { etag } = (await request(`${origin}${prefix}`)).headers;
  const answers = {
    page: await request(`${origin}${prefix}`),
    revalidated: await request(`${origin}${prefix}index.html`, { 'If-None-Match': etag }),
    missing: await request(`${origin}${prefix}nothing-here.js`),
    outside: await request(`${origin}/`),
  };
  expect(Object.fromEntries(Object.entries(answers).map(([name, answer]) => [name, answer.status])))
    .toEqual({ page: 200, revalidated: 304, missing: 404, outside: 404 });
  for (const [name, answer] of Object.entries(answers)) {
    expect(answer.headers['content-security-policy'], name).toBe(meta);
    expect(answer.headers['x-content-type-options'], name).toBe('nosniff');
    expect(answer.headers['referrer-policy'], name).toBe('no-referrer');
    expect(answer.headers['set-cookie'], name).toBeUndefined();
  }
});

test('folders end in a slash; the host files are not sent', async () => {
  const bare = await request(`${origin}${prefix.replace(/\/$/, '')}`);
  expect([bare.status, bare.headers.location]).toEqual([301, prefix]);
  const fonts = await request(`${origin}${prefix}fonts?x=1`);
  expect([fonts.status, fonts.headers.location]).toEqual([301, `${prefix}fonts/`]);
  // No listing of a folder without a page.
  expect((await request(`${origin}${prefix}fonts/`)).status).toBe(404);
  for (const file of hostFiles)
    expect((await request(`${origin}${prefix}${file}`)).status, file).toBe(404);
  expect((await request(`${origin}${prefix}index.html`, {}, 'HEAD')).body.length).toBe(0);
});

// The build writes the headers for hosts that read them from files; their
// policy is the page's, word for word.
test('the host files carry the same headers', async () => {
  const meta = metaPolicy(fs.readFileSync(path.join(site, 'index.html'), 'utf8'));
  expect(meta).toBeTruthy();
  const netlify = fs.readFileSync(path.join(site, '_headers'), 'utf8');
  const rules = Object.fromEntries(netlify.split(/\n(?=\/)/).map((block) => {
    const [where, ...lines] = block.trim().split('\n');
    return [where, Object.fromEntries(lines.map((line) => line.trim().split(/: (.*)/).slice(0, 2)))];
  }));
  expect(rules).toEqual({
    '/*': {
      'Content-Security-Policy': meta, 'X-Content-Type-Options': 'nosniff',
      'Referrer-Policy': 'no-referrer', 'Cache-Control': 'no-cache',
    },
    '/sw.js': { 'Cache-Control': 'no-store' },
  });
  const apache = fs.readFileSync(path.join(site, '.htaccess'), 'utf8');
  expect(/Header always set Content-Security-Policy "([^"]*)"/.exec(apache)?.[1]).toBe(meta);
  expect(apache).toMatch(/AddType application\/wasm \.wasm/);
  expect(apache).toMatch(/AddType text\/javascript \.js \.mjs/);
  // And nothing else of the site's names them, so the worker never asks
  // for a file a host keeps to itself.
  const worker = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
  for (const file of hostFiles)
    expect(worker).not.toContain(`'${file}'`);
});

// A file rewritten within the same second, as a quick rebuild does, with
// the same size: its date alone would call it unchanged.
test('a changed file is sent anew, compressed anew', async () => {
  const { folder, lines, stop } = await serveCopy();
  try {
    const [address] = await lines(1);
    const file = path.join(folder, 'style.css');
    const second = Math.floor(Date.now() / 1000) - 60;
    fs.utimesSync(file, second + 0.25, second + 0.25);
    const before = await request(`${address}style.css`, { 'Accept-Encoding': 'gzip' });
    const text = fs.readFileSync(file, 'utf8');
    const changed = text.replace('rgb(128, 255, 255)', 'rgb(128, 255, 254)');
    expect(changed.length).toBe(text.length);
    fs.writeFileSync(file, changed);
    fs.utimesSync(file, second + 0.75, second + 0.75);
    const after = await request(`${address}style.css`,
      { 'Accept-Encoding': 'gzip', 'If-None-Match': before.headers.etag, 'If-Modified-Since': before.headers['last-modified'] });
    expect(after.headers['last-modified']).toBe(before.headers['last-modified']);
    expect(after.status).toBe(200);
    expect(String(unpacked(after))).toBe(changed);
  } finally {
    stop();
  }
});

// The default answers this machine only; --host 0.0.0.0 the network, at
// the addresses it prints.
test('the class network only when asked, at the printed addresses', async () => {
  const outside = Object.values(os.networkInterfaces()).flat()
    .filter((info) => info.family === 'IPv4' && !info.internal && !info.address.startsWith('169.254.'))
    .map((info) => info.address);
  test.skip(outside.length === 0, 'this machine has no network address but loopback');

  const local = await serveCopy();
  try {
    const [address] = await local.lines(1);
    const port = new URL(address).port;
    expect((await request(address)).status).toBe(200);
    await expect(request(`http://${outside[0]}:${port}${prefix}`)).rejects.toThrow(/ECONNREFUSED/);
  } finally {
    local.stop();
  }

  const shared = await serveCopy(['--host', '0.0.0.0', '--prefix', prefix]);
  try {
    const printed = await shared.lines(outside.length + 3);
    const here = printed[0];
    expect(new URL(here).hostname).toBe('127.0.0.1');
    const listed = printed.slice(2, 2 + outside.length).map((line) => line.trim().split(/\s+/)[0]);
    expect(listed.map((address) => new URL(address).hostname).sort()).toEqual([...outside].sort());
    const page = await request(here);
    for (const address of listed) {
      expect(new URL(address).pathname).toBe(prefix);
      const answer = await request(address);
      expect(answer.status, address).toBe(200);
      expect(answer.body.equals(page.body), address).toBe(true);
    }
  } finally {
    shared.stop();
  }
});
