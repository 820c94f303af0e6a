// Older browsers and the first moments of a visit: the drill where a
// browser lacks a <dialog>, a message in place of a dead page where it is
// too old for the drill, and Начало answering from the first paint, before
// the core has loaded.
import { readdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { test, expect } from '@playwright/test';
import { dismissNotice, noticeTexts, open, problemOf, text } from './drill.mjs';

const consoleOf = (page) => {
  const logged = [];
  page.on('console', (message) => {
    if (['error', 'warning'].includes(message.type()))
      logged.push(message.text());
  });
  page.on('pageerror', (error) => logged.push(String(error)));
  return logged;
};

test('without <dialog>, the notices and the rules still work', async ({ page }) => {
  await page.addInitScript(() => {
    for (const name of ['show', 'showModal', 'close'])
      delete HTMLDialogElement.prototype[name];
  });
  const logged = consoleOf(page);
  await open(page);
  await page.click('#Command2');
  await page.click('#Command1');
  await dismissNotice(page, noticeTexts.answerFirst, 'NoticeWarning');
  await page.fill('#Text1', 'x');
  await page.click('#Command3');
  await page.click('#Command1');
  await expect(page.locator('#Form2')).toBeVisible();
  await expect(page.locator('#Form2Label1')).toHaveText('Чтобы раскрыть скобки, нужно:');
  await page.click('#Form2Close');
  await expect(page.locator('#Form2')).toBeHidden();
  expect(logged).toEqual([]);
});

// What the page shows where the drill cannot run: the message, visible and
// said, and no drill to press.
async function expectTooOld(page) {
  const message = page.locator('#OldBrowser');
  await expect(message).toBeVisible();
  await expect(message).toHaveAttribute('role', 'alert');
  expect((await message.textContent()).length).toBeGreaterThan(20);
  await expect(page.locator('#Form1')).toBeHidden();
  expect(await page.evaluate(() => document.documentElement.hasAttribute('data-ready'))).toBe(false);
}

const tooOld = {
  'no module scripts': async (page) => page.addInitScript(() => {
    delete HTMLScriptElement.prototype.noModule;
  }),
  'a module it cannot parse': async (page) => page.route('**/main.js', (route) =>
    route.fulfill({ contentType: 'text/javascript', body: 'const a = ;' })),
  'a core that cannot load': async (page) => page.route(/core\.(wasm|mjs|js)$/, (route) => route.abort()),
};

for (const [what, make] of Object.entries(tooOld)) {
  test(`told the browser is too old: ${what}`, async ({ page }) => {
    // A phone's layout shows the drill's form in a grid of its own.
    await page.setViewportSize({ width: 390, height: 800 });
    await make(page);
    await page.goto('./');
    await page.waitForLoadState('load');
    await expectTooOld(page);
  });
}

// Presses made while the core is still on its way are answered in order
// once it arrives, each with the answer as it stood when pressed.
test('Начало and the first answer taken before the core has loaded', async ({ page }) => {
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await page.route(/core\.wasm$/, async (route) => {
    await held;
    await route.continue();
  });
  const logged = consoleOf(page);
  await page.goto('./');
  await page.waitForSelector('html[data-ready]');
  expect(await page.evaluate(() => document.documentElement.hasAttribute('data-core'))).toBe(false);
  await page.click('#Command2');
  await page.fill('#Text1', 'no');
  await page.click('#Command3');
  await page.fill('#Text1', 'typed later');
  expect(await text(page, 'Label7')).toBe('');
  release();
  await page.waitForSelector('html[data-core]');
  await expect(page.locator('#Label7')).toHaveText('1');
  expect(problemOf(await text(page, 'Label1'))).toBeTruthy();
  // The answer judged is the one typed at the press, not the box's value now.
  await expect(page.locator('#Label8')).toHaveText('Ошибка');
  await expect(page.locator('#Command2')).toHaveClass(/away/);
  expect(await page.inputValue('#Text1')).toBe('typed later');
  expect(logged).toEqual([]);
});

// The page's own scripts in the syntax the oldest browsers it serves parse:
// start.js in that of any browser, so that it can say a browser is too old;
// the modules and the worker in ES2017, which Safari 12 has (no ?., ??,
// class fields or top-level await), but for import() and import.meta, which
// modules have had since Safari 11.1.
test('the page\'s scripts parse as Safari 12 does', () => {
  // Debian's, which emscripten brings.
  const acorn = createRequire(import.meta.url)('/usr/share/nodejs/acorn');
  const site = process.env.TILMORA_SITE;
  const modules = readdirSync(site).filter((name) => /\.m?js$/.test(name) && !['start.js', 'sw.js'].includes(name));
  expect(modules).toEqual(expect.arrayContaining(['main.js', 'core.js', 'core-fallback.js']));
  const parses = (source, ecmaVersion, sourceType) => {
    acorn.parse(source.replace(/\bimport\(/g, 'importLater(').replace(/\bimport\.meta\b/g, 'importMeta'),
      { ecmaVersion, sourceType });
  };
  const refused = [['start.js', 5, 'script'], ['sw.js', 2017, 'script'], ...modules.map((name) => [name, 2017, 'module'])]
    .flatMap(([name, ecmaVersion, sourceType]) => {
      try {
        parses(readFileSync(join(site, name), 'utf8'), ecmaVersion, sourceType);
        return [];
      } catch (error) {
        return [`${name}: ${error.message}`];
      }
    });
  expect(refused).toEqual([]);
  // The check itself: what ES2020 added fails it.
  expect(() => parses('window?.x;', 2017, 'module')).toThrow();
});
