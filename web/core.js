// The drill core for the page: core.wasm, the core's plain C functions
// (web/core_api.cpp), instantiated with the three functions it needs from
// its host, and wrapped into the objects the page uses: Drill, the core's
// enums, its texts. Nothing here judges or words anything: every text and
// number comes from the core, this module only carries them across.
//
// Where WebAssembly is missing, or refused (a browser that does not know the
// page's 'wasm-unsafe-eval' refuses it under the page's CSP), the same module
// translated to JavaScript (core-fallback.js, binaryen's wasm2js) stands in.
// Written for browsers from Safari 12 on: ES2017 and modules.

const chunk = 8192;

// What the module asks of its host: the clock that seeds a drill, and an
// exit, reached only when the core aborts. Calls come before the exports are
// known, so memory is looked up at each.
function hostFor(module) {
  return {
    emscripten_notify_memory_growth() {},
    // Nanoseconds since the epoch into the 64-bit word at the last argument
    // (wasm2js passes the 64-bit precision before it as two halves).
    clock_time_get(clock) {
      const at = arguments[arguments.length - 1];
      const ns = (clock === 0 ? Date.now() : performance.now()) * 1e6;
      const words = new DataView(module.exports.memory.buffer);
      words.setUint32(at, ns % 4294967296, true);
      words.setUint32(at + 4, Math.floor(ns / 4294967296), true);
      return 0;
    },
    proc_exit(code) {
      throw new Error(`The drill core stopped (${code}).`);
    },
  };
}

function refused(error) {
  return error instanceof WebAssembly.CompileError || error instanceof EvalError;
}

// core.wasm, streamed where the server names it application/wasm, else
// compiled from its bytes; null where WebAssembly is refused. Its response
// is the one asked for already, if given.
function fromWasm(host, asked) {
  const imports = {
    env: { emscripten_notify_memory_growth: host.emscripten_notify_memory_growth },
    wasi_snapshot_preview1: { clock_time_get: host.clock_time_get, proc_exit: host.proc_exit },
  };
  return (asked || fetch(new URL('core.wasm', import.meta.url).href)).then((response) => {
    if (!response.ok)
      throw new Error(`core.wasm: HTTP ${response.status}`);
    const fromBytes = (source) => source.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
    if (typeof WebAssembly.instantiateStreaming !== 'function')
      return fromBytes(response);
    const copy = response.clone();
    return WebAssembly.instantiateStreaming(response, imports).catch(() => fromBytes(copy));
  }).then((result) => result.instance.exports, (error) => {
    if (refused(error))
      return null;
    throw error;
  });
}

function fromJavaScript(host) {
  return import('./core-fallback.js').then((module) => module.default({
    abort() { throw new Error('The drill core stopped.'); },
    emscripten_notify_memory_growth: host.emscripten_notify_memory_growth,
    clock_time_get: host.clock_time_get,
    proc_exit: host.proc_exit,
  }));
}

function instantiate(asked) {
  const module = { exports: null };
  const host = hostFor(module);
  const wasm = typeof WebAssembly === 'object' ? fromWasm(host, asked) : Promise.resolve(null);
  return wasm.then((exports) => exports || fromJavaScript(host)).then((exports) => {
    module.exports = exports;
    exports._initialize();
    return exports;
  });
}

