// The page on a tablet: the desktop's drawing with buttons a finger can hit,
// and the rules in view with the title, the task and the answer; and at
// every width, from a small phone to a desktop, no formula broken across
// lines.
import { test, expect } from '@playwright/test';
import { focused, open } from './drill.mjs';

const tablets = [[768, 1024], [1024, 768], [1180, 820]];

test.describe('on a touch screen', () => {
  test.use({ hasTouch: true });

  for (const [width, height] of tablets) {
    test(`${width}×${height}: every target 44 px, the rules in view beside the task and the answer`, async ({ page }) => {
      await page.setViewportSize({ width, height });
      await open(page);
      expect(await page.evaluate(() => matchMedia('(pointer: coarse)').matches)).toBe(true);
      await page.locator('#Command2').tap();
      await page.locator('#Text1').fill('x');
      await page.locator('#Command3').tap();
      await page.locator('#Command1').tap();
      await expect(page.locator('#Form2')).toBeVisible();
      expect(await focused(page)).toBe('Form2Close');
      const boxes = await page.evaluate(() => Object.fromEntries(
        ['Form1', 'Form2', 'Backdrop', 'Label1', 'Text1', 'Label8', 'Form2Close',
          'Command1', 'Command3', 'Command5', 'Command7'].map((id) => {
          const { left, top, right, bottom } = document.getElementById(id).getBoundingClientRect();
          return [id, { left, top, right, bottom }];
        })));
      for (const id of ['Form2Close', 'Command1', 'Command3', 'Command5', 'Command7']) {
        const box = boxes[id];
        expect(Math.min(box.right - box.left, box.bottom - box.top), id).toBeGreaterThanOrEqual(44);
      }
      // The buttons grown, none over another control or out of the drill.
      const grown = ['Command1', 'Command3', 'Command5', 'Command7'];
      for (const [i, a] of grown.entries()) {
        for (const b of [...grown.slice(i + 1), 'Text1', 'Label1']) {
          const [p, q] = [boxes[a], boxes[b]];
          const overlap = Math.min(p.bottom, q.bottom) - Math.max(p.top, q.top) > 1
            && Math.min(p.right, q.right) - Math.max(p.left, q.left) > 1;
          expect(overlap, `${a} over ${b}`).toBe(false);
        }
        expect(boxes[a].bottom, a).toBeLessThanOrEqual(boxes.Form1.bottom);
      }
      // Everything in view, the rules over none of it.
      const rules = boxes.Form2;
      for (const id of ['Form2', 'Backdrop', 'Label1', 'Text1', 'Label8']) {
        expect(boxes[id].top, id).toBeGreaterThanOrEqual(0);
        expect(boxes[id].bottom, id).toBeLessThanOrEqual(height);
        expect(boxes[id].right, id).toBeLessThanOrEqual(width);
      }
      for (const id of ['Label1', 'Text1', 'Label8']) {
        const box = boxes[id];
        const over = box.left < rules.right && rules.left < box.right && box.top < rules.bottom && rules.top < box.bottom;
        expect(over, `the rules over ${id}`).toBe(false);
      }
      await page.locator('#Form2Close').tap();
      await expect(page.locator('#Form2')).toBeHidden();
    });
  }
});

test('with a mouse at tablet width, the desktop\'s buttons as drawn', async ({ page }) => {
  await page.setViewportSize({ width: 1024, height: 768 });
  await open(page);
  expect(await page.locator('#Command3').evaluate((button) => button.getBoundingClientRect().height)).toBe(33);
});

// Each formula in the rules, where the text wraps, and the task, each on one
// line. A formula, as a reader sees it: signs, brackets, digits and letters
// x or х between blanks, holding a digit or a letter and a sign.
const formulasOnTwoLines = (page) => page.evaluate(() => {
  const broken = [];
  let found = 0;
  for (const label of [...document.querySelectorAll('#Form2 .label'), document.getElementById('Label1')]) {
    const node = label.firstChild;
    if (!node)
      continue;
    const text = node.textContent;
    const seen = text.replace(/\u00a0/g, ' ');
    for (const match of seen.matchAll(/[-+=()0-9xх\u2060]+(?: [-+=()0-9xх\u2060]+)*/g)) {
      if (!/[-+=]/.test(match[0]) || !/[0-9xх]/.test(match[0]))
        continue;
      ++found;
      const range = document.createRange();
      range.setStart(node, match.index);
      range.setEnd(node, match.index + match[0].length);
      const tops = new Set([...range.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.top)));
      if (tops.size > 1)
        broken.push(`${label.id}: ${match[0].replace(/\u2060/g, '')}`);
    }
  }
  return { found, broken };
});

for (const [width, touch] of [[320, true], [390, true], [706, true], [768, true], [1024, true], [1280, false]]) {
  test(`no formula broken at ${width} px`, async ({ browser }) => {
    const context = await browser.newContext({ viewport: { width, height: 900 }, hasTouch: touch, isMobile: width < 707 });
    const page = await context.newPage();
    await open(page);
    await page.locator('#Command2').click();
    await page.locator('#Text1').fill('x');
    await page.locator('#Command3').click();
    await page.locator('#Command1').click();
    await expect(page.locator('#Form2')).toBeVisible();
    const { found, broken } = await formulasOnTwoLines(page);
    expect(found).toBe(4);
    expect(broken).toEqual([]);
    await context.close();
  });
}
