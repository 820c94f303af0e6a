// The answer box takes anything, and the core judges it as the desktop's
// would: the box's UTF-16 code units reach it unchanged.
import { test, expect } from '@playwright/test';
import { open, problemOf, text } from './drill.mjs';

// name, the answer from the right one, right or not.
const answers = [
  ['right, Cyrillic letter', (a) => a.cyrillic, true],
  ['right, Latin letter', (a) => a.latin, true],
  ['a blank before', (a) => ` ${a.cyrillic}`, false],
  ['a combining acute on the letter', (a) => a.cyrillic.replace('х', 'х\u0301'), false],
  ['right-to-left marks around', (a) => `\u202E${a.cyrillic}\u202C`, false],
  ['Arabic and Hebrew letters', () => 'عربي עברית', false],
  ['emoji and a family joined by ZWJ', (a) => `${a.cyrillic}😀👨‍👩‍👧`, false],
  ['a lone high surrogate', (a) => `${a.cyrillic}\uD800`, false],
  ['a lone low surrogate in place of the letter', (a) => a.cyrillic.replace('х', '\uDC00'), false],
  ['a NUL after it', (a) => `${a.cyrillic}\u0000`, false],
  ['a million characters pasted', (a) => a.cyrillic.repeat(Math.ceil(1e6 / a.cyrillic.length)), false],
];

for (const [name, make, right] of answers) {
  test(`accepts ${name}`, async ({ page }) => {
    await open(page);
    await page.click('#Command2');
    const typed = make(problemOf(await text(page, 'Label1')));
    await page.locator('#Text1').evaluate((box, typed) => {
      box.value = typed;
      box.dispatchEvent(new InputEvent('input', { inputType: 'insertFromPaste', bubbles: true }));
    }, typed);
    expect(await page.locator('#Text1').evaluate((box) => box.value.length)).toBe(typed.length);
    await page.click('#Command3');
    await expect(page.locator('#Label8')).toHaveText(right ? 'Верно' : 'Ошибка');
    await page.click('#Command5');
    expect(await text(page, 'Label7')).toBe('2');
    expect(await page.inputValue('#Text1')).toBe('');
  });
}

test('the binding hands the core each UTF-16 code unit as it is', async ({ page }) => {
  await open(page);
  const units = await page.evaluate(async () => {
    const core = await (await import(new URL('core.js', document.baseURI).href)).default();
    const texts = ['х', '\uD800', '\uDC00x', 'a\uD83D\uDE00b', '\u0000z', '\uFFFF'];
    return texts.map((t) => [core.unitsReceived(t), [...t].flatMap((c) => [...Array(c.length).keys()]
      .map((i) => c.charCodeAt(i))).join(',')]);
  });
  for (const [received, sent] of units)
    expect(received).toBe(sent);
});
