// The page's tests in Debian's Chromium: every *.test.mjs of this folder.
// scripts/test-web builds the site and the native transcript tool and names
// them in TILMORA_SITE and TILMORA_TRANSCRIPT_TOOL, the browser in CHROMIUM;
// the site is served under a sub-path, as a school's server might.
import { defineConfig } from '@playwright/test';

const port = Number(process.env.TILMORA_PORT ?? 8790);
export const prefix = '/school/drill/';

export default defineConfig({
  testDir: '.',
  testMatch: /.*\.test\.mjs$/,
  reporter: [['list']],
  outputDir: '../../build-web/test-results',
  workers: Number(process.env.TILMORA_WORKERS ?? 4),
  timeout: 60000,
  use: {
    browserName: 'chromium',
    baseURL: `http://127.0.0.1:${port}${prefix}`,
    viewport: { width: 1280, height: 720 },
    launchOptions: { executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium' },
  },
  webServer: {
    command: `python3 ../../web/serve.py "${process.env.TILMORA_SITE}" --port ${port} --prefix ${prefix}`,
    url: `http://127.0.0.1:${port}${prefix}`,
    reuseExistingServer: false,
  },
});
