// The page at 1× beside the desktop's main window in the same state, pixel by
// pixel: at launch, and with the first task on view after "Начало". The
// desktop side (TILMORA_COMPARE_TOOL, tests/program/compare_with_page) draws
// the window, prints where the two differ, writes its own picture and an
// image of the differences, and fails above its limits.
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

// Runs the desktop side; its report goes to the test's output either way.
function compare(testInfo, name, firstProblem) {
  const [shot, desktop, diff] = ['page', 'desktop', 'diff'].map((what) => testInfo.outputPath(`${name}-${what}.png`));
  const args = [shot, desktop, diff, ...(firstProblem ? [String(firstProblem)] : [])];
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
    await shotOfDrill(page, testInfo.outputPath('launch-page.png'));
    const { passed, report } = compare(testInfo, 'launch');
    expect(passed, report).toBe(true);
  });

  test('with the first task on view', async ({ page }, testInfo) => {
    await open(page);
    await page.click('#Command2');
    const problem = problemOf(await text(page, 'Label1'));
    expect(problem).toBeTruthy();
    await shotOfDrill(page, testInfo.outputPath('task-page.png'));
    const { passed, report } = compare(testInfo, 'task', problem.number);
    expect(passed, report).toBe(true);
  });
});
