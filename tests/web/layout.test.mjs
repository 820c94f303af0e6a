// The main view at desktop width: the window's texts, places, colours and
// fonts, the buttons' edges, its focus order, the start button leaving the
// view, no default button, the rules beside the drill, and the notices.
import { test, expect } from '@playwright/test';
import { answer, dismissNotice, focused, hint, noticeTexts, open, text } from './drill.mjs';

// id, left, top, width, height in CSS px inside Form1, text at launch, colour.
const controls = [
  ['Label6', 80, 72, 129, 17, 'Задано вопросов:', 'rgb(0, 0, 128)'],
  ['Label7', 208, 72, 41, 25, '', 'rgb(0, 0, 128)'],
  ['Command2', 312, 80, 113, 33, 'Начало', 'rgb(0, 0, 0)'],
  ['Label4', 496, 72, 129, 17, 'Сделано  ошибок:', 'rgb(0, 0, 128)'],
  ['Label5', 624, 72, 41, 25, '', 'rgb(225, 0, 0)'],
  ['Label2', 96, 136, 521, 25, 'Раскройте скобки в математическом выражении', 'rgb(0, 0, 192)'],
  ['Label3', 64, 160, 577, 25, '(Без пробелов. Буквы - строчные. Порядок слагаемых сохранить.)', 'rgb(0, 0, 0)'],
  ['Label8', 152, 184, 401, 25, hint, 'rgb(225, 0, 0)'],
  ['Label1', 72, 208, 305, 49, '', 'rgb(0, 0, 192)'],
  ['Text1', 384, 208, 257, 49, '', 'rgb(0, 0, 192)'],
  ['Command3', 288, 256, 153, 33, 'Принять ответ', 'rgb(0, 0, 0)'],
  ['Command5', 296, 320, 137, 33, 'Ещё пример', 'rgb(0, 0, 0)'],
  ['Command1', 176, 384, 137, 33, 'Правила', 'rgb(0, 0, 0)'],
  ['Command7', 408, 384, 129, 33, 'Выход', 'rgb(0, 0, 0)'],
];

const boxIn = (page, id) => page.evaluate((id) => {
  const form = document.getElementById('Form1').getBoundingClientRect();
  const box = document.getElementById(id).getBoundingClientRect();
  return [box.left - form.left, box.top - form.top, box.width, box.height];
}, id);

const tabOrder = async (page, count) => {
  const ids = [await focused(page)];
  for (let i = 1; i < count; ++i) {
    await page.keyboard.press('Tab');
    ids.push(await focused(page));
  }
  return ids;
};

test.beforeEach(async ({ page }) => {
  await open(page);
});

test('texts, places, colours and fonts as the window draws them', async ({ page }) => {
  // From 707 px wide, the window's own layout, with nothing to scroll sideways.
  await page.setViewportSize({ width: 707, height: 720 });
  expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBe(707);
  expect(await boxIn(page, 'Form1')).toEqual([0, 0, 706, 487]);
  expect(await boxIn(page, 'Backdrop')).toEqual([0, 0, 707, 488]);
  for (const [id, left, top, width, height, launchText, colour] of controls) {
    expect(await boxIn(page, id), id).toEqual([left, top, width, height]);
    const style = await page.locator(`#${id}`).evaluate((element) => getComputedStyle(element).color);
    expect(style, id).toBe(colour);
    if (id !== 'Text1')
      expect(await text(page, id), id).toBe(launchText);
  }
  const fonts = await page.evaluate(async () => {
    await document.fonts.ready;
    return [...document.fonts].filter((font) => font.status === 'loaded').map((font) => `${font.family} ${font.weight}`);
  });
  expect(fonts.sort()).toEqual(['Tilmora Sans 400', 'Tilmora Sans 700']);
  const picture = await page.locator('#Backdrop').evaluate((img) => [img.complete, img.naturalWidth]);
  expect(picture).toEqual([true, 707]);
});

// The outer corners of a button's raised edge, as R,G,B: top left, top right,
// bottom left, bottom right. The shot is decoded on a blank page of its own.
async function cornersOf(page, id) {
  const shot = (await page.locator(`#${id}`).screenshot()).toString('base64');
  const blank = await page.context().newPage();
  const corners = await blank.evaluate(async (shot) => {
    const picture = new Image();
    picture.src = `data:image/png;base64,${shot}`;
    await picture.decode();
    const canvas = new OffscreenCanvas(picture.width, picture.height);
    const context = canvas.getContext('2d');
    context.drawImage(picture, 0, 0);
    const [right, bottom] = [picture.width - 1, picture.height - 1];
    return [[0, 0], [right, 0], [0, bottom], [right, bottom]]
      .map(([x, y]) => [...context.getImageData(x, y, 1, 1).data.slice(0, 3)].join(','));
  }, shot);
  await blank.close();
  return corners;
}

