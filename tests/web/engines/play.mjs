// The whole drill in any engine, through a driver that opens the page,
// reads its state (page-state.mjs), presses a control by its id, types into
// the answer box and presses keys: the notices met and dismissed, the rules
// opened and closed, twenty problems answered right, wrong, with a Latin x
// and a Cyrillic х, the end and Выход.
import { hint, noticeTexts, problemOf, variables, ways } from '../drill.mjs';
import { stateScript } from './page-state.mjs';

class Mismatch extends Error {}

const check = (condition, what, state) => {
  if (!condition)
    throw new Mismatch(`${what}\n  page: ${JSON.stringify(state)}`);
};

// The page's state once it meets the condition; the last state read, and
// what was awaited, if it never does.
async function until(driver, what, condition) {
  let state;
  for (let tries = 0; tries < 200; ++tries) {
    state = await driver.read(stateScript);
    if (condition(state))
      return state;
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
  return check(false, `never: ${what}`, state);
}

async function dismissNotice(driver, which, icon, { byKey = false } = {}) {
  const state = await until(driver, `the ${which} notice`, (s) => s.notice);
  check(state.notice.text === noticeTexts[which], `the ${which} notice's text`, state);
  check(state.notice.caption === 'Тилмора' && state.notice.modal === 'true' && state.notice.backdrop, 'a modal notice over its backdrop', state);
  check(state.notice.icons.length === 1 && state.notice.icons[0] === icon, `the ${which} notice's icon ${icon}`, state);
  check(state.focused === 'NoticeOk', 'the focus on the notice\'s OK', state);
  if (byKey)
    await driver.key('Space');
  else
    await driver.click('NoticeOk');
  return until(driver, 'the notice closed', (s) => !s.notice);
}

export async function playDrill(driver, url) {
  await driver.open(url);
  let state = await until(driver, 'the page ready', (s) => s.ready);
  check(state.title === 'Тилмора', 'the title', state);
  check(state.overflow <= 0 && state.outside.length === 0, 'the page fits its width', state);
  state = await until(driver, 'the focus on Правила', (s) => s.focused === 'Command1');

  // Before the start: the rules open and close.
  await driver.click('Command1');
  await until(driver, 'the rules shown', (s) => s.rules && s.focused === 'Form2Close');
  await driver.click('Form2Close');
  await until(driver, 'the rules closed', (s) => !s.rules);

  await driver.click('Command2');
  await until(driver, 'the first problem', (s) => s.question === '1');
  // Правила during an unanswered problem; OK pressed with a real Space.
  await driver.click('Command1');
  state = await dismissNotice(driver, 'answerFirst', 'NoticeWarning', { byKey: true });
  check(state.focused === 'Command1' && !state.rules, 'the focus back on Правила, no rules', state);

  const seen = new Set();
  let mistakes = 0;
  for (let position = 1; position <= 20; ++position) {
    state = await driver.read(stateScript);
    const problem = problemOf(state.task);
    check(problem, `problem ${position} is one of the bank's`, state);
    check(!seen.has(problem.number), `problem ${position} not met before`, state);
    seen.add(problem.number);
    check(state.question === String(position) && state.answer === '' && state.verdict === hint, `problem ${position} fresh`, state);

    const way = ways[(position - 1) % ways.length];
    const answer = async (typed, verdict) => {
      await driver.type('Text1', typed);
      await driver.click('Command3');
      await until(driver, `${way} answer «${typed}» judged ${verdict}`, (s) => s.verdict === verdict);
    };
    const mistakesShown = state.mistakes;
    switch (way) {
    case 'cyrillic':
    case 'latin':
      await answer(problem[way], 'Верно');
      break;
    case 'wrong':
      await answer(`${problem.cyrillic}+0`, 'Ошибка');
      ++mistakes;
      state = await driver.read(stateScript);
      check(state.mistakes === mistakesShown, 'the count changes only with the advance', state);
      break;
    case 'mixed': {
      // One letter Latin, the others Cyrillic: right only where there is one.
      const right = variables(problem.cyrillic) <= 1;
      await answer(problem.cyrillic.replace('х', 'x'), right ? 'Верно' : 'Ошибка');
      if (!right)
        ++mistakes;
      break;
    }
    case 'unanswered':
      ++mistakes;
      break;
    case 'confirmFirst':
      // Ещё пример with a typed answer not yet accepted.
      await driver.type('Text1', problem.cyrillic);
      await driver.click('Command5');
      state = await dismissNotice(driver, 'confirmAnswer', 'NoticeInformation');
      check(state.focused === 'Command5' && state.question === String(position) && state.answer === problem.cyrillic,
        'the same problem, its answer kept, the focus back on Ещё пример', state);
      await driver.click('Command3');
      await until(driver, 'the kept answer judged right', (s) => s.verdict === 'Верно');
      break;
    case 'rulesThenNext':
      await answer(problem.latin, 'Верно');
      await driver.click('Command1');
      await until(driver, 'the rules shown once answered', (s) => s.rules);
      // Only the first acceptance is judged.
      await answer('0', 'Верно');
      break;
    }
    await driver.click('Command5');
    if (position < 20)
      await until(driver, `problem ${position + 1}, ${mistakes} mistakes`,
        (s) => s.question === String(position + 1) && s.mistakes === (mistakes ? String(mistakes) : ''));
  }
  // The end notice tells the total, as a number.
  state = await until(driver, 'the end notice', (s) => s.notice);
  check(Number(state.notice.news.match(/\d+$/)?.[0]) === mistakes, `the total ${mistakes} told with the end`, state);
  state = await dismissNotice(driver, 'drillOver', 'NoticeInformation');
  check(seen.size === 20 && state.question === '20' && state.answer === '' && state.verdict === hint
    && state.mistakes === String(mistakes), 'the last problem and the count stay, the hint back', state);

  // After the end, an empty box brings the end notice again.
  await driver.click('Command5');
  await dismissNotice(driver, 'drillOver', 'NoticeInformation');

  await driver.click('Command7');
  state = await until(driver, 'the end shown, the focus on its heading EndedTitle', (s) => s.ended && s.focused === 'EndedTitle');
  // The drill, unseen for a moment, takes no press from the keyboard.
  for (let i = 0; i < 2; ++i) {
    await driver.key('Tab');
    await driver.key('Space');
  }
  state = await until(driver, 'the drill gone', (s) => !s.drillLeft);
  check(state.ended && !state.notice && !state.rules, 'only the end stays', state);

  // A reload starts a new drill.
  await driver.reload();
  state = await until(driver, 'a new drill after the reload', (s) => s.ready && s.drillLeft && s.question === '');
  return { mistakes, coarse: state.coarse, viewport: state.viewport };
}
