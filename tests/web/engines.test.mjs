// The whole drill in the three engines a student's browser is built on:
// Chromium, Firefox ESR and WebKitGTK (Safari's engine), each at a desktop's,
// a tablet's either way up and a phone's size, with touch and a coarse
// pointer where the engine emulates them. An engine not installed skips
// with the reason. What each page logs as an error or a warning is written
// out; one nobody has explained fails the run.
import { test, expect } from '@playwright/test';
import { playDrill } from './engines/play.mjs';
import * as chromium from './engines/chromium.mjs';
import * as firefox from './engines/firefox.mjs';
import * as webkit from './engines/webkit.mjs';

const engines = { chromium, firefox, webkit };
const sizes = [
  { name: 'desktop', width: 1280, height: 800, touch: false },
  { name: 'tablet portrait', width: 768, height: 1024, touch: true },
  { name: 'tablet landscape', width: 1024, height: 768, touch: true },
  { name: 'phone', width: 390, height: 844, touch: true },
];

// Messages an engine logs for reasons known and not the page's fault, each
// with its reason. The page's own are not listed here: they show, and fail.
const explained = { firefox: [], webkit: [], chromium: [] };

test.describe.configure({ mode: 'parallel' });

// WebKitGTK's WebDriver now and then leaves a call unanswered, on a busy
// machine more often, for no cause found in the page; its drills get a
// second try, and one that fails twice fails.
const retries = { chromium: 0, firefox: 0, webkit: 1 };

for (const [engine, driver] of Object.entries(engines)) {
  test.describe(engine, () => {
    test.describe.configure({ retries: retries[engine] });
    for (const size of sizes) {
      test(`${engine} ${size.name} ${size.width}x${size.height}: the whole drill`, async ({ baseURL }) => {
        test.setTimeout(120000);
        const reason = driver.missing();
        test.skip(!!reason, reason);
        const browser = await driver.launch(size);
        let heard = [];
        let touch = browser.touch ? 'touch' : 'no touch';
        try {
          const played = await playDrill(browser, baseURL);
          touch = browser.touch ? `touch, ${played.coarse ? 'coarse pointer' : 'pointer not coarse'}` : 'no touch';
          expect(played.viewport, 'the page\'s view').toEqual([size.width, size.height]);
          if (browser.touch)
            expect(played.coarse, 'a coarse pointer where touch is emulated').toBe(true);
        } finally {
          heard = await browser.messages().catch((error) => [{ level: 'error', text: `not read: ${error.message}` }]);
          await browser.close();
          // Written out whether the drill went through or not.
          const lines = [...new Set(heard.map(({ level, text }) => {
            const known = explained[engine].find(([pattern]) => pattern.test(text));
            return `  ${level}: ${text}${known ? ` (${known[1]})` : ''}`;
          }))];
          console.log(`${engine} ${size.name}: ${browser.version}, ${browser.how}; ${touch}; ${lines.length ? `logged\n${lines.join('\n')}` : 'logged nothing'}`);
        }
        const unexplained = heard.filter(({ text }) => !explained[engine].some(([pattern]) => pattern.test(text)));
        expect(unexplained, 'console messages nobody has explained').toEqual([]);
      });
    }
  });
}
