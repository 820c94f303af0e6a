// Firefox ESR through puppeteer-core over WebDriver BiDi, in a window on a
// virtual display of its own. Key events sent over BiDi do not press a
// focused button, so keys and typing are real X key presses (xdotool);
// pointers go over BiDi; what the script engine warns of, from the
// browser's output. A tablet's or phone's touch: Firefox takes the
// coarse pointer and touch events from its preferences, and taps come as
// BiDi touch pointers.
import { existsSync } from 'node:fs';
import puppeteer from 'puppeteer-core';
import { hasCommand, startDisplay } from './display.mjs';

const firefox = '/usr/bin/firefox-esr';

export function missing() {
  if (!existsSync(firefox))
    return `${firefox} is not installed (package firefox-esr)`;
  for (const command of ['Xvfb', 'xdotool', 'setxkbmap'])
    if (!hasCommand(command))
      return `${command} is not installed`;
  return '';
}

// ui.primaryPointerCapabilities: 1 coarse, 2 fine, 4 hover.
const touchPreferences = {
  'ui.primaryPointerCapabilities': 1,
  'ui.allPointerCapabilities': 1,
  'dom.w3c_touch_events.enabled': 1,
};

export async function launch({ width, height, touch }) {
  const screen = await startDisplay();
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: firefox,
    headless: false,
    env: screen.env,
    args: ['--width', String(width + 100), '--height', String(height + 200)],
    extraPrefsFirefox: touch ? touchPreferences : {},
  });
  const [page] = await browser.pages();
  await page.setViewport({ width, height, hasTouch: touch });
  const heard = [];
  page.on('console', (message) => {
    const level = message.type();
    if (level === 'error' || level === 'warn' || level === 'warning')
      heard.push({ level: level === 'error' ? 'error' : 'warn', text: message.text() });
  });
  page.on('pageerror', (error) => heard.push({ level: 'error', text: error.message }));
  // What the script engine itself warns of in the page (as of a script it
  // parses) comes not over BiDi but on the browser's output, among the
  // browser's own messages.
  let output = '';
  const reported = /^JavaScript (warning|error): (https?:.*)$/;
  for (const stream of [browser.process().stdout, browser.process().stderr]) {
    stream.on('data', (chunk) => {
      const lines = (output + chunk).split('\n');
      output = lines.pop();
      for (const line of lines) {
        const [, level, text] = line.match(reported) ?? [];
        if (level)
          heard.push({ level: level === 'error' ? 'error' : 'warn', text });
      }
    });
  }
  // The X focus on the browser's window, for the key presses: Firefox takes
  // them only once a real click has been in its blank page.
  const { stdout } = await screen.xdotool('search', '--sync', '--onlyvisible', '--class', 'firefox');
  const window = stdout.trim().split('\n').pop();
  await screen.xdotool('windowfocus', '--sync', window);
  await screen.xdotool('mousemove', '--window', window, String(Math.min(width, 200)), String(Math.min(height, 300)), 'click', '1');
  const press = async (id) => {
    const control = await page.waitForSelector(`#${id}`);
    await (touch ? control.tap() : control.click());
    await control.dispose();
  };
  const version = await browser.version();
  return {
    engine: 'firefox',
    touch,
    how: `a ${width}x${height} view${touch ? ', coarse pointer and touch events by preference, taps as touch' : ''}`,
    version,
    open: async (url) => {
      await page.goto(url);
    },
    reload: () => page.reload(),
    read: (body) => page.evaluate(new Function(body)),
    click: press,
    type: async (id, typed) => {
      await press(id);
      await page.$eval(`#${id}`, (box) => { box.select(); });
      await screen.xdotool('key', 'BackSpace');
      if (typed)
        await screen.xdotool('type', '--delay', '15', '--', typed);
    },
    key: (name) => screen.xdotool('key', name === 'Space' ? 'space' : name),
    messages: async () => heard,
    close: async () => {
      await browser.close().catch(() => {});
      screen.stop();
    },
  };
}