// The page's core from the module's exports.
function wrap(x) {
  // The text the last call gave, length code units at tilmora_result().
  function text(length) {
    const units = new Uint16Array(x.memory.buffer, x.tilmora_result(), length);
    let out = '';
    for (let i = 0; i < length; i += chunk)
      out += String.fromCharCode.apply(null, units.subarray(i, i + chunk));
    return out;
  }

  // A text for the next call that takes one, each code unit as it is.
  function put(value) {
    if (typeof value !== 'string')
      throw new TypeError('The drill core takes a string.');
    const at = x.tilmora_text(value.length);
    const units = new Uint16Array(x.memory.buffer, at, value.length);
    for (let i = 0; i < value.length; ++i)
      units[i] = value.charCodeAt(i);
  }

  // The enums as the core names them: Kind.Name=value, one a line; each
  // value an object with its number, as compared with ===.
  const core = {};
  const byValue = {};
  for (const line of text(x.tilmora_names()).split('\n')) {
    const match = /^(?:(\w+)\.)?(\w+)=(\d+)$/.exec(line);
    if (!match)
      continue;
    const [, kind, name, number] = match;
    if (!kind) {
      core[name] = Number(number);
      continue;
    }
    core[kind] = core[kind] || {};
    byValue[kind] = byValue[kind] || {};
    core[kind][name] = byValue[kind][number] = Object.freeze({ value: Number(number) });
  }
  for (const kind of Object.keys(byValue))
    Object.freeze(core[kind]);

  function number(kind, value) {
    if (!value || byValue[kind][value.value] !== value)
      throw new TypeError(`Not one of the core's ${kind} values.`);
    return value.value;
  }

  const drills = new WeakMap();
  function pointer(drill) {
    const at = drills.get(drill);
    if (!at)
      throw new Error('The drill has been deleted.');
    return at;
  }

  // One drill: seeded from the clock, or, given the time in nanoseconds
  // since the epoch as two 32-bit halves, at that time.
  class Drill {
    constructor(high, low) {
      if (arguments.length !== 0 && arguments.length !== 2)
        throw new TypeError('A Drill takes no arguments or the two halves of a time.');
      drills.set(this, arguments.length ? x.tilmora_drill_new_at(high >>> 0, low >>> 0) : x.tilmora_drill_new());
    }

    start() { return x.tilmora_drill_start(pointer(this)) !== 0; }
    rulesAllowed() { return x.tilmora_drill_rules_allowed(pointer(this)) !== 0; }

    // Whether the acceptance judged the problem's first answer, and how (a
    // core.Judgement).
    acceptAnswer(answer) {
      const at = pointer(this);
      put(answer);
      return byValue.Judgement[x.tilmora_drill_accept_answer(at)];
    }

    nextProblem(answer) {
      const at = pointer(this);
      put(answer);
      const outcome = x.tilmora_drill_next_problem(at);
      return { outcome: byValue.NextOutcome[outcome], clearAnswer: x.tilmora_clears_answer(outcome) !== 0 };
    }

    expressionText() { return text(x.tilmora_drill_expression_text(pointer(this))); }
    questionText() { return text(x.tilmora_drill_question_text(pointer(this))); }
    mistakesText() { return text(x.tilmora_drill_mistakes_text(pointer(this))); }
    verdictText() { return text(x.tilmora_drill_verdict_text(pointer(this))); }

    questionNumber() { return x.tilmora_drill_question_number(pointer(this)); }
    attempts() { return x.tilmora_drill_attempts(pointer(this)); }
    mistakes() { return x.tilmora_drill_mistakes(pointer(this)); }
    problemCurrent() { return x.tilmora_drill_problem_current(pointer(this)) !== 0; }
    orderAt(position) { return x.tilmora_drill_order_at(pointer(this), position | 0); }
    problemNumber() { return x.tilmora_drill_problem_number(pointer(this)); }
    score() { return x.tilmora_drill_score(pointer(this)); }

    // What a screen reader is to be told after a press (a core.Press).
    afterPress(press) { return text(x.tilmora_drill_after_press(pointer(this), number('Press', press))); }
    spokenTask() { return text(x.tilmora_drill_spoken_task(pointer(this))); }

    delete() {
      x.tilmora_drill_delete(pointer(this));
      drills.delete(this);
    }
  }

  core.Drill = Drill;
  core.spoken = (value) => { put(value); return text(x.tilmora_spoken()); };
  core.spokenRules = () => text(x.tilmora_spoken_rules());
  core.unbroken = (value) => { put(value); return text(x.tilmora_unbroken()); };
  core.noticeText = (notice) => text(x.tilmora_notice_text(number('Notice', notice)));
  core.noticeIcon = (notice) => byValue.NoticeIcon[x.tilmora_notice_icon(number('Notice', notice))];
  core.wording = (name) => { put(name); return text(x.tilmora_wording()); };
  core.unitsReceived = (value) => { put(value); return text(x.tilmora_units_received()); };
  return core;
}

// The core; options.wasm, a fetch of core.wasm a page has made already, so
// that the download need not wait for this module.
export default function loadCore(options) {
  return instantiate(options && options.wasm).then(wrap);
}
