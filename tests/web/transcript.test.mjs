// The page's core against the native one: the same drills, seeded at the
// same times and driven by the same script as core_transcript's, must give
// the same transcript, byte for byte, what the narrator says after each
// press included.
import { test } from '@playwright/test';
import { expectNativeTranscript, open } from './drill.mjs';

test('the page\'s core writes the native core\'s transcript', async ({ page }) => {
  await open(page);
  await expectNativeTranscript(page);
});