test('each button\'s raised edge has the dark side\'s corners', async ({ page }) => {
  for (const id of ['Command1', 'Command2', 'Command3', 'Command5', 'Command7'])
    expect(await cornersOf(page, id), id).toEqual(['255,255,255', '0,0,0', '0,0,0', '0,0,0']);
});

test('focus order, the start button leaving the view, and no default button', async ({ page }) => {
  const order = ['Command1', 'Command2', 'Command5', 'Command7', 'Text1', 'Command3'];
  expect(await tabOrder(page, 6)).toEqual(order);

  await page.locator('#Command2').focus();
  await page.keyboard.press('Space');
  const [left, top] = await boxIn(page, 'Command2');
  expect([left, top]).toEqual([1133, 0]);
  expect(await page.locator('#Command2').isVisible()).toBe(true);
  await page.locator('#Command1').focus();
  expect(await tabOrder(page, 6)).toEqual(order);
  // Focused out of sight, it scrolls nothing into view.
  expect(await page.locator('#Form1').evaluate((form) => form.scrollLeft)).toBe(0);
  expect(await text(page, 'Label7')).toBe('1');
  const task = await text(page, 'Label1');
  await page.locator('#Command2').focus();
  await page.keyboard.press('Space');
  expect(await text(page, 'Label7')).toBe('1');
  expect(await text(page, 'Label1')).toBe(task);
  await expect(page.locator('#Announcer')).toHaveText('Опрос уже идёт');

  // Enter and Escape press no focused button; Space does.
  for (const id of ['Command1', 'Command5', 'Command7', 'Command3']) {
    await page.locator(`#${id}`).focus();
    await page.keyboard.press('Enter');
    await page.keyboard.press('Escape');
    await expect(page.locator('#Notice'), id).toBeHidden();
    await expect(page.locator('#Form2'), id).toBeHidden();
    await expect(page.locator('#Form1'), id).toBeVisible();
    expect(await text(page, 'Label7'), id).toBe('1');
    expect(await text(page, 'Label8'), id).toBe(hint);
    expect(await focused(page), id).toBe(id);
  }
  await page.locator('#Command1').focus();
  await page.keyboard.press('Space');
  await expect(page.locator('#Notice')).toBeVisible();
  await page.click('#NoticeOk');

  // Enter and Escape in the answer box accept nothing and move nothing.
  await page.locator('#Text1').focus();
  await page.keyboard.type('5-2х-4');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Escape');
  await expect(page.locator('#Notice')).toBeHidden();
  expect(await text(page, 'Label8')).toBe(hint);
  expect(await page.inputValue('#Text1')).toBe('5-2х-4');
  expect(await focused(page)).toBe('Text1');
});

test('the rules: beside the drill, not modal, one at a time', async ({ page }) => {
  await page.click('#Command1');
  const rules = page.locator('#Form2');
  await expect(rules).toBeVisible();
  // On the close button, the focus takes a screen reader into the rules.
  expect(await focused(page)).toBe('Form2Close');
  const [form, view] = await Promise.all(['#Form1', '#Form2'].map((selector) =>
    page.locator(selector).boundingBox()));
  expect(view.x >= form.x + form.width || view.y >= form.y + form.height).toBe(true);
  expect(await rules.evaluate((dialog) => dialog.matches(':modal'))).toBe(false);
  await expect(page.locator('#Form2Caption')).toHaveText('Правила');
  expect(await page.locator('#Form2 .client').boundingBox()).toMatchObject({ width: 485, height: 268 });
  // As written, the formulas' no-break spaces and word joiners aside.
  const written = await page.locator('#Form2Label3').evaluate((label) =>
    label.textContent.replace(/\u2060/g, '').replace(/\u00a0/g, ' '));
  expect(written).toBe(
    '2) если перед скобками был знак плюс, то каждое слагаемое, стоявшее в скобках, записывается со своим знаком.   (2х-7) = 2х-7,   4+(-5+х) = 4-5+х ;');

  // The drill goes on with the rules open; asked again, still one view.
  await page.click('#Command2');
  expect(await text(page, 'Label7')).toBe('1');
  await answer(page, '1');
  await page.click('#Command1');
  expect(await page.locator('dialog[open]').count()).toBe(1);
  expect(await focused(page)).toBe('Form2Close');
  await page.keyboard.press('Escape');
  await expect(rules).toBeHidden();
  expect(await focused(page)).toBe('Command1');
  await page.click('#Command1');
  await expect(rules).toBeVisible();
  await page.click('#Form2Close');
  await expect(rules).toBeHidden();
});

