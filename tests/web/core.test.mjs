// How the page gets its core: core.wasm, streamed or compiled from its bytes
// when the server names it otherwise, and core-fallback.js, the same module
// as JavaScript, where WebAssembly is missing or refused.
import { test, expect } from '@playwright/test';
import { answer, expectNativeTranscript, open, problemOf, text } from './drill.mjs';

// Notes which of WebAssembly's ways in the page takes; or takes WebAssembly
// away, as a browser without it.
function watchWebAssembly(missing) {
  if (missing) {
    delete window.WebAssembly;
    return;
  }
  window.__wasmCalls = [];
  for (const name of ['instantiateStreaming', 'instantiate']) {
    const original = WebAssembly[name];
    WebAssembly[name] = function (...args) {
      window.__wasmCalls.push(name);
      return original.apply(this, args);
    };
  }
}

// The core's files the page fetches.
function coreFiles(page) {
  const files = [];
  page.on('request', (request) => {
    const file = new URL(request.url()).pathname.split('/').pop();
    if (file.startsWith('core'))
      files.push(file);
  });
  return files;
}

// name, how the page is served or where it runs, the core's files fetched,
// WebAssembly's calls.
const ways = [
  ['core.wasm served as application/wasm', async () => {}, ['core.js', 'core.wasm'], ['instantiateStreaming']],
  ['core.wasm served as application/octet-stream', async (page) => {
    await page.route('**/core.wasm', async (route) => {
      const response = await route.fetch();
      await route.fulfill({ response, headers: { ...response.headers(), 'content-type': 'application/octet-stream' } });
    });
  }, ['core.js', 'core.wasm'], ['instantiateStreaming', 'instantiate']],
  ['WebAssembly refused by a CSP without \'wasm-unsafe-eval\'', async (page) => {
    await page.route((url) => url.pathname.endsWith('/'), async (route) => {
      const response = await route.fetch();
      const body = await response.text();
      expect(body).toContain(' \'wasm-unsafe-eval\'');
      await route.fulfill({ response, body: body.replace(' \'wasm-unsafe-eval\'', '') });
    });
  }, ['core.js', 'core.wasm', 'core-fallback.js'], ['instantiateStreaming', 'instantiate']],
  ['no WebAssembly at all', async (page) => {
    await page.addInitScript(watchWebAssembly, true);
  }, ['core.js', 'core-fallback.js'], undefined],
];

for (const [name, serve, files, calls] of ways) {
  test(`the drill runs with ${name}`, async ({ page }) => {
    if (calls)
      await page.addInitScript(watchWebAssembly, false);
    await serve(page);
    const fetched = coreFiles(page);
    await open(page);
    await page.click('#Command2');
    const problem = problemOf(await text(page, 'Label1'));
    expect(problem).toBeTruthy();
    await answer(page, problem.cyrillic);
    await expect(page.locator('#Label8')).toHaveText('Верно');
    expect([...new Set(fetched)].sort()).toEqual([...files].sort());
    expect(await page.evaluate(() => window.__wasmCalls)).toEqual(calls);
  });
}

test('without WebAssembly, the fallback writes the native core\'s transcript', async ({ page }) => {
  await page.addInitScript(watchWebAssembly, true);
  const fetched = coreFiles(page);
  await open(page);
  await expectNativeTranscript(page);
  expect(fetched).toContain('core-fallback.js');
  expect(fetched).not.toContain('core.wasm');
});
