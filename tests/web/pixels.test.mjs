// The page at 1× beside the desktop's main window in the same state, pixel by
// pixel: at launch, and with each task on view after "Начало" and "Ещё
// пример". The desktop side (TILMORA_COMPARE_TOOL,
// compare_with_page.cpp beside this file) draws the window, prints where the two
// differ, writes its own picture and an image of the differences, and fails
// above its limits.
import { execFileSync } from 'node:child_process';
import { test, expect } from '@playwright/test';
import { open, problemOf, text } from './drill.mjs';

const tool = process.env.TILMORA_COMPARE_TOOL;

test.use({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1 });

// The main view as drawn, once its fonts and picture are in.
async function shotOfDrill(page, path) {
  await page.evaluate(async () => {
    await document.fonts.ready;
    await document.getElementById('Backdrop').decode();
  });
  // Off the drill, so that no button shows a pointer over it.
  await page.mouse.move(1020, 760);
  await page.locator('#Form1').screenshot({ path, animations: 'disabled', caret: 'hide' });
}

// The colour the page gives the verdict, as R,G,B.
const verdictColour = (page) => page.locator('#Label8')
  .evaluate((label) => getComputedStyle(label).color.match(/\d+/g).slice(0, 3).join(','));

// Runs the desktop side with the steps so far, each a problem's number and
// the answer accepted for it (compare_with_page's PROBLEM[=ANSWER]); its
// report goes to the test's output either way.
async function compare(page, testInfo, name, steps = []) {
  const [shot, desktop, diff] = ['page', 'desktop', 'diff'].map((what) => testInfo.outputPath(`${name}-${what}.png`));
  await shotOfDrill(page, shot);
  const args = ['--verdict-colour', await verdictColour(page), shot, desktop, diff, ...steps];
  let report;
  let passed = true;
  try {
    report = execFileSync(tool, args, { encoding: 'utf8', env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' } });
  } catch (failure) {
    if (failure.status !== 1)
      throw failure;
    report = failure.stdout;
    passed = false;
  }
  console.log(`${name}:\n${report}`);
  for (const path of [shot, desktop, diff])
    testInfo.attachments.push({ name: path.split('/').pop(), path, contentType: 'image/png' });
  return { passed, report };
}

test.describe('the page beside the desktop window', () => {
  test.skip(!tool, 'TILMORA_COMPARE_TOOL names no comparison tool');

  test('at launch', async ({ page }, testInfo) => {
    await open(page);
    const { passed, report } = await compare(page, testInfo, 'launch');
    expect(passed, report).toBe(true);
  });

  // Every task, question number and mistakes count of a drill, with right,
  // wrong and no answers in turn, each after its acceptance.
  test('each task on view', async ({ page }, testInfo) => {
    test.setTimeout(180000);
    await open(page);
    await page.click('#Command2');
    const steps = [];
    const failed = [];
    for (let position = 1; position <= 20; ++position) {
      const problem = problemOf(await text(page, 'Label1'));
      expect(problem).toBeTruthy();
      const typed = [problem.cyrillic, '0', problem.latin, null][(position - 1) % 4];
      if (typed !== null) {
        await page.fill('#Text1', typed);
        await page.click('#Command3');
      }
      steps.push(typed === null ? `${problem.number}` : `${problem.number}=${typed}`);
      const { passed, report } = await compare(page, testInfo, `task-${position}`, steps);
      if (!passed)
        failed.push(`question ${position}, problem ${problem.number}:\n${report}`);
      if (position < 20)
        await page.click('#Command5');
    }
    expect(failed, failed.join('\n')).toEqual([]);
  });
});
