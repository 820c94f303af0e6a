// The drill page: the core's Drill behind the desktop window's controls.
// The core (core.js, core.wasm) judges, orders, counts and words everything
// the page shows or says; this module copies its texts onto the page, empties
// the answer box when told to, shows the notices and the rules, and hands what
// the core's narrator says to a screen reader. start.js, which runs before
// it, has taken the presses made before the core loaded, and marked the page
// ready (html[data-ready]); the core answers them here, and from then on
// the page is marked html[data-core]. Played in a school's platform, the
// page reports the drill to it through scorm.js, at the calls marked
// "Platform:".
//
// Element ids other tools rely on (the site is build-web/site):
//   Form1            the main view          Backdrop   its picture
//   Label1 .. Label8 its labels, as on the desktop (Label1 task, Label7
//                    question number, Label5 mistakes, Label8 verdict)
//   Label1Spoken ..  each label as a screen reader is given it (Label3Spoken
//   Label8Spoken     also describes the answer box)
//   Text1            the answer box
//   Command1 Правила, Command2 Начало, Command3 Принять ответ,
//   Command5 Ещё пример, Command7 Выход
//   Form2            the rules view         Form2Close  its close button
//   Notice           the modal notice: NoticeCaption, NoticeText, NoticeOk,
//                    NoticeNews (what the press had to say besides), over
//                    NoticeBackdrop
//   Announcer        the live region
//   Ended            shown after Выход: EndedTitle, EndedHint

import loadCore from './core.js';
import { joinPlatform } from './scorm.js';

const $ = (id) => document.getElementById(id);

// The page's script is running: its own start.js stops waiting for it.
window.tilmoraRunning = true;

// Tells a screen reader what the core's narrator has to say, without moving
// the focus, through a live region.
class Announcer {
  constructor(region) {
    this.region = region;
    this.pending = 0;
    this.last = '';
  }

  // Emptied first, so that the same words twice in a row are spoken twice;
  // and the second time with a full stop, heard as nothing, since Orca takes
  // the same words coming again into a live region for a duplicate event.
  say(text) {
    if (!text)
      return;
    const said = text === this.last ? `${text}.` : text;
    this.last = said;
    this.region.textContent = '';
    clearTimeout(this.pending);
    this.pending = setTimeout(() => { this.region.textContent = said; }, 100);
  }

  stop() {
    clearTimeout(this.pending);
    this.region.textContent = '';
  }
}

// A <dialog>, or on a browser without one the same element shown and hidden
// by its open attribute.
const isOpen = (dialog) => dialog.hasAttribute('open');
function openDialog(dialog) {
  if (typeof dialog.show === 'function')
    dialog.show();
  else
    dialog.setAttribute('open', '');
}
function closeDialog(dialog) {
  if (typeof dialog.close === 'function')
    dialog.close();
  else
    dialog.removeAttribute('open');
}

