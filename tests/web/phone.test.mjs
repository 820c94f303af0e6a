// The page on a phone: the same controls in a column that fits, large
// enough to touch, and an answer that arrives whole however it is typed.
import { test, expect, devices } from '@playwright/test';
import { focused, open, problemOf, text } from './drill.mjs';

const { defaultBrowserType, ...pixel } = devices['Pixel 7'];
test.use(pixel);

test('fits the width, every control large enough to touch, the same order', async ({ page }) => {
  for (const width of [320, 412, 706]) {
    await page.setViewportSize({ width, height: 800 });
    await open(page);
    const sizes = await page.evaluate(() => ({
      scroll: document.documentElement.scrollWidth,
      width: document.documentElement.clientWidth,
      controls: [...document.querySelectorAll('#Form1 button, #Form1 input')].map((control) => {
        const box = control.getBoundingClientRect();
        return [control.id, box.width, box.height, box.right];
      }),
    }));
    expect(sizes.scroll, `width ${width}`).toBeLessThanOrEqual(sizes.width);
    for (const [id, w, h, right] of sizes.controls) {
      expect(w, `${id} at ${width}`).toBeGreaterThanOrEqual(44);
      expect(h, `${id} at ${width}`).toBeGreaterThanOrEqual(44);
      expect(right, `${id} at ${width}`).toBeLessThanOrEqual(width);
    }
    const order = [await focused(page)];
    for (let i = 1; i < 6; ++i) {
      await page.keyboard.press('Tab');
      order.push(await focused(page));
    }
    expect(order).toEqual(['Command1', 'Command2', 'Command5', 'Command7', 'Text1', 'Command3']);
  }
  const box = page.locator('#Text1');
  for (const [name, value] of [['autocapitalize', 'off'], ['autocorrect', 'off'], ['spellcheck', 'false'], ['autocomplete', 'off']])
    expect(await box.getAttribute(name)).toBe(value);
  // The rules' close button and the notice's OK too.
  await page.locator('#Command1').tap();
  await page.locator('#Command2').tap();
  await page.locator('#Command1').tap();
  for (const id of ['Form2Close', 'NoticeOk']) {
    const control = await page.locator(`#${id}`).boundingBox();
    expect(Math.min(control.width, control.height), id).toBeGreaterThanOrEqual(44);
  }
  await page.locator('#NoticeOk').tap();
  expect(await text(page, 'Label7')).toBe('1');
  // Out of sight beyond the view's right edge, and still in the focus order.
  const [start, form] = await Promise.all(['#Command2', '#Form1'].map((s) => page.locator(s).boundingBox()));
  expect(start.x).toBeGreaterThanOrEqual(form.x + form.width);
  await page.locator('#Command1').focus();
  await page.keyboard.press('Tab');
  expect(await focused(page)).toBe('Command2');
});

// Each way a phone's keyboard hands over a word: a suggestion inserts it at
// once, an input method composes it and then commits it, a paste.
const ways = {
  insertText: async (page, word) => page.keyboard.insertText(word),
  typed: async (page, word) => page.keyboard.type(word),
  composed: async (page, word) => {
    const session = await page.context().newCDPSession(page);
    await session.send('Input.imeSetComposition', { text: word.slice(0, 2), selectionStart: 2, selectionEnd: 2 });
    await session.send('Input.imeSetComposition', { text: word, selectionStart: word.length, selectionEnd: word.length });
    await session.send('Input.insertText', { text: word });
  },
  pasted: async (page, word) => page.locator('#Text1').evaluate((box, word) => {
    const data = new DataTransfer();
    data.setData('text/plain', word);
    box.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    document.execCommand('insertText', false, word);
  }, word),
};

for (const [way, enter] of Object.entries(ways)) {
  test(`a word ${way} arrives whole`, async ({ page }) => {
    await open(page);
    await page.locator('#Command2').tap();
    const problem = problemOf(await text(page, 'Label1'));
    await page.locator('#Text1').tap();
    await enter(page, problem.cyrillic);
    expect(await page.inputValue('#Text1')).toBe(problem.cyrillic);
    await page.locator('#Command3').tap();
    await expect(page.locator('#Label8')).toHaveText('Верно');
  });
}

test('the answer and the verdict stay in view with the keyboard open', async ({ page }) => {
  await open(page);
  await page.locator('#Command2').tap();
  await page.locator('#Text1').tap();
  // The keyboard takes the lower part of the screen: what is seen of the
  // page shrinks to what is left.
  await page.setViewportSize({ width: 412, height: 330 });
  await page.waitForTimeout(500);
  for (const id of ['Label1', 'Text1', 'Label8']) {
    const box = await page.locator(`#${id}`).boundingBox();
    expect(box.y, id).toBeGreaterThanOrEqual(0);
    expect(box.y + box.height, id).toBeLessThanOrEqual(330);
  }
  expect(await focused(page)).toBe('Text1');
});