test('the notices are modal: nothing under them takes a press', async ({ page }) => {
  await page.click('#Command2');
  await page.fill('#Text1', 'typed');
  await page.click('#Command5');
  await expect(page.locator('#Notice')).toBeVisible();
  // A click on the drill's buttons under the notice reaches the backdrop.
  await page.mouse.click(...await page.locator('#Command3').boundingBox().then((b) => [b.x + 5, b.y + 5]));
  await page.keyboard.press('Tab');
  expect(await focused(page)).toBe('NoticeOk');
  expect(await text(page, 'Label8')).toBe(hint);
  await dismissNotice(page, noticeTexts.confirmAnswer, 'NoticeInformation');
  expect(await focused(page)).toBe('Command5');
});

for (const ratio of [1, 2, 3]) {
  test.describe(`at device pixel ratio ${ratio}`, () => {
    test.use({ deviceScaleFactor: ratio });
    test('the backdrop made for the ratio', async ({ page }) => {
      const picture = await page.locator('#Backdrop').evaluate((img) => [img.currentSrc.split('/').at(-1), img.naturalWidth]);
      // The width descriptors scale the natural size back to CSS pixels.
      expect(picture).toEqual([ratio === 1 ? 'background.jpg' : `background@${ratio}x.jpg`, 707]);
      expect(await boxIn(page, 'Backdrop')).toEqual([0, 0, 707, 488]);
    });
  });
}

// What the markup shows before the page's module has loaded is the core's
// wording, word for word: the core is where the drill's texts are kept.
test('the markup\'s texts are the core\'s', async ({ page }) => {
  await open(page);
  const differing = await page.evaluate(async () => {
    const core = await (await import(new URL('core.js', document.baseURI).href)).default();
    const markup = new DOMParser().parseFromString(await (await fetch('index.html')).text(), 'text/html');
    // element, where its text is (its content or an attribute), the core's name
    const texts = [
      ['title', null, 'title'], ['h1', null, 'title'], ['#Label6', null, 'questionsCaption'],
      ['#Label4', null, 'mistakesCaption'], ['#Label2', null, 'instruction'], ['#Label3', null, 'formatHint'],
      ['#Label8', null, 'correctionHint'], ['#Command1', null, 'rulesButton'], ['#Command2', null, 'startButton'],
      ['#Command3', null, 'acceptButton'], ['#Command5', null, 'nextButton'], ['#Command7', null, 'exitButton'],
      ['#Form2Caption', null, 'rulesTitle'], ['#NoticeCaption', null, 'title'],
      ['#Text1', 'aria-label', 'answerBoxName'], ['#Form2Close', 'aria-label', 'closeRulesName'],
      ['#Label7Spoken', 'aria-description', 'questionDescription'],
      ['#Label5Spoken', 'aria-description', 'mistakesDescription'],
      ['#Label8Spoken', 'aria-description', 'verdictDescription'],
      ['#Label1Spoken', 'aria-description', 'taskDescription'],
      ['#OldBrowser', null, 'oldBrowser'], ['meta[name=description]', 'content', 'pageDescription'],
    ];
    // Each label beside its spoken form.
    const spoken = [...markup.querySelectorAll('#Form1 > .label')].flatMap((label) => {
      const said = markup.getElementById(`${label.id}Spoken`)?.textContent;
      return said === core.spoken(label.textContent) ? [] : [`#${label.id}Spoken: ${JSON.stringify(said)}`];
    });
    return texts.flatMap(([selector, attribute, name]) => {
      const element = markup.querySelector(selector);
      const shown = attribute ? element?.getAttribute(attribute) : element?.textContent;
      return shown === core.wording(name) ? [] : [`${selector}: ${JSON.stringify(shown)} for ${name}`];
    }).concat(spoken);
  });
  expect(differing).toEqual([]);
});
