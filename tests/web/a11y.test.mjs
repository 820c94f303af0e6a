// What a screen reader gets: names and descriptions, the live region's
// news once per press in the desktop's spoken forms, and no violation axe
// finds in any state of the page.
import { createRequire } from 'node:module';
import { test, expect } from '@playwright/test';
import { answer, dismissNotice, focused, formatHint, intro, noticeTexts, open, problemOf, text } from './drill.mjs';

const axeSource = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

async function violations(page) {
  if (!await page.evaluate(() => 'axe' in window))
    await page.addScriptTag({ path: axeSource });
  const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

// Test pages load axe from a file: the page's own policy allows only the site.
test.use({ bypassCSP: true });

for (const width of [1280, 390]) {
  test(`no violations at ${width} px in any state`, async ({ page }) => {
    await page.setViewportSize({ width, height: 800 });
    await open(page);
    expect(await violations(page), 'at launch').toEqual([]);
    await page.click('#Command1');
    expect(await violations(page), 'rules open').toEqual([]);
    await page.click('#Form2Close');
    await page.click('#Command2');
    await answer(page, '0');
    expect(await violations(page), 'after a verdict').toEqual([]);
    await page.click('#Command5');
    await page.fill('#Text1', 'x');
    await page.click('#Command5');
    expect(await violations(page), 'notice open').toEqual([]);
    await page.click('#NoticeOk');
    await page.click('#Command7');
    expect(await violations(page), 'ended').toEqual([]);
  });
}

test('names, and the answer box described by the format, telling the task as it takes the focus', async ({ page }) => {
  await open(page);
  for (const name of ['Правила', 'Начало', 'Ещё пример', 'Выход', 'Принять ответ'])
    await expect(page.getByRole('button', { name, exact: true })).toHaveCount(1);
  await expect(page.getByRole('textbox', { name: 'Ответ', exact: true })).toHaveCount(1);
  await expect(page.getByRole('heading', { name: 'Тилмора', level: 1 })).toHaveCount(1);
  await expect(page.getByRole('textbox', { name: 'Ответ' })).toHaveAccessibleDescription(formatHint);
  await page.click('#Command2');
  const task = await text(page, 'Label1');
  await expect(page.locator('#Announcer')).toHaveText(/^Раскройте .* Вопрос 1\. /);
  const said = await page.locator('#Announcer').textContent();
  await page.locator('#Text1').focus();
  await expect(page.locator('#Announcer')).toHaveText(said.replace(/^.* Вопрос 1\. /, ''));
  await expect(page.getByRole('textbox', { name: 'Ответ' })).toHaveAccessibleDescription(formatHint);
  expect(task.length).toBeGreaterThan(0);
  // The labels that change say what they hold, as on the desktop.
  const descriptions = { Label7: 'Номер вопроса', Label5: 'Число ошибок', Label8: 'Проверка ответа', Label1: 'Задание' };
  for (const [id, description] of Object.entries(descriptions))
    await expect(page.locator(`#${id}Spoken`), id).toHaveAccessibleDescription(description);
  // Read through, a label is said as a teacher says it, signs in words.
  await expect(page.locator('#Label1Spoken')).toHaveText(said.replace(/^.* Вопрос 1\. /, ''));
  for (const id of ['Label1', 'Label3', 'Label6', 'Label8'])
    await expect(page.locator(`#${id}`), id).toHaveAttribute('aria-hidden', 'true');
  // A notice is a dialog named by its caption, its OK described by its
  // text; the live region is emptied under it, not to say its last words
  // again once it closes.
  await page.click('#Command1');
  await expect(page.getByRole('dialog', { name: 'Тилмора' })).toHaveCount(1);
  await expect(page.getByRole('button', { name: 'OK' })).toHaveAccessibleDescription(noticeTexts.answerFirst);
  await expect(page.locator('#Announcer')).toBeEmpty();
  await dismissNotice(page, noticeTexts.answerFirst, 'NoticeWarning');
  await expect(page.getByRole('dialog', { name: 'Тилмора' })).toHaveCount(0);
  await answer(page, '0');
  await page.click('#Command1');
  await expect(page.getByRole('button', { name: 'Закрыть правила' })).toHaveCount(1);
  await expect(page.getByRole('dialog', { name: 'Правила' })).toHaveAccessibleDescription(
    'Чтобы раскрыть скобки, нужно. 1. опустить скобки вместе со знаком перед ними. '
    + '2. если перед скобками был знак плюс, то каждое слагаемое, стоявшее в скобках, записывается со своим знаком. '
    + 'скобка открывается 2х минус 7 скобка закрывается равно 2х минус 7, '
    + '4 плюс скобка открывается минус 5 плюс х скобка закрывается равно 4 минус 5 плюс х. '
    + '2. если перед скобками был знак минус, то каждое слагаемое, стоявшее в скобках, записывается с противоположным знаком. '
    + 'минус скобка открывается х минус 6 скобка закрывается равно минус х плюс 6.');
});

// The spoken form of each task, as the desktop's screen reader says it: the
// signs in words, since live regions are read without punctuation.
const spokenTasks = {
  '5-(2х+4) =': '5 минус скобка открывается 2х плюс 4 скобка закрывается равно',
  ' -(4х+5) =': 'минус скобка открывается 4х плюс 5 скобка закрывается равно',
  '(х+1)-4х =': 'скобка открывается х плюс 1 скобка закрывается минус 4х равно',
  '-(-6+3х) =': 'минус скобка открывается минус 6 плюс 3х скобка закрывается равно',
};

test('tasks in their spoken forms', async ({ page }) => {
  await open(page);
  // The spoken forms as the page's own core gives them.
  const said = await page.evaluate(async (tasks) => {
    const core = await (await import(new URL('core.js', document.baseURI).href)).default();
    return tasks.map((task) => core.spoken(task));
  }, Object.keys(spokenTasks));
  expect(said).toEqual(Object.values(spokenTasks));
});

test('the live region says what each press changed, once', async ({ page }) => {
  await open(page);
  const region = page.locator('#Announcer');
  const heard = [];
  await page.exposeFunction('heard', (words) => heard.push(words));
  await region.evaluate((node) => new MutationObserver(() => node.textContent && window.heard(node.textContent))
    .observe(node, { childList: true, characterData: true, subtree: true }));
  const press = async (id, expected) => {
    const before = heard.length;
    await page.locator(`#${id}`).focus();
    await page.keyboard.press('Space');
    if (expected === null) {
      await page.waitForTimeout(300);
      expect(heard.length, id).toBe(before);
    } else {
      await expect.poll(() => heard.length, id).toBe(before + 1);
      expect(heard.at(-1), id).toBe(typeof expected === 'function' ? expected() : expected);
    }
  };
  const spokenTask = async () => {
    const task = await text(page, 'Label1');
    return spokenTasks[task] ?? null;
  };
  // Typing takes the answer box the focus, which tells the task.
  const type = async (answer) => {
    const before = heard.length;
    await page.fill('#Text1', answer);
    await expect.poll(() => heard.length, 'the task on the focus').toBe(before + 1);
    expect(heard.at(-1)).toMatch(/ равно\.?$/);
  };

  await press('Command3', 'Опрос ещё не начат');
  // The same words again differ by a full stop, or Orca would drop them.
  await press('Command5', 'Опрос ещё не начат.');
  await press('Command3', 'Опрос ещё не начат');
  await page.click('#Command2');
  await expect.poll(() => heard.length).toBe(4);
  const first = await spokenTask();
  if (first)
    expect(heard.at(-1)).toBe(`${intro}Вопрос 1. ${first}`);
  expect(heard.at(-1)).toMatch(/^Раскройте .* Вопрос 1\. \S/);
  await press('Command2', 'Опрос уже идёт');
  await press('Command3', 'Ответ не введён');
  const problem = problemOf(await text(page, 'Label1'));
  await type(`${problem.latin}0`);
  await press('Command3', 'Ошибка');
  await press('Command3', 'Ответ уже принят');
  await page.click('#Command5');
  await expect.poll(() => heard.length).toBe(10);
  expect(heard.at(-1)).toMatch(/^Ошибок 1\. Вопрос 2\. /);
  const second = problemOf(await text(page, 'Label1'));
  await type(second.cyrillic);
  await press('Command3', 'Верно');
  // No mistake made: the count is not told again.
  await page.click('#Command5');
  await expect.poll(() => heard.length).toBe(13);
  expect(heard.at(-1)).toMatch(/^Вопрос 3\. /);
  // A press the notice answers says nothing more.
  await type('x');
  await page.click('#Command5');
  await page.click('#NoticeOk');
  await page.waitForTimeout(300);
  expect(heard.length).toBe(14);
  expect(Object.keys(spokenTasks).every((task) => problemOf(task))).toBe(true);
});

// A screen reader hears the same words again only if the region was empty
// between them: each news comes into an emptied region.
test('the live region is emptied before each news', async ({ page }) => {
  await open(page);
  const states = [];
  await page.exposeFunction('state', (words) => states.push(words));
  await page.locator('#Announcer').evaluate((node) => new MutationObserver(() => window.state(node.textContent))
    .observe(node, { childList: true, characterData: true, subtree: true }));
  for (const id of ['Command3', 'Command3', 'Command5']) {
    const before = states.filter(Boolean).length;
    await page.click(`#${id}`);
    await expect.poll(() => states.filter(Boolean).length).toBe(before + 1);
  }
  const news = states.map((words, i) => [words, states[i - 1] ?? '']).filter(([words]) => words);
  expect(news.map(([words]) => words)).toEqual(['Опрос ещё не начат', 'Опрос ещё не начат.', 'Опрос ещё не начат']);
  expect(news.filter(([, before]) => before !== '')).toEqual([]);
});

// Closed by ✕ while the focus is elsewhere, as a click in Safari leaves it,
// the rules leave the focus where the student put it.
test('the rules closed while the focus is outside them leave it there', async ({ page }) => {
  await open(page);
  await page.click('#Command2');
  await page.fill('#Text1', 'x');
  await page.click('#Command3');
  await page.click('#Command1');
  expect(await focused(page)).toBe('Form2Close');
  await page.focus('#Text1');
  await page.locator('#Form2Close').evaluate((button) => button.click());
  await expect(page.locator('#Form2')).toBeHidden();
  expect(await focused(page)).toBe('Text1');
});
