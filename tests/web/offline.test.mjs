// After one visit the drill works with no network; the page stores and
// sends nothing of its own, and asks for nothing once loaded.
import { spawn } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { test, expect } from '@playwright/test';
import { answer, open, problemOf, text } from './drill.mjs';

test('offline after the first visit, from the one cache of this site', async ({ page, context }) => {
  await open(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await expect.poll(() => page.evaluate(() => caches.keys())).toHaveLength(1);
  const [name] = await page.evaluate(() => caches.keys());
  const worker = await (await context.request.get('sw.js')).text();
  expect(worker).toContain(`const version = '${name.replace('tilmora-', '')}'`);
  // The backdrop this screen took is kept too.
  await expect.poll(() => page.evaluate(async (name) => {
    const cache = await caches.open(name);
    return Boolean(await cache.match(document.getElementById('Backdrop').currentSrc));
  }, name)).toBe(true);

  await context.setOffline(true);
  await page.reload();
  await page.waitForSelector('html[data-core]');
  expect(await page.locator('#Backdrop').evaluate((img) => img.naturalWidth)).toBe(707);
  expect(await page.evaluate(() => document.fonts.check('bold 16px "Tilmora Sans"'))).toBe(true);
  await page.click('#Command2');
  const problem = problemOf(await text(page, 'Label1'));
  await answer(page, problem.cyrillic);
  await expect(page.locator('#Label8')).toHaveText('Верно');
  await context.setOffline(false);
});

// The icons stay on the network: a browser fetches them itself, and only
// when it installs the page.
test('installable, its icons the sizes the manifest gives', async ({ page, context }) => {
  await open(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const cdp = await context.newCDPSession(page);
  // Playwright's contexts are incognito ones, where no app is installed.
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  expect(installabilityErrors.filter(({ errorId }) => errorId !== 'in-incognito')).toEqual([]);
  const { url, errors, data } = await cdp.send('Page.getAppManifest');
  expect(errors).toEqual([]);
  const { icons } = JSON.parse(data);
  expect(icons.map((icon) => [icon.sizes, icon.purpose])).toEqual([['192x192', 'any'], ['512x512', 'any']]);
  for (const icon of icons) {
    const address = new URL(icon.src, url).href;
    const png = await (await context.request.get(address)).body();
    // The width and height in the PNG's header.
    expect(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, icon.src).toBe(icon.sizes);
  }
});

test('no cookie, nothing stored, no request once loaded', async ({ page, context }) => {
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  await open(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForTimeout(500);
  const loaded = requests.length;
  await page.click('#Command1');
  await page.click('#Form2Close');
  await page.click('#Command2');
  for (let i = 0; i < 3; ++i) {
    await answer(page, '0');
    await page.click('#Command5');
  }
  await page.click('#Command7');
  await page.waitForTimeout(300);
  expect(requests.slice(loaded)).toEqual([]);
  expect(requests.every((url) => url.startsWith('http://127.0.0.1:'))).toBe(true);
  expect(await context.cookies()).toEqual([]);
  expect(await page.evaluate(() => [localStorage.length, sessionStorage.length, document.cookie])).toEqual([0, 0, '']);
  const policy = await page.locator('meta[http-equiv="Content-Security-Policy"]').getAttribute('content');
  expect(policy).toContain("script-src 'self' 'wasm-unsafe-eval'");
  expect(policy).toContain("default-src 'self'");
});

// A copy of the site on a server of its own, then changed in place as a
// new build would change it: another page, another worker.
test('a changed site replaces the kept one whole', async ({ page, context }) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tilmora-site-'));
  fs.cpSync(process.env.TILMORA_SITE, folder, { recursive: true });
  const server = spawn('python3', [path.resolve('../../web/serve.py'), folder, '--port', '0']);
  try {
    const address = await new Promise((resolve) => server.stdout.once('data', (data) => resolve(String(data).trim())));
    await page.goto(address);
    await page.waitForSelector('html[data-core]');
    await page.evaluate(() => navigator.serviceWorker.ready);
    const [before] = await page.evaluate(() => caches.keys());
    // Dated later: the server's Last-Modified counts whole seconds, and the
    // browser revalidates against it.
    const later = new Date(Date.now() + 10000);
    const change = (file, from, to) => {
      const at = path.join(folder, file);
      fs.writeFileSync(at, fs.readFileSync(at, 'utf8').replace(from, to));
      fs.utimesSync(at, later, later);
    };
    change('index.html', '<title>', '<meta name="site" content="next"><title>');
    change('sw.js', /const version = '(\w+)'/, "const version = '$1next'");

    expect(await updateWorker(page)).toBe('activated');
    expect(await page.evaluate(() => caches.keys())).toEqual([`${before}next`]);
    await context.setOffline(true);
    await page.reload();
    await page.waitForSelector('html[data-core]');
    expect(await page.locator('meta[name="site"]').getAttribute('content')).toBe('next');
    await context.setOffline(false);
  } finally {
    server.kill();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

// The screens of the tests below: a desktop and a phone, at the ratios given.
const desktop = (ratio) => ({ width: 1280, height: 720, deviceScaleFactor: ratio, mobile: false });
const phone = (width, ratio) => ({ width, height: 844, deviceScaleFactor: ratio, mobile: true });
const screenOf = ({ width, height, deviceScaleFactor, mobile }) =>
  ({ viewport: { width, height }, deviceScaleFactor, isMobile: mobile, hasTouch: mobile });

// The picture the backdrop shows, as the page has it and as the worker
// answers its address: the file asked for and the pixels that came.
const shownPicture = (page) => page.locator('#Backdrop').evaluate(async (img) => {
  await img.decode().catch(() => {});
  let pixels = null;
  try {
    pixels = (await createImageBitmap(await (await fetch(img.currentSrc)).blob())).width;
  } catch {
    // Nothing came.
  }
  return { file: img.currentSrc.split('/').pop(), shown: img.naturalWidth > 0, pixels };
});

const kept = (page) => page.evaluate(async () => Boolean(await caches.match(document.getElementById('Backdrop').currentSrc)));

// Offline, a screen finer than 1x shows the very picture it chose online,
// not the coarser one.
for (const screen of [desktop(2), phone(390, 3)]) {
  test.describe(`on a screen ${screen.width} px wide at ${screen.deviceScaleFactor}x`, () => {
    test.use(screenOf(screen));

    test('offline, the backdrop shown online', async ({ page, context }) => {
      await open(page);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await expect.poll(() => kept(page)).toBe(true);
      const online = await shownPicture(page);
      expect(online.pixels).toBeGreaterThan(707);
      await context.setOffline(true);
      await page.reload();
      await page.waitForSelector('html[data-core]');
      expect(await shownPicture(page)).toEqual(online);
      await context.setOffline(false);
    });
  });
}

// A screen that changes, offline, to one whose picture was never kept: the
// widest kept one that fills its place stands in. A banner is only the top
// of the whole backdrop, so it stands in for no whole one.
const changes = [
  { before: desktop(1), after: desktop(3), asks: 'background@3x.jpg', pixels: 707 },
  { before: desktop(1), after: phone(390, 2), asks: 'banner-790.jpg', pixels: 707 },
  { before: phone(390, 3), after: phone(320, 1), asks: 'banner-320.jpg', pixels: 1260 },
  { before: phone(390, 3), after: desktop(2), asks: 'background@2x.jpg', pixels: null },
];
for (const { before, after, asks, pixels } of changes) {
  const name = ({ width, deviceScaleFactor }) => `${width} px at ${deviceScaleFactor}x`;
  test.describe(`kept at ${name(before)}`, () => {
    test.use(screenOf(before));

    test(`offline at ${name(after)}, ${pixels ? `the ${pixels}-pixel picture kept` : 'no picture'}`, async ({ page, context }) => {
      await open(page);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await expect.poll(() => kept(page)).toBe(true);
      await context.setOffline(true);
      const cdp = await context.newCDPSession(page);
      await cdp.send('Emulation.setDeviceMetricsOverride', after);
      await page.reload();
      await page.waitForSelector('html[data-core]');
      expect(await shownPicture(page)).toEqual({ file: asks, shown: pixels !== null, pixels });
      await context.setOffline(false);
    });
  });
}

// A copy of the site on a server of the test's own, which notes each address
// asked of it and sends "Cache-Control: max-age" if told, as many hosts do.
async function serveCopy({ maxAge } = {}) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tilmora-site-'));
  fs.cpSync(process.env.TILMORA_SITE, folder, { recursive: true });
  const types = {
    '.html': 'text/html; charset=utf-8', '.css': 'text/css', '.js': 'text/javascript', '.mjs': 'text/javascript',
    '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json', '.woff2': 'font/woff2',
    '.png': 'image/png', '.jpg': 'image/jpeg', '.txt': 'text/plain; charset=utf-8',
  };
  const asked = [];
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    asked.push(url.pathname + url.search);
    const file = path.join(folder, decodeURIComponent(url.pathname), url.pathname.endsWith('/') ? 'index.html' : '');
    if (!file.startsWith(folder) || !fs.statSync(file, { throwIfNoEntry: false })?.isFile()) {
      response.writeHead(404).end();
      return;
    }
    const headers = { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' };
    if (maxAge)
      headers['Cache-Control'] = `max-age=${maxAge}`;
    response.writeHead(200, headers).end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    address: `http://127.0.0.1:${server.address().port}/`,
    folder,
    asked,
    change(file, from, to) {
      const at = path.join(folder, file);
      fs.writeFileSync(at, fs.readFileSync(at, 'utf8').replace(from, to));
    },
    async close() {
      server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
      fs.rmSync(folder, { recursive: true, force: true });
    },
  };
}

// As a browser checks for a new worker on a visit: resolves with the state
// the new one reaches.
const updateWorker = (page) => page.evaluate(async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  await registration.update();
  const worker = registration.installing ?? registration.waiting;
  while (worker && !['activated', 'redundant'].includes(worker.state))
    await new Promise((resolve) => worker.addEventListener('statechange', resolve, { once: true }));
  return worker?.state;
});

// Files a browser still holds fresh from the last visit must not fill the
// new site's cache: it would serve the old page, script or style with the
// new worker.
test('a new site\'s cache holds its own files, though the old ones are still fresh', async ({ page }) => {
  const site = await serveCopy({ maxAge: 86400 });
  try {
    await page.goto(site.address);
    await page.waitForSelector('html[data-core]');
    await page.evaluate(() => navigator.serviceWorker.ready);
    await expect.poll(() => kept(page)).toBe(true);

    site.change('index.html', '<title>', '<meta name="site" content="next"><title>');
    site.change('main.js', /$/, '\n// next\n');
    site.change('style.css', /$/, '\n/* next */\n');
    site.change('manifest.webmanifest', '"lang"', '"description": "next", "lang"');
    site.change('sw.js', /const version = '(\w+)'/, "const version = '$1next'");
    expect(await updateWorker(page)).toBe('activated');

    const cached = await page.evaluate(async () => {
      const [name] = await caches.keys();
      const cache = await caches.open(name);
      return Promise.all((await cache.keys()).map(async (request) => {
        const body = await (await cache.match(request)).arrayBuffer();
        const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', body));
        return [new URL(request.url).pathname, [...digest].map((b) => b.toString(16).padStart(2, '0')).join('')];
      }));
    });
    const onServer = (file) => crypto.createHash('sha256')
      .update(fs.readFileSync(path.join(site.folder, file === '/' ? 'index.html' : file))).digest('hex');
    expect(cached.map(([file]) => file)).toEqual(expect.arrayContaining(['/', '/main.js', '/style.css', '/manifest.webmanifest']));
    expect(cached.filter(([file, digest]) => digest !== onServer(file)).map(([file]) => file)).toEqual([]);
  } finally {
    await site.close();
  }
});

// A link from a school's site may add a query, as "?from=lms": the same
// page, from the cache online and offline alike.
test('an address with a query opens from the cache, online and offline', async ({ page, context }) => {
  const site = await serveCopy();
  try {
    await page.goto(site.address);
    await page.waitForSelector('html[data-core]');
    await page.evaluate(() => navigator.serviceWorker.ready);
    await expect.poll(() => kept(page)).toBe(true);
    site.asked.length = 0;
    await page.goto(`${site.address}?from=lms`);
    await page.waitForSelector('html[data-core]');
    expect(site.asked).toEqual([]);

    await context.setOffline(true);
    await page.goto(`${site.address}?from=lms&again=1`);
    await page.waitForSelector('html[data-core]');
    await page.click('#Command2');
    const problem = problemOf(await text(page, 'Label1'));
    await answer(page, problem.cyrillic);
    await expect(page.locator('#Label8')).toHaveText('Верно');
    await context.setOffline(false);
  } finally {
    await site.close();
  }
});