function run(core) {
  // A browser start.js found too old is told so, and the drill stays away.
  if (window.tilmoraTooOld)
    return;
  let drill = new core.Drill();
  // Platform: a school's platform the page is played in, or null.
  const platform = joinPlatform();
  const announcer = new Announcer($('Announcer'));
  const answerBox = $('Text1');
  const rules = $('Form2');
  const notice = $('Notice');
  const backdrop = $('Backdrop');

  // A label's text as written, and beside it, as a screen reader reads the
  // page through, as a teacher says it: a sign as written would be named
  // («дефис», «левая круглая», «двоеточие»).
  function show(id, text) {
    $(id).textContent = text;
    $(`${id}Spoken`).textContent = core.spoken(text);
  }

  function refresh() {
    show('Label1', drill.expressionText());
    show('Label7', drill.questionText());
    show('Label5', drill.mistakesText());
    show('Label8', drill.verdictText());
  }

  // A notice: modal to the student, with the focus on OK, its one control,
  // and back where it was once OK is pressed; its text is OK's description,
  // with what the press had to say besides. A modal <dialog> would take the
  // page out of the accessibility tree, the focused button with it, and
  // Chromium's Orca then says nothing of the notice: so it is shown as a
  // plain dialog, marked modal, over a backdrop that takes every click, and
  // the focus kept in it.
  let noticeReturnsTo = null;

  function showNotice(which, news = '') {
    noticeReturnsTo = document.activeElement;
    announcer.stop();
    $('NoticeText').textContent = core.noticeText(which);
    $('NoticeNews').textContent = news;
    const warning = core.noticeIcon(which) === core.NoticeIcon.Warning;
    $('NoticeWarning').toggleAttribute('hidden', !warning);
    $('NoticeInformation').toggleAttribute('hidden', warning);
    $('NoticeBackdrop').hidden = false;
    openDialog(notice);
    $('NoticeOk').focus();
  }

  // The focus goes back at once, not on the dialog's close event, which
  // comes a task later and would take it from wherever the student has put
  // it since.
  function closeNotice() {
    closeDialog(notice);
    $('NoticeBackdrop').hidden = true;
    if (noticeReturnsTo)
      noticeReturnsTo.focus({ preventScroll: true });
    noticeReturnsTo = null;
  }

  // Under a notice the focus goes nowhere else: Tab stays on OK, and Escape
  // presses it, as in a message box.
  function keepFocusInNotice(event) {
    if (!isOpen(notice))
      return;
    if (event.key === 'Tab') {
      event.preventDefault();
      $('NoticeOk').focus();
    } else if (event.key === 'Escape') {
      event.preventDefault();
      closeNotice();
    }
  }

  // One rules view, beside the drill; asked for again, it comes to the
  // front.
  // The rules as written, kept whole on a line wherever they wrap, and as a
  // screen reader is given them; written as they first open, which is not
  // before the first task is on view.
  function writeRules() {
    rules.querySelectorAll('.label').forEach((label, i) => {
      label.textContent = core.unbroken(core.wording(`rules${i + 1}`));
    });
    $('Form2Spoken').textContent = core.spokenRules();
  }

  function showRules() {
    if (!$('Form2Spoken').textContent)
      writeRules();
    if (!isOpen(rules))
      openDialog(rules);
    // On its close button, the focus takes a screen reader into the rules,
    // which it reads whole, and back to Правила on Escape; from the dialog
    // itself Firefox's Orca would say nothing of where it went.
    $('Form2Close').focus();
    rules.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  }

  // The focus, if it was in the rules, goes back to Правила before they go,
  // so that a screen reader follows it there; elsewhere it stays where it
  // is, which WebKit's close() would move to where it was as they opened.
  function closeRules() {
    if (rules.contains(document.activeElement))
      $('Command1').focus();
    const focus = document.activeElement;
    closeDialog(rules);
    if (focus && document.activeElement !== focus)
      focus.focus({ preventScroll: true });
  }

  function rulesClicked() {
    if (drill.rulesAllowed())
      showRules();
    else
      showNotice(core.Notice.AnswerFirst);
  }

  function startClicked() {
    $('Command2').classList.add('away');
    if (drill.start())
      refresh();
    announcer.say(drill.afterPress(core.Press.Start));
  }

  // The box's whole value at the press, however it got there.
  function acceptClicked(answer) {
    const judgement = drill.acceptAnswer(answer);
    // Platform: each problem's first judged answer, as typed.
    if (platform && judgement !== core.Judgement.None)
      platform.answered(drill.problemNumber(), answer, judgement === core.Judgement.Right, drill.score());
    refresh();
    announcer.say(drill.afterPress(core.Press.Accept));
  }

  function nextClicked(answer) {
    const { outcome, clearAnswer } = drill.nextProblem(answer);
    if (outcome === core.NextOutcome.ConfirmFirst) {
      showNotice(core.Notice.ConfirmAnswer);
      return;
    }
    if (clearAnswer) {
      refresh();
      answerBox.value = '';
    }
    // At the end, the total goes with the end notice, heard as it opens.
    const said = drill.afterPress(core.Press.Next);
    // Platform: the drill's score, and the attempt completed.
    if (platform && outcome === core.NextOutcome.DrillOver)
      platform.finished(drill.score());
    if (outcome === core.NextOutcome.DrillOver)
      showNotice(core.Notice.DrillOver, said);
    else
      announcer.say(said);
  }

  // A page cannot close its tab: the drill ends here, and a reload starts
  // anew.
  function exitClicked() {
    if (isOpen(notice))
      closeNotice();
    announcer.stop();
    // Platform: the session ends here (or at pagehide, which it watches).
    if (platform)
      platform.leave();
    drill.delete();
    drill = null;
    // The end told as the focus reaches it: a heading, described by the
    // hint, in the drill's place. The drill goes only once the move of the
    // focus has reached a screen reader: told of the focused control's
    // removal first, Chromium's Orca would take the heading for where it
    // already was and say nothing.
    const form = $('Form1');
    closeRules();
    $('EndedTitle').textContent = core.wording('ended1');
    $('EndedHint').textContent = core.wording('ended2');
    form.before($('Ended'));
    $('Ended').hidden = false;
    $('EndedTitle').focus();
    form.classList.add('leaving');
    setTimeout(() => {
      form.remove();
      rules.remove();
    }, 500);
  }

  // With the on-screen keyboard open, the task, the answer and the verdict
  // stay in the part of the page still seen.
  function keepAnswerInView() {
    if (document.activeElement === answerBox && window.matchMedia('(max-width: 706.98px)').matches)
      $('Label1').scrollIntoView({ block: 'start' });
  }

  // Each of the drill's buttons, by id; the answer is the box's value at the
  // press.
  const pressed = {
    Command1: rulesClicked,
    Command2: startClicked,
    Command3: acceptClicked,
    Command5: nextClicked,
    Command7: exitClicked,
  };
  function press(id, answer) {
    // In the moment the ended drill stays unseen after Выход, a control the
    // keyboard still reaches does nothing.
    if (drill)
      pressed[id](answer);
  }

  refresh();

  // The presses taken before the core had loaded, in order, then the
  // buttons' own.
  const early = window.tilmoraEarly;
  const before = early ? early.stop() : [];
  for (const id of Object.keys(pressed))
    $(id).addEventListener('click', () => press(id, answerBox.value));
  $('Form2Close').addEventListener('click', closeRules);
  $('NoticeOk').addEventListener('click', closeNotice);
  document.addEventListener('keydown', keepFocusInNotice, true);
  document.addEventListener('focusin', (event) => {
    if (isOpen(notice) && !notice.contains(event.target))
      $('NoticeOk').focus();
  });
  rules.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      closeRules();
    }
  });
  answerBox.addEventListener('focus', () => setTimeout(keepAnswerInView, 300));
  // Where the student types, a screen reader also tells how to write the
  // answer (the box's description, which never changes) and the task, said
  // as the box takes the focus. A description that changed while the box
  // had no focus Firefox reports again just after the focus arrives, and one
  // changed as it arrives Chromium does: either way Orca would read it
  // twice.
  answerBox.addEventListener('focus', () => {
    if (drill)
      announcer.say(drill.spokenTask());
  });
  if (window.visualViewport)
    window.visualViewport.addEventListener('resize', keepAnswerInView);
  if (!document.activeElement || document.activeElement === document.body)
    $('Command1').focus();

  for (const { id, answer } of before)
    press(id, answer);

  // The worker, once the page has loaded: what it fetches ahead waits until
  // the drill is on view; and only for the page on its own, since a
  // platform serves its packages as it will.
  function keepForOffline() {
    navigator.serviceWorker.register('sw.js').then(() => navigator.serviceWorker.ready).then((registration) => {
      // The picture this screen took, which the worker could not see
      // fetched.
      if (registration.active)
        registration.active.postMessage({ keep: [backdrop.currentSrc] });
    }).catch(() => {});
  }
  if ('serviceWorker' in navigator && !platform) {
    if (document.readyState === 'complete')
      keepForOffline();
    else
      window.addEventListener('load', keepForOffline);
  }
  // The core answers each press itself from now on.
  document.documentElement.dataset.core = '';
}

// A core that cannot load, where WebAssembly is missing or refused, leaves
// the browser told it is too old rather than a page that does nothing.
loadCore({ wasm: window.tilmoraEarly && window.tilmoraEarly.wasm }).then(run, () => {
  if (window.tilmoraEarly)
    window.tilmoraEarly.tooOld();
});
