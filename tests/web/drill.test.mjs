// A whole drill through the page's real controls, as a student does it.
import { test, expect } from '@playwright/test';
import { answer, dismissNotice, focused, hint, noticeTexts, open, problemOf, text, variables, ways } from './drill.mjs';

test('a drill of twenty problems, each notice, the rules, the end and Выход', async ({ page }) => {
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  await open(page);
  expect(await page.title()).toBe('Тилмора');
  expect(await focused(page)).toBe('Command1');

  // Before the start: the rules open, and Ещё пример does nothing.
  await page.click('#Command1');
  await expect(page.locator('#Form2')).toBeVisible();
  await page.click('#Form2Close');
  await expect(page.locator('#Form2')).toBeHidden();
  await page.fill('#Text1', 'typed');
  await page.click('#Command5');
  await expect(page.locator('#Notice')).toBeHidden();
  await page.fill('#Text1', '');

  await page.click('#Command2');
  expect(await text(page, 'Label7')).toBe('1');
  await page.click('#Command1');
  await dismissNotice(page, noticeTexts.answerFirst, 'NoticeWarning');
  expect(await focused(page)).toBe('Command1');
  await expect(page.locator('#Form2')).toBeHidden();

  const seen = new Set();
  let mistakes = 0;
  for (let position = 1; position <= 20; ++position) {
    const expression = await text(page, 'Label1');
    const problem = problemOf(expression);
    expect(problem, expression).toBeTruthy();
    seen.add(problem.number);
    expect(await text(page, 'Label7')).toBe(String(position));
    expect(await page.inputValue('#Text1')).toBe('');
    await expect(page.locator('#Label8')).toHaveText(hint);

    const way = ways[(position - 1) % ways.length];
    const mistakesShown = await text(page, 'Label5');
    switch (way) {
    case 'cyrillic':
    case 'latin':
      await answer(page, problem[way]);
      await expect(page.locator('#Label8')).toHaveText('Верно');
      break;
    case 'wrong':
      await answer(page, `${problem.cyrillic}+0`);
      await expect(page.locator('#Label8')).toHaveText('Ошибка');
      ++mistakes;
      // The count on view changes only with the advance.
      expect(await text(page, 'Label5')).toBe(mistakesShown);
      break;
    case 'mixed': {
      // One letter Latin, the others Cyrillic: right only where there is one.
      const mixed = problem.cyrillic.replace('х', 'x');
      await answer(page, mixed);
      const right = variables(problem.cyrillic) === 1;
      await expect(page.locator('#Label8')).toHaveText(right ? 'Верно' : 'Ошибка');
      if (!right)
        ++mistakes;
      break;
    }
    case 'unanswered':
      ++mistakes;
      break;
    case 'confirmFirst':
      await page.fill('#Text1', problem.cyrillic);
      await page.click('#Command5');
      await dismissNotice(page, noticeTexts.confirmAnswer, 'NoticeInformation');
      expect(await focused(page)).toBe('Command5');
      expect(await text(page, 'Label7')).toBe(String(position));
      expect(await page.inputValue('#Text1')).toBe(problem.cyrillic);
      await page.click('#Command3');
      await expect(page.locator('#Label8')).toHaveText('Верно');
      break;
    case 'rulesThenNext':
      await answer(page, problem.latin);
      await page.click('#Command1');
      await expect(page.locator('#Form2')).toBeVisible();
      // Only the first acceptance is judged.
      await answer(page, '0');
      await expect(page.locator('#Label8')).toHaveText('Верно');
      break;
    }
    await page.click('#Command5');
    await expect(page.locator('#Label5')).toHaveText(mistakes ? String(mistakes) : '');
    if (position < 20)
      await expect(page.locator('#Label1')).not.toHaveText(expression);
    else {
      // The total goes with the end notice, told as it opens.
      await expect(page.locator('#NoticeNews')).toHaveText(`Всего ошибок ${mistakes}`);
      await dismissNotice(page, noticeTexts.drillOver, 'NoticeInformation');
    }
  }
  expect(seen.size).toBe(20);
  // The last task and its number stay; the hint is back and the box empty.
  expect(problemOf(await text(page, 'Label1'))).toBeTruthy();
  expect(await text(page, 'Label7')).toBe('20');
  await expect(page.locator('#Label8')).toHaveText(hint);
  expect(await page.inputValue('#Text1')).toBe('');
  await expect(page.locator('#Announcer')).toBeEmpty();

  // After the end, an empty box brings the end notice again; typed text
  // asks for its acceptance.
  await page.click('#Command5');
  await dismissNotice(page, noticeTexts.drillOver, 'NoticeInformation');
  await page.fill('#Text1', 'x');
  await page.click('#Command5');
  await dismissNotice(page, noticeTexts.confirmAnswer, 'NoticeInformation');

  await page.click('#Command7');
  expect(await focused(page)).toBe('EndedTitle');
  // The drill, still there unseen for a moment, takes no press.
  for (let i = 0; i < 2; ++i) {
    await page.keyboard.press('Tab');
    await page.keyboard.press('Space');
  }
  await expect(page.locator('#Ended')).toBeVisible();
  await expect(page.locator('#Ended')).toContainText('Опрос завершён.');
  // The drill goes a moment after the focus has left it; the notice's OK
  // stays, in its closed dialog.
  await expect(page.locator('#Form1, #Form2, button, input')).toHaveCount(1);
  await expect(page.locator('#Notice')).toBeHidden();
  await expect(page.locator('#EndedTitle')).toHaveAccessibleDescription('Чтобы пройти его снова, обновите страницу.');

  // A reload starts a new drill.
  await page.reload();
  await page.waitForSelector('html[data-core]');
  await expect(page.locator('#Command2')).toBeVisible();
  expect(await text(page, 'Label7')).toBe('');
  expect(errors).toEqual([]);
});
