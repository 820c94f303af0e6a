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

// The ways a whole drill answers its problems, in turn: right in either
// letter, wrong, with mixed letters, not at all, typed but not accepted, and
// right with the rules looked up after.
export const ways = ['cyrillic', 'latin', 'wrong', 'mixed', 'unanswered', 'confirmFirst', 'rulesThenNext'];
// How many letters х an answer has: with mixed letters an answer is right
// only where there is one.
export const variables = (answerText) => [...answerText].filter((c) => c === 'х').length;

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

// The drills of the transcripts compared with core_transcript's.
const drills = 2000;

// The script of core_transcript.cpp, step for step, run inside the page
// through its core.
async function transcriptInPage(page) {
  return page.evaluate(async ({ drills, bank }) => {
    const core = await import(new URL('core.js', document.baseURI).href);
    const module = await core.default();
    const lines = [];
    for (let s = 0; s < drills; ++s) {
      const ticks = 1766112000000000000n + BigInt(s) * 982451653n;
      const drill = new module.Drill(Number(ticks >> 32n), Number(ticks & 0xffffffffn));
      const line = (step, press) => lines.push(`${step} | ${drill.questionNumber()} ${drill.attempts()} ${drill.mistakes()} `
        + `${Number(drill.rulesAllowed())} ${Number(drill.problemCurrent())} | ${drill.expressionText()} | `
        + `${drill.questionText()} | ${drill.mistakesText()} | ${drill.verdictText()}`
        + (press ? ` | ${drill.afterPress(press)}` : ''));
      const accept = (answer) => { drill.acceptAnswer(answer); line(`accept ${answer}`, module.Press.Accept); };
      const next = (answer) => {
        const { outcome, clearAnswer } = drill.nextProblem(answer);
        line(`next ${answer} -> ${outcome.value} ${Number(clearAnswer)}`, module.Press.Next);
      };
      lines.push(`drill ${ticks}`);
      next('х');
      accept('x');
      line(`start ${Number(drill.start())}`, module.Press.Start);
      line(`order ${Array.from({ length: 20 }, (_, i) => drill.orderAt(i + 1)).join(' ')}`);
      line(`start ${Number(drill.start())}`, module.Press.Start);
      for (let p = 1; p <= 22; ++p) {
        const problem = bank[drill.orderAt(p) - 1];
        const cyrillic = problem?.cyrillic ?? '';
        const latin = problem?.latin ?? '';
        switch ((s * 7 + p) % 6) {
        case 0: accept(cyrillic); break;
        case 1: accept(latin); break;
        case 2: accept('0'); break;
        case 3: break;
        case 4: next('typed'); accept(`${cyrillic} `); break;
        default: accept(''); accept(cyrillic); accept(latin); break;
        }
        next('');
      }
      drill.delete();
    }
    return lines.join('\n') + '\n';
  }, { drills, bank });
}

// The page's core gives, byte for byte, core_transcript's transcript.
export async function expectNativeTranscript(page) {
  const native = execFileSync(tool, ['transcript', String(drills)], { maxBuffer: 1 << 28 });
  const inPage = Buffer.from(await transcriptInPage(page), 'utf8');
  expect(native.length).toBeGreaterThan(drills * 1000);
  if (!inPage.equals(native)) {
    const ours = inPage.toString('utf8').split('\n'), theirs = native.toString('utf8').split('\n');
    const line = ours.findIndex((text, i) => text !== theirs[i]);
    expect(ours[line], `line ${line + 1}`).toBe(theirs[line]);
  }
  expect(inPage.equals(native)).toBe(true);
}
