// The SCORM package in a school's platform: the page in the player's frame
// of a stand-in for Moodle (platform.py, scorm-again as the API), each value
// it commits read back from the API and judged as Moodle takes it; the
// package's manifest; and the same package opened on its own.
import { execFileSync, spawn } from 'node:child_process';
import { statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { test, expect } from '@playwright/test';
import { problemOf } from './drill.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const packagePath = process.env.TILMORA_PACKAGE;
const scormAgain = createRequire(import.meta.url).resolve('scorm-again/scorm12');

let server;
let origin;
test.beforeAll(async () => {
  server = spawn('python3', [join(here, 'platform.py'), packagePath, scormAgain], { stdio: ['ignore', 'pipe', 'inherit'] });
  origin = await new Promise((resolve, reject) => {
    server.stdout.once('data', (data) => resolve(new URL(String(data).trim()).origin));
    server.once('exit', (code) => reject(new Error(`platform.py exited with ${code}`)));
  });
});
test.afterAll(() => server?.kill());

// What Moodle makes of the values stored (SCORM 1.2): the grade is the raw
// score as it is, out of the activity's 100, and only a number from 0 to
// 100 is taken; the status as set, 'not attempted' being refused.
function asMoodle(cmi) {
  const raw = cmi.core.score.raw;
  const number = Number(raw);
  const taken = raw !== '' && Number.isFinite(number) && number >= 0 && number <= 100;
  return { grade: taken ? number : null, status: cmi.core.lesson_status };
}

const interactionsOf = (cmi) => Object.values(cmi.interactions).map(({ id, type, student_response: response, result, time }) =>
  ({ id, type, response, result, time }));

// The package's files and manifest, read from the zip.
const zipped = JSON.parse(execFileSync('python3', ['-c', `
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    print(json.dumps({'names': z.namelist(), 'manifest': z.read('imsmanifest.xml').decode('utf-8'),
                      'times': sorted({str(i.date_time) for i in z.infolist()})}))
`, packagePath], { encoding: 'utf8' }));

// The player at the given query, the page in its frame with its core
// running; the requests and console messages of both kept.
async function openPlayer(page, query = '') {
  // Moodle serves .mjs as text/plain, which no browser runs as a module.
  expect(zipped.names.filter((name) => name.endsWith('.mjs'))).toEqual([]);
  const seen = { requests: [], responses: [], console: [] };
  page.on('request', (request) => seen.requests.push(request.url()));
  page.on('response', (response) => seen.responses.push([response.url(), response.status()]));
  page.on('console', (message) => ['error', 'warning'].includes(message.type()) && seen.console.push(message.text()));
  page.on('pageerror', (error) => seen.console.push(String(error)));
  await page.goto(`${origin}/mod/scorm/player.html${query}`);
  const packageFrame = () => page.frames().find((f) => f.url().includes('/mod_scorm/content/'));
  await expect.poll(() => Boolean(packageFrame())).toBe(true);
  const frame = packageFrame();
  await frame.waitForSelector('html[data-core]');
  const platform = () => page.evaluate(() => window.platform);
  return { frame, platform, seen };
}

// The player's frame sent elsewhere, and the page's pagehide come and gone.
async function leavePage(page) {
  await page.evaluate(() => { document.getElementById('scorm_object').src = 'about:blank'; });
  await page.waitForFunction(() => document.getElementById('scorm_object').contentWindow.location.href === 'about:blank');
}

async function answer(frame, typed) {
  await frame.fill('#Text1', typed);
  await frame.click('#Command3');
}

// What the student does with each problem, and what the platform is to
// record of it: the first judged answer as typed, or nothing.
const ways = {
  cyrillic: { typed: (p) => [p.cyrillic], right: true },
  latin: { typed: (p) => [p.latin], right: true },
  upperCase: { typed: (p) => [p.cyrillic.toUpperCase()], right: false },
  blanks: { typed: (p) => [` ${p.cyrillic.replace('+', ' + ')} `], right: false },
  corrected: { typed: (p) => [`${p.cyrillic}+0`, p.cyrillic], right: false },
  changedAfterRight: { typed: (p) => [p.latin, 'x'], right: true },
  unanswered: { typed: () => [], right: null },
};
// Fifteen right first answers of twenty: 75.
const plan = ['upperCase', 'cyrillic', 'latin', 'changedAfterRight', 'blanks', 'cyrillic', 'latin', 'cyrillic',
  'corrected', 'latin', 'cyrillic', 'changedAfterRight', 'unanswered', 'cyrillic', 'latin', 'cyrillic',
  'upperCase', 'latin', 'cyrillic', 'latin'];

// Plays problems as the plan says from the current one on, checking after
// each what was committed; returns the interactions expected in all.
async function play(frame, platform, steps, expected = []) {
  let rights = expected.filter((i) => i.result === 'correct').length;
  for (const step of steps) {
    const problem = problemOf(await frame.locator('#Label1').textContent());
    expect(problem).toBeTruthy();
    const way = ways[step];
    const typed = way.typed(problem);
    const storedBefore = (await platform()).stored.length;
    for (const text of typed)
      await answer(frame, text);
    if (way.right !== null) {
      expected.push({ id: `problem_${problem.number}`, type: 'fill-in', response: typed[0], result: way.right ? 'correct' : 'wrong' });
      if (way.right)
        ++rights;
      // Committed at once, once: a tab closed now loses nothing.
      const { stored } = await platform();
      expect(stored.length, step).toBe(storedBefore + 1);
      const last = stored.at(-1);
      expect(last.at).toBe('LMSCommit');
      const interactions = interactionsOf(last.cmi);
      expect(interactions.map(({ time, ...rest }) => rest), step).toEqual(expected);
      expect(interactions.at(-1).time).toMatch(/^([01]\d|2[0-3]):[0-5]\d:[0-5]\d$/);
      expect(asMoodle(last.cmi)).toEqual({ grade: rights * 5, status: 'incomplete' });
    } else {
      expect((await platform()).stored.length, step).toBe(storedBefore);
    }
    await frame.click('#Command5');
  }
  return expected;
}

// Every call succeeded, LMSInitialize first and LMSFinish last if at all.
function expectCallsClean(calls, finished) {
  expect(calls.filter((call) => call.result === 'false' || call.error !== '0')).toEqual([]);
  expect(calls[0].name).toBe('LMSInitialize');
  expect(calls.filter((call) => call.name === 'LMSInitialize')).toHaveLength(1);
  expect(calls.filter((call) => call.name === 'LMSFinish')).toHaveLength(finished ? 1 : 0);
  if (finished)
    expect(calls.at(-1).name).toBe('LMSFinish');
}

test('a whole drill in the platform: each first answer committed as typed, the grade and completed at the end', async ({ page, context }) => {
  const { frame, platform, seen } = await openPlayer(page);

  // At load: incomplete, the score out of 0 to 100, committed.
  const [loaded] = (await platform()).stored;
  expect(loaded.at).toBe('LMSCommit');
  expect(loaded.cmi.core.lesson_status).toBe('incomplete');
  expect(loaded.cmi.core.score).toEqual({ raw: '', min: '0', max: '100' });
  expect(interactionsOf(loaded.cmi)).toEqual([]);

  await frame.click('#Command2');
  const expected = await play(frame, platform, plan);
  expect(expected).toHaveLength(19);
  await expect(frame.locator('#NoticeText')).toHaveText('Опрос окончен.');
  const atEnd = (await platform()).stored.at(-1);
  expect(atEnd.at).toBe('LMSCommit');
  expect(asMoodle(atEnd.cmi)).toEqual({ grade: 75, status: 'completed' });
  expect(interactionsOf(atEnd.cmi).map(({ time, ...rest }) => rest)).toEqual(expected);
  expect(new Set(expected.map((i) => i.id)).size).toBe(19);
  expectCallsClean((await platform()).calls, false);

  // Ещё пример again after the end changes nothing stored.
  await frame.click('#NoticeOk');
  await frame.click('#Command5');
  await frame.click('#NoticeOk');
  expect((await platform()).stored).toHaveLength(21);

  // Выход ends the session; completed and the grade stay.
  await frame.click('#Command7');
  const { calls, stored } = await platform();
  expectCallsClean(calls, true);
  const final = stored.at(-1);
  expect(final.at).toBe('LMSFinish');
  expect(asMoodle(final.cmi)).toEqual({ grade: 75, status: 'completed' });
  expect(final.cmi.core.session_time).toMatch(/^\d{2,4}:[0-5]\d:[0-5]\d(\.\d{1,2})?$/);
  // Leaving the page afterwards ends nothing again.
  await leavePage(page);
  expect((await platform()).calls).toHaveLength(calls.length);

  // As Moodle serves a package: every file there, the modules as .js, the
  // core from its bytes without the streaming fallback's warnings; nothing
  // from elsewhere, no cookie, no worker inside the platform.
  expect(seen.requests.filter((url) => new URL(url).origin !== origin)).toEqual([]);
  expect(seen.responses.filter(([, status]) => status >= 400)).toEqual([]);
  expect(seen.requests.filter((url) => url.endsWith('.mjs'))).toEqual([]);
  expect(seen.console).toEqual([]);
  expect(await context.cookies()).toEqual([]);
});

test('Выход before the end: incomplete, graded on the first answers given, the rest as wrong', async ({ page }) => {
  const { frame, platform, seen } = await openPlayer(page);
  await frame.click('#Command2');
  const expected = await play(frame, platform, ['cyrillic', 'upperCase', 'latin', 'unanswered', 'cyrillic']);
  expect(expected).toHaveLength(4);
  expect(await frame.evaluate(() => navigator.serviceWorker.getRegistrations().then((r) => r.length))).toBe(0);
  expect(await frame.evaluate(() => document.cookie)).toBe('');
  await frame.click('#Command7');
  const { calls, stored } = await platform();
  expectCallsClean(calls, true);
  const final = stored.at(-1);
  expect(final.at).toBe('LMSFinish');
  expect(asMoodle(final.cmi)).toEqual({ grade: 15, status: 'incomplete' });
  expect(interactionsOf(final.cmi).map(({ time, ...rest }) => rest)).toEqual(expected);
  expect(seen.console).toEqual([]);
});

// The page left mid-drill, as when the student goes elsewhere in the
// platform or the tab closes: what was answered is there, and the session
// ends at pagehide as at Выход.
test('the page left mid-drill: the answers kept, the session ended incomplete', async ({ page }) => {
  const { frame, platform } = await openPlayer(page);
  await frame.click('#Command2');
  await play(frame, platform, ['latin', 'cyrillic']);
  await leavePage(page);
  const { calls, stored } = await platform();
  expectCallsClean(calls, true);
  expect(asMoodle(stored.at(-1).cmi)).toEqual({ grade: 10, status: 'incomplete' });
  expect(interactionsOf(stored.at(-1).cmi)).toHaveLength(2);
});

// Where the API is found, and the attempts the page must not write to.
const players = [
  { name: 'the API two frames up', query: '?nest=1', records: true, first: 0 },
  { name: 'an attempt come back to, its interactions kept', query: '?before=3', records: true, first: 3 },
  { name: 'an attempt opened for review', query: '?mode=review', records: false },
];
for (const { name, query, records, first } of players) {
  test(`in the platform: ${name}`, async ({ page }) => {
    const { frame, platform, seen } = await openPlayer(page, query);
    await frame.click('#Command2');
    const problem = problemOf(await frame.locator('#Label1').textContent());
    await answer(frame, problem.cyrillic);
    await expect(frame.locator('#Label8')).toHaveText('Верно');
    const { calls, stored } = await platform();
    expect(calls[0].name).toBe('LMSInitialize');
    if (records) {
      expectCallsClean(calls, false);
      expect(stored.at(-1).cmi.interactions[first].id).toBe(`problem_${problem.number}`);
      expect(asMoodle(stored.at(-1).cmi)).toEqual({ grade: 5, status: 'incomplete' });
    } else {
      expect(calls.filter((call) => ['LMSSetValue', 'LMSCommit'].includes(call.name))).toEqual([]);
      expect(calls.at(-1).name).toBe('LMSFinish');
    }
    expect(seen.console).toEqual([]);
  });
}

test('the package: a manifest with what SCORM 1.2 requires, naming every file; .js modules; well under 2 MB', async ({ page }) => {
  expect(statSync(packagePath).size).toBeLessThan(1024 * 1024);
  const { names, manifest, times } = zipped;
  expect(names).toEqual([...names].sort());
  expect(times).toHaveLength(1);
  expect(names.filter((name) => name.endsWith('.mjs'))).toEqual([]);
  expect(names).toEqual(expect.arrayContaining(['imsmanifest.xml', 'index.html', 'main.js', 'scorm.js', 'core.wasm']));

  // Parsed by the browser's own XML parser, which reports any fault.
  await page.setContent('<!DOCTYPE html><title>manifest</title>');
  const read = await page.evaluate((text) => {
    const cp = 'http://www.imsproject.org/xsd/imscp_rootv1p1p2';
    const adlcp = 'http://www.adlnet.org/xsd/adlcp_rootv1p2';
    const doc = new DOMParser().parseFromString(text, 'application/xml');
    if (doc.getElementsByTagName('parsererror').length)
      return { fault: doc.getElementsByTagName('parsererror')[0].textContent };
    const root = doc.documentElement;
    const children = (node, name) => [...node.children].filter((c) => c.namespaceURI === cp && c.localName === name);
    const one = (node, name) => children(node, name)[0] ?? null;
    const metadata = one(root, 'metadata');
    const organizations = one(root, 'organizations');
    const organization = children(organizations, 'organization').find((o) => o.getAttribute('identifier') === organizations.getAttribute('default'));
    const items = children(organization, 'item');
    const resources = children(one(root, 'resources'), 'resource');
    const resource = resources.find((r) => r.getAttribute('identifier') === items[0]?.getAttribute('identifierref'));
    return {
      root: [root.namespaceURI, root.localName, Boolean(root.getAttribute('identifier'))],
      schema: one(metadata, 'schema')?.textContent,
      schemaversion: one(metadata, 'schemaversion')?.textContent,
      organizationTitle: one(organization, 'title')?.textContent,
      items: items.map((item) => [Boolean(item.getAttribute('identifier')), one(item, 'title')?.textContent]),
      resource: resource && {
        type: resource.getAttribute('type'),
        scormtype: resource.getAttributeNS(adlcp, 'scormtype'),
        href: resource.getAttribute('href'),
        files: children(resource, 'file').map((f) => f.getAttribute('href')),
      },
      ids: [...doc.querySelectorAll('[identifier]')].map((e) => e.getAttribute('identifier')),
      masteryScores: doc.getElementsByTagNameNS(adlcp, 'masteryscore').length,
    };
  }, manifest);
  expect(read.fault).toBeUndefined();
  expect(read.root).toEqual(['http://www.imsproject.org/xsd/imscp_rootv1p1p2', 'manifest', true]);
  expect([read.schema, read.schemaversion]).toEqual(['ADL SCORM', '1.2']);
  expect(read.organizationTitle).toBe('Тилмора');
  expect(read.items).toEqual([[true, 'Тилмора']]);
  expect(read.resource).toEqual({
    type: 'webcontent', scormtype: 'sco', href: 'index.html',
    files: names.filter((name) => name !== 'imsmanifest.xml'),
  });
  // Identifiers are XML ids: unique, each a name.
  expect(new Set(read.ids).size).toBe(read.ids.length);
  for (const id of read.ids)
    expect(id).toMatch(/^[A-Za-z_][\w.-]*$/);
  // A mastery score would make Moodle overwrite completed with passed or
  // failed.
  expect(read.masteryScores).toBe(0);
});

// The same zip on a plain static host: the page as the site is, not a
// word about a platform, the worker at work.
test('the package opened on its own is the plain page', async ({ page, context }) => {
  const logged = [];
  page.on('console', (message) => ['error', 'warning'].includes(message.type()) && logged.push(message.text()));
  page.on('pageerror', (error) => logged.push(String(error)));
  await page.goto(`${origin}/site/`);
  await page.waitForSelector('html[data-core]');
  await page.click('#Command2');
  const problem = problemOf(await page.locator('#Label1').textContent());
  await answer(page, problem.latin);
  await expect(page.locator('#Label8')).toHaveText('Верно');
  expect(await page.evaluate(() => navigator.serviceWorker.ready.then((r) => Boolean(r.active)))).toBe(true);

  // Word for word what the site shows at the same point.
  const site = await context.newPage();
  await site.goto('./');
  await site.waitForSelector('html[data-core]');
  await site.click('#Command2');
  const other = problemOf(await site.locator('#Label1').textContent());
  await answer(site, other.latin);
  await expect(site.locator('#Label8')).toHaveText('Верно');
  // All but the task, which each page draws for itself.
  const shown = (p) => p.evaluate(() => {
    const copy = document.body.cloneNode(true);
    for (const id of ['Label1', 'Label1Spoken', 'Announcer'])
      copy.querySelector(`#${id}`).remove();
    return copy.textContent;
  });
  expect(await shown(page)).toBe(await shown(site));
  await site.close();
  expect(logged).toEqual([]);
});
