// Debian's Chromium through Playwright, with a phone's or tablet's touch
// and coarse pointer emulated, presses then made as taps.
import { existsSync } from 'node:fs';
import { chromium } from '@playwright/test';

const executablePath = process.env.CHROMIUM ?? '/usr/bin/chromium';

export const missing = () => (existsSync(executablePath) ? '' : `${executablePath} is not installed (package chromium)`);

export async function launch({ width, height, touch }) {
  const browser = await chromium.launch({ executablePath });
  const context = await browser.newContext({ viewport: { width, height }, hasTouch: touch, isMobile: touch });
  const page = await context.newPage();
  const heard = [];
  page.on('console', (message) => {
    const level = message.type();
    if (level === 'error' || level === 'warning')
      heard.push({ level: level === 'error' ? 'error' : 'warn', text: message.text() });
  });
  page.on('pageerror', (error) => heard.push({ level: 'error', text: error.message }));
  const press = (id) => (touch ? page.locator(`#${id}`).tap() : page.locator(`#${id}`).click());
  return {
    engine: 'chromium',
    touch,
    how: `a ${width}x${height} view${touch ? ', a phone\'s touch and coarse pointer, taps' : ''}`,
    version: `Chromium ${browser.version()}`,
    open: (url) => page.goto(url),
    reload: () => page.reload(),
    read: (body) => page.evaluate(new Function(body)),
    click: press,
    type: async (id, typed) => {
      await press(id);
      await page.locator(`#${id}`).fill('');
      await page.keyboard.type(typed);
    },
    key: (name) => page.keyboard.press(name),
    messages: async () => heard,
    close: () => browser.close(),
  };
}
