// After one visit the drill works with no network; the page stores and
// sends nothing of its own, and asks for nothing once loaded.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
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
  await page.waitForSelector('html[data-ready]');
  expect(await page.locator('#Backdrop').evaluate((img) => img.naturalWidth)).toBe(707);
  expect(await page.evaluate(() => document.fonts.check('bold 16px "Tilmora Sans"'))).toBe(true);
  await page.click('#Command2');
  const problem = problemOf(await text(page, 'Label1'));
  await answer(page, problem.cyrillic);
  await expect(page.locator('#Label8')).toHaveText('Верно');
  await context.setOffline(false);
});

test('installable, its icons the sizes the manifest gives, kept offline', async ({ page, context }) => {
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
    expect(await page.evaluate(async (address) => Boolean(await caches.match(address)), address), icon.src).toBe(true);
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
  const server = spawn('python3', [path.resolve('../serve.py'), folder, '--port', '0']);
  try {
    const address = await new Promise((resolve) => server.stdout.once('data', (data) => resolve(String(data).trim())));
    await page.goto(address);
    await page.waitForSelector('html[data-ready]');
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

    // As a browser checks for a new worker on a visit.
    expect(await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      await registration.update();
      const worker = registration.installing ?? registration.waiting;
      while (worker && !['activated', 'redundant'].includes(worker.state))
        await new Promise((resolve) => worker.addEventListener('statechange', resolve, { once: true }));
      return worker?.state;
    })).toBe('activated');
    expect(await page.evaluate(() => caches.keys())).toEqual([`${before}next`]);
    await context.setOffline(true);
    await page.reload();
    await page.waitForSelector('html[data-ready]');
    expect(await page.locator('meta[name="site"]').getAttribute('content')).toBe('next');
    await context.setOffline(false);
  } finally {
    server.kill();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
