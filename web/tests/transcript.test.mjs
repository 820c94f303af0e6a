// The page's core against the native one: the same drills, seeded at the
// same times and driven by the same script as core_transcript's, must give
// the same transcript, byte for byte, what the narrator says after each
// press included.
import { execFileSync } from 'node:child_process';
import { test, expect } from '@playwright/test';
import { bank, open, tool } from './drill.mjs';

const drills = 2000;

// The script of core_transcript.cpp, step for step, run inside the page.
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

test('the page\'s core writes the native core\'s transcript', async ({ page }) => {
  await open(page);
  const native = execFileSync(tool, ['transcript', String(drills)], { maxBuffer: 1 << 28 });
  const inPage = Buffer.from(await transcriptInPage(page), 'utf8');
  expect(native.length).toBeGreaterThan(drills * 1000);
  if (!inPage.equals(native)) {
    const ours = inPage.toString('utf8').split('\n'), theirs = native.toString('utf8').split('\n');
    const line = ours.findIndex((text, i) => text !== theirs[i]);
    expect(ours[line], `line ${line + 1}`).toBe(theirs[line]);
  }
  expect(inPage.equals(native)).toBe(true);
});
