// The drill page: the core's Drill behind the desktop window's controls.
// The core (core.mjs, core.wasm) judges, orders, counts and words the display;
// this module copies its texts onto the page, empties the answer box when
// told to, shows the notices and the rules, and says what changed.
//
// Element ids other tools rely on (the site is build-web/site):
//   Form1            the main view          Backdrop   its picture
//   Label1 .. Label8 its labels, as on the desktop (Label1 task, Label7
//                    question number, Label5 mistakes, Label8 verdict)
//   Text1            the answer box         Text1Description  its description
//   Command1 Правила, Command2 Начало, Command3 Принять ответ,
//   Command5 Ещё пример, Command7 Выход
//   Form2            the rules view         Form2Close  its close button
//   Notice           the modal notice: NoticeCaption, NoticeText, NoticeOk
//   Announcer        the live region        Ended       shown after Выход

import loadCore from './core.mjs';

const $ = (id) => document.getElementById(id);

// What a screen reader is given for a text of the drill, as a teacher reads
// it: signs and brackets said as words, "1)" as "1.", a dash between words
// as a pause, colons and semicolons as full stops. Screen readers speak live
// regions without punctuation, so a sign left as a sign would go unsaid.
const spokenForms = [
  [/^(\d+)\)/, '$1.'],
  [/ - /g, ', '],
  [/-/g, ' минус '],
  [/\+/g, ' плюс '],
  [/=/g, ' равно '],
  [/\(/g, ' скобка открывается '],
  [/\)/g, ' скобка закрывается '],
  [/[:;]/g, '.'],
  [/\s+/g, ' '],
  [/ ([.,])/g, '$1'],
];
export function spoken(text) {
  return spokenForms.reduce((said, [pattern, replacement]) => said.replace(pattern, replacement), text).trim();
}

// The answer format as the hint line gives it, without brackets and dash.
const formatHint = 'Без пробелов. Буквы строчные. Порядок слагаемых сохранить.';

const notices = {
  answerFirst: { text: 'Вначале дайте ответ, затем можете повторить правило.', icon: 'NoticeWarning' },
  confirmAnswer: { text: 'Подтвердите принятие введённого ответа', icon: 'NoticeInformation' },
  drillOver: { text: 'Опрос окончен.', icon: 'NoticeInformation' },
};

const Press = { start: 'start', accept: 'accept', next: 'next' };

// Tells a screen reader what a press put on view, once, without moving the
// focus: the question number and task after the start and each advance, the
// mistakes count when it changes, the verdict of a judged answer, the total
// at the end; and why, for a press that changes nothing.
class Announcer {
  #region;
  #questionNumber = 0;
  #attempts = 0;
  #mistakesOnView = 0;
  #pending = 0;

  constructor(region) {
    this.#region = region;
  }

  afterPress(press, drill) {
    const answerTaken = drill.attempts() > this.#attempts;
    const told = this.#news(drill);
    if (told.length === 0)
      told.push(Announcer.#unchanged(press, drill, answerTaken));
    if (told[0])
      this.#announce(told.join('. '));
  }

  static #unchanged(press, drill, answerTaken) {
    const before = drill.questionNumber() === 0;
    const over = drill.questionNumber() > core.problemCount;
    switch (press) {
    case Press.start:
      return over ? 'Опрос окончен' : 'Опрос уже идёт';
    case Press.accept:
      if (before)
        return 'Опрос ещё не начат';
      if (over)
        return 'Опрос окончен';
      return answerTaken ? 'Ответ уже принят' : 'Ответ не введён';
    default:
      // After the end, the end notice says it again.
      return before ? 'Опрос ещё не начат' : '';
    }
  }

  #news(drill) {
    const questionNumber = drill.questionNumber();
    const news = [];
    if (questionNumber !== this.#questionNumber) {
      const wasCurrent = this.#questionNumber >= 1 && this.#questionNumber <= core.problemCount;
      if (wasCurrent && !drill.problemCurrent()) {
        this.#mistakesOnView = drill.mistakes();
        news.push(`Всего ошибок ${drill.mistakes()}`);
      } else if (this.#questionNumber >= 1 && drill.mistakes() !== this.#mistakesOnView) {
        this.#mistakesOnView = drill.mistakes();
        news.push(`Ошибок ${drill.mistakesText()}`);
      }
      if (drill.problemCurrent())
        news.push(`Вопрос ${drill.questionText()}`, spoken(drill.expressionText()));
    } else if (drill.problemCurrent() && this.#attempts === 0 && drill.attempts() === 1) {
      news.push(drill.verdictText());
    }
    this.#questionNumber = questionNumber;
    this.#attempts = drill.attempts();
    return news;
  }

  // Emptied first, so that the same words twice in a row are spoken twice.
  #announce(text) {
    this.#region.textContent = '';
    clearTimeout(this.#pending);
    this.#pending = setTimeout(() => { this.#region.textContent = text; }, 100);
  }

  stop() {
    clearTimeout(this.#pending);
    this.#region.textContent = '';
  }
}

