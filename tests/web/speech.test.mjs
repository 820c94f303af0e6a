// The Orca screen reader beside the page in Chromium and in Firefox ESR,
// with real key presses on a virtual X display: two whole drills each, at a
// student's pace and quickly (check_web_speech.py). A browser
// that is not installed, or no way to run Orca without ending this user's
// own, skips with the reason the script gives (exit code 77).
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { test, expect } from '@playwright/test';

const check = fileURLToPath(new URL('check_web_speech.py', import.meta.url));
const skipped = 77;

for (const browser of ['chromium', 'firefox']) {
  // Playwright takes a test's fixtures from its first parameter, which must
  // be an object pattern even when, as here, it asks for none.
  // eslint-disable-next-line no-empty-pattern
  test(`Orca in ${browser}: the rules, the tasks, the notices once, the verdicts, the end`, async ({}, testInfo) => {
    test.setTimeout(600000);
    // SIGKILL: the script runs in a PID namespace of its own, whose first
    // process outlives a SIGTERM and holds the output open.
    const run = spawnSync('python3', [check, browser, process.env.TILMORA_SITE], {
      encoding: 'utf8', timeout: 580000, killSignal: 'SIGKILL',
    });
    await testInfo.attach('speech', { body: `${run.stdout}${run.stderr}`, contentType: 'text/plain' });
    test.skip(run.status === skipped, run.stdout.trim().split('\n').pop());
    expect(run.status, `${run.stdout}${run.stderr}`).toBe(0);
  });
}
