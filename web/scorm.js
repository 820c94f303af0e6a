// The drill as graded homework: inside a school's platform (an LMS playing
// the page as a SCORM 1.2 package) the page reports to the platform's API,
// which the platform puts in a frame above the page's. Outside one there is
// no API, joinPlatform() gives null, and the page is the plain page, saying
// nothing of a platform.
//
// The core decides which acceptance is a problem's first judged answer,
// whether it was right, and the score; this module only hands those to the
// platform, committing each at once, so that a tab closed mid-drill loses
// nothing already answered. Everything goes through the API's calls: the
// page itself sends nothing anywhere and sets no cookie.
//
//   const platform = joinPlatform();          // on load: the session starts
//   platform?.answered(number, typed, right, score)  // a first judged answer
//   platform?.finished(score)                 // the drill is over
//   platform?.leave()                         // Выход; the page's pagehide
//                                             // calls it too

// How far up the frames an API is looked for, as platforms' own guides do.
const frameLevels = 10;

// The API of the nearest frame above that has one, or of the window that
// opened this one, where a platform plays its packages in a new window; a
// frame of another origin ends the search there.
function findApi(start) {
  const apiOf = (win) => {
    try {
      const api = win.API;
      return api && typeof api.LMSInitialize === 'function' ? api : null;
    } catch (error) {
      return null;
    }
  };
  let win = start;
  for (let level = 0; win && level <= frameLevels; ++level) {
    const api = apiOf(win);
    if (api)
      return api;
    let parent = null;
    try {
      parent = win.parent;
    } catch (error) {
      parent = null;
    }
    win = parent && parent !== win ? parent : null;
  }
  let opener = null;
  try {
    opener = start.opener;
  } catch (error) {
    opener = null;
  }
  return opener && opener !== start ? findApi(opener) : null;
}

const twoDigits = (n) => String(n).padStart(2, '0');

// SCORM 1.2's CMITime: the time of day, HH:MM:SS.
function timeOfDay(date) {
  return `${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}:${twoDigits(date.getSeconds())}`;
}

// SCORM 1.2's CMITimespan: HHHH:MM:SS.SS.
function timespan(milliseconds) {
  const centiseconds = Math.max(0, Math.round(milliseconds / 10));
  const seconds = Math.floor(centiseconds / 100) % 60;
  const minutes = Math.floor(centiseconds / 6000) % 60;
  const hours = Math.min(9999, Math.floor(centiseconds / 360000));
  const fraction = twoDigits(centiseconds % 100);
  return `${String(hours).padStart(4, '0')}:${twoDigits(minutes)}:${twoDigits(seconds)}.${fraction}`;
}

const succeeded = (result) => result === true || result === 'true';

class Platform {
  constructor(api, win) {
    this.api = api;
    this.began = win.performance.now();
    this.performance = win.performance;
    // A session the platform refuses to start, or an attempt it shows for
    // review only, takes nothing.
    this.open = succeeded(api.LMSInitialize(''));
    if (this.open && api.LMSGetValue('cmi.core.lesson_mode') === 'review') {
      api.LMSFinish('');
      this.open = false;
    }
    this.over = false;
    this.score = 0;
    if (!this.open)
      return;
    // An attempt the student comes back to keeps its interactions: this
    // drill's follow them.
    this.nextInteraction = Number.parseInt(api.LMSGetValue('cmi.interactions._count'), 10) || 0;
    this.set('cmi.core.lesson_status', 'incomplete');
    this.set('cmi.core.score.min', '0');
    this.set('cmi.core.score.max', '100');
    this.api.LMSCommit('');
    win.addEventListener('pagehide', () => this.leave());
  }

  set(element, value) {
    return succeeded(this.api.LMSSetValue(element, value));
  }

  // A problem's first judged answer, by the problem's number in the bank,
  // exactly as typed, with the score it brings the drill to. The id goes
  // first, as a platform files an interaction's other values under it.
  answered(problemNumber, typed, right, score) {
    if (!this.open || this.over)
      return;
    const n = this.nextInteraction++;
    const interaction = `cmi.interactions.${n}`;
    this.set(`${interaction}.id`, `problem_${problemNumber}`);
    this.set(`${interaction}.type`, 'fill-in');
    this.set(`${interaction}.student_response`, typed);
    this.set(`${interaction}.result`, right ? 'correct' : 'wrong');
    this.set(`${interaction}.time`, timeOfDay(new Date()));
    this.score = score;
    this.set('cmi.core.score.raw', String(score));
    this.api.LMSCommit('');
  }

  // The drill's end: its score, and the attempt completed.
  finished(score) {
    if (!this.open || this.over)
      return;
    this.over = true;
    this.score = score;
    this.set('cmi.core.score.raw', String(score));
    this.set('cmi.core.lesson_status', 'completed');
    this.api.LMSCommit('');
  }

  // The session's end, once: a drill not over stays incomplete, with the
  // score earned so far, the problems not answered counted as wrong.
  leave() {
    if (!this.open)
      return;
    this.open = false;
    if (!this.over) {
      this.set('cmi.core.score.raw', String(this.score));
      this.set('cmi.core.lesson_status', 'incomplete');
    }
    this.set('cmi.core.session_time', timespan(this.performance.now() - this.began));
    this.api.LMSFinish('');
  }
}

// The platform's session, started; null where no platform's API is found.
export function joinPlatform(win = window) {
  const api = findApi(win);
  return api ? new Platform(api, win) : null;
}