const core = await loadCore();
let drill = new core.Drill();
const announcer = new Announcer($('Announcer'));
const answerBox = $('Text1');
const rules = $('Form2');
const notice = $('Notice');
const backdrop = $('Backdrop');

function refresh() {
  $('Label1').textContent = drill.expressionText();
  $('Label7').textContent = drill.questionText();
  $('Label5').textContent = drill.mistakesText();
  $('Label8').textContent = drill.verdictText();
  // Where the student types, a screen reader also tells the task and the
  // answer's format.
  const task = drill.expressionText();
  $('Text1Description').textContent = task ? `${spoken(task)}. ${formatHint}` : formatHint;
}

// Modal, with the focus on OK, its one control, and back where it was once OK is pressed, and
// then what is to be said after it. The live region is emptied first: under
// the modal it leaves the accessibility tree, and coming back with words in
// it, it would say them again.
function showNotice({ text, icon }, afterwards = () => {}) {
  const returnTo = document.activeElement;
  announcer.stop();
  $('NoticeText').textContent = text;
  for (const id of ['NoticeWarning', 'NoticeInformation'])
    $(id).toggleAttribute('hidden', id !== icon);
  notice.addEventListener('close', () => {
    returnTo?.focus({ preventScroll: true });
    afterwards();
  }, { once: true });
  notice.showModal();
}

// One rules view, beside the drill; asked for again, it comes to the front.
function showRules() {
  if (!rules.open)
    rules.show();
  rules.focus();
  rules.scrollIntoView({ block: 'nearest', inline: 'nearest' });
}

function closeRules() {
  const hadFocus = rules.contains(document.activeElement);
  rules.close();
  if (hadFocus)
    $('Command1').focus();
}

function rulesClicked() {
  if (drill.rulesAllowed())
    showRules();
  else
    showNotice(notices.answerFirst);
}

function startClicked() {
  $('Command2').classList.add('away');
  if (drill.start())
    refresh();
  announcer.afterPress(Press.start, drill);
}

// The box's whole value at the press, however it got there.
function acceptClicked() {
  drill.acceptAnswer(answerBox.value);
  refresh();
  announcer.afterPress(Press.accept, drill);
}

function nextClicked() {
  const { outcome, clearAnswer } = drill.nextProblem(answerBox.value);
  if (outcome === core.NextOutcome.ConfirmFirst) {
    showNotice(notices.confirmAnswer);
    return;
  }
  if (clearAnswer) {
    refresh();
    answerBox.value = '';
  }
  const tell = () => announcer.afterPress(Press.next, drill);
  if (outcome === core.NextOutcome.DrillOver)
    showNotice(notices.drillOver, tell);
  else
    tell();
}

// A page cannot close its tab: the drill ends here, and a reload starts anew.
function exitClicked() {
  if (notice.open)
    notice.close();
  rules.close();
  announcer.stop();
  drill.delete();
  drill = null;
  $('Form1').remove();
  rules.remove();
  $('Ended').hidden = false;
  $('Ended').focus();
}

// With the on-screen keyboard open, the task, the answer and the verdict
// stay in the part of the page still seen.
function keepAnswerInView() {
  if (document.activeElement === answerBox && window.matchMedia('(max-width: 706.98px)').matches)
    $('Label1').scrollIntoView({ block: 'start' });
}

refresh();
$('Command1').addEventListener('click', rulesClicked);
$('Command2').addEventListener('click', startClicked);
$('Command3').addEventListener('click', acceptClicked);
$('Command5').addEventListener('click', nextClicked);
$('Command7').addEventListener('click', exitClicked);
$('Form2Close').addEventListener('click', closeRules);
$('NoticeOk').addEventListener('click', () => notice.close());
// As on the desktop, there is no default button: Enter presses none of the
// drill's buttons, and only Space presses the focused one.
$('Form1').addEventListener('keydown', (event) => {
  if (event.key === 'Enter' && event.target instanceof HTMLButtonElement)
    event.preventDefault();
});
rules.addEventListener('keydown', (event) => {
  if (event.key === 'Escape') {
    event.preventDefault();
    closeRules();
  }
});
$('Form2Spoken').textContent = [...rules.querySelectorAll('.label')].map((label) => spoken(label.textContent)).join(' ');
answerBox.addEventListener('focus', () => setTimeout(keepAnswerInView, 300));
window.visualViewport?.addEventListener('resize', keepAnswerInView);
if (!document.activeElement || document.activeElement === document.body)
  $('Command1').focus();

if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('sw.js').then(() => navigator.serviceWorker.ready).then((registration) => {
    // The picture this screen took, which the worker could not see fetched.
    registration.active?.postMessage({ keep: [backdrop.currentSrc] });
  }).catch(() => {});
}
document.documentElement.dataset.ready = '';
