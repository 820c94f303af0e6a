// What the page's tests share: opening the page, the problems as the native
// core has them, and the texts the page shows and says.
import { execFileSync } from 'node:child_process';
import { expect } from '@playwright/test';

export const tool = process.env.TILMORA_TRANSCRIPT_TOOL;
export const bank = JSON.parse(execFileSync(tool, ['bank'], { encoding: 'utf8' }));
export const problemOf = (expression) => bank.find((problem) => problem.expression === expression);

export const hint = 'Исправления - до нажатия ПРИНЯТЬ ОТВЕТ';
export const formatHint = 'Без пробелов. Буквы, строчные. Порядок слагаемых сохранить.';
// With the first task: what to do, and that only the first answer counts.
export const intro = 'Раскройте скобки в математическом выражении. Исправления, до нажатия ПРИНЯТЬ ОТВЕТ. ';
export const noticeTexts = {
  answerFirst: 'Вначале дайте ответ, затем можете повторить правило.',
  confirmAnswer: 'Подтвердите принятие введённого ответа',
  drillOver: 'Опрос окончен.',
};

// Opened, and the core running: from the first paint the page only takes
// presses, which the core answers once it has loaded.
export async function open(page) {
  await page.goto('./');
  await page.waitForSelector('html[data-core]');
}

export const text = (page, id) => page.locator(`#${id}`).textContent();
export const focused = (page) => page.evaluate(() => document.activeElement?.id ?? '');

// Presses the notice's OK after checking its caption, text and icon, and
// that it stands modal over a backdrop that takes the page's clicks.
export async function dismissNotice(page, textOfNotice, icon) {
  const notice = page.locator('#Notice');
  await expect(notice).toBeVisible();
  await expect(notice).toHaveAttribute('aria-modal', 'true');
  await expect(page.locator('#NoticeBackdrop')).toBeVisible();
  await expect(page.locator('#NoticeCaption')).toHaveText('Тилмора');
  await expect(page.locator('#NoticeText')).toHaveText(textOfNotice);
  await expect(page.locator(`#${icon}`)).toBeVisible();
  await expect(page.locator('#Notice .icon:visible')).toHaveCount(1);
  expect(await focused(page)).toBe('NoticeOk');
  await page.click('#NoticeOk');
  await expect(notice).toBeHidden();
  await expect(page.locator('#NoticeBackdrop')).toBeHidden();
}

export async function answer(page, typed) {
  await page.fill('#Text1', typed);
  await page.click('#Command3');
}
