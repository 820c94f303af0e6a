// The Orca screen reader beside the page in Chromium, with real key presses
// on a virtual X display: tests/speech/check_web_speech.py, which says why
// when it skips (exit code 77: no way to run Orca without ending this user's
// own).
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { test, expect } from '@playwright/test';

const check = fileURLToPath(new URL('../../tests/speech/check_web_speech.py', import.meta.url));
const skipped = 77;

test('Orca says the rules, the tasks, the notices, a verdict and the end', async ({}, testInfo) => {
  test.setTimeout(300000);
  const run = spawnSync('python3', [check, process.env.TILMORA_SITE], { encoding: 'utf8', timeout: 280000 });
  await testInfo.attach('speech', { body: `${run.stdout}${run.stderr}`, contentType: 'text/plain' });
  test.skip(run.status === skipped, run.stdout.trim().split('\n').pop());
  expect(run.status, `${run.stdout}${run.stderr}`).toBe(0);
});
