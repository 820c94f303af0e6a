// The README's pictures of the page: at desktop width with a problem
// answered and the rules beside it, and on a phone.
//   node screenshots.mjs URL OUT_DIR   (scripts/screenshots-web runs it)
import { chromium, devices } from 'playwright';

const [url, out] = process.argv.slice(2);
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium' });

async function drill(page) {
  await page.goto(url);
  await page.waitForSelector('html[data-core]');
  await page.evaluate(() => document.fonts.ready);
  await page.locator('#Command2').click();
  await page.locator('#Text1').fill('5-2х-4');
  await page.locator('#Command3').click();
}

const desktop = await browser.newPage({ viewport: { width: 1240, height: 520 } });
await drill(desktop);
await desktop.locator('#Command1').click();
await desktop.locator('#Command5').focus();
await desktop.screenshot({ path: `${out}/web-desktop.png` });

const { defaultBrowserType, ...pixel } = devices['Pixel 7'];
const phone = await browser.newPage({ ...pixel, deviceScaleFactor: 2 });
await drill(phone);
await phone.screenshot({ path: `${out}/web-phone.png` });
await browser.close();
