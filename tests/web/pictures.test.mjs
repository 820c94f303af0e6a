// A phone's pictures: the backdrop's top as a banner, fine enough for the
// screen and the same as the backdrop shows there, and what a first visit
// downloads of pictures, the worker's fetches included.
import { test, expect } from '@playwright/test';
import { open } from './drill.mjs';

const phone = { isMobile: true, hasTouch: true };
const fileOf = (address) => new URL(address).pathname.split('/').pop();

test.describe('a first visit on a phone 390 pixels wide at ratio 3', () => {
  test.use({ ...phone, viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 });

  test('downloads at most 60 KB of pictures, the worker\'s included', async ({ page, context }) => {
    // Every picture the network sent, to the page or to its worker; what the
    // worker hands the page from its cache came over the network once
    // already. A response revalidated from the browser's cache sends no body
    // (Playwright gives it as the difference of the two headers' sizes).
    const pictures = [];
    context.on('requestfinished', async (request) => {
      const response = await request.response();
      if (!response || response.fromServiceWorker() || !(response.headers()['content-type'] ?? '').startsWith('image/'))
        return;
      const { responseBodySize } = await request.sizes();
      pictures.push({ file: fileOf(request.url()), bytes: Math.max(0, responseBodySize), worker: Boolean(request.serviceWorker()) });
    });
    await open(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    // Done once the worker keeps the banner shown; the favicon may come later.
    await expect.poll(() => page.evaluate(async () => Boolean(await caches.match(document.getElementById('Backdrop').currentSrc)))).toBe(true);
    await page.waitForTimeout(500);
    const total = pictures.reduce((sum, { bytes }) => sum + bytes, 0);
    console.log(`pictures of a first visit: ${total} bytes`, pictures);
    expect(pictures.map(({ file }) => file)).toContain(fileOf(await page.locator('#Backdrop').evaluate((img) => img.currentSrc)));
    expect(total, JSON.stringify(pictures)).toBeLessThanOrEqual(60000);
  });
});

// How far two screenshots of one size differ: the mean difference of their
// colour channels (0 to 255), and the share of pixels where a channel differs
// by more than a quarter. Decoded by the browser, on a page of its own.
async function difference(context, a, b) {
  const blank = await context.newPage();
  try {
    return await blank.evaluate(async ([a, b]) => {
      const pixels = async (base64) => {
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
        const drawing = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
        drawing.drawImage(bitmap, 0, 0);
        return drawing.getImageData(0, 0, bitmap.width, bitmap.height);
      };
      const [x, y] = await Promise.all([pixels(a), pixels(b)]);
      if (x.width !== y.width || x.height !== y.height)
        return { sizes: [[x.width, x.height], [y.width, y.height]] };
      let sum = 0;
      let far = 0;
      for (let i = 0; i < x.data.length; i += 4) {
        let most = 0;
        for (let c = 0; c < 3; ++c) {
          const d = Math.abs(x.data[i + c] - y.data[i + c]);
          sum += d;
          most = Math.max(most, d);
        }
        if (most > 64)
          ++far;
      }
      const count = x.data.length / 4;
      return { mean: sum / (3 * count), far: far / count };
    }, [a.toString('base64'), b.toString('base64')]);
  } finally {
    await blank.close();
  }
}

for (const ratio of [1, 2, 3]) {
  test.describe(`a phone at ratio ${ratio}`, () => {
    test.use({ ...phone, deviceScaleFactor: ratio });

    // The banner beside the whole backdrop in the same place, which shows
    // the top of itself there: the same picture, but for the finer detail
    // and compression of each.
    test('its banner covers the screen\'s pixels and shows the backdrop\'s top', async ({ page, context }, testInfo) => {
      for (const width of [320, 390, 706]) {
        await page.setViewportSize({ width, height: 800 });
        await open(page);
        const backdrop = page.locator('#Backdrop');
        await backdrop.evaluate((img) => img.decode());
        const chosen = fileOf(await backdrop.evaluate((img) => img.currentSrc));
        const shown = await backdrop.evaluate((img) => img.getBoundingClientRect().width);
        expect(chosen, `${width} px`).toMatch(/^banner-\d+\.jpg$/);
        expect(Number(chosen.match(/\d+/)[0]), `${width} px`).toBeGreaterThanOrEqual(Math.ceil(shown * ratio));

        const banner = await backdrop.screenshot({ animations: 'disabled', path: testInfo.outputPath(`banner-${width}.png`) });
        await backdrop.evaluate(async (img) => {
          img.parentElement.querySelector('source').remove();
          await new Promise((resolve) => requestAnimationFrame(resolve));
          await img.decode();
        });
        expect(fileOf(await backdrop.evaluate((img) => img.currentSrc))).toMatch(/^background/);
        const whole = await backdrop.screenshot({ animations: 'disabled', path: testInfo.outputPath(`backdrop-${width}.png`) });
        const { mean, far, sizes } = await difference(context, banner, whole);
        console.log(`${width} px at ${ratio}x, ${chosen}: mean difference ${mean?.toFixed(2)}, ${(far * 100).toFixed(3)}% far`);
        expect(sizes, `${width} px`).toBeUndefined();
        expect(mean, `${width} px`).toBeLessThan(6);
        expect(far, `${width} px`).toBeLessThan(0.01);
      }
    });
  });
}
