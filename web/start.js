// Runs before the drill's module, in any browser, the oldest included: on a
// browser too old for the drill it says so, in place of a page that does
// nothing; on any other it takes the drill's presses from the first paint
// on, for the module to replay once the core has loaded, so that Начало
// answers at once. Written for the oldest browsers: no syntax newer than
// they parse.
(function () {
  'use strict';
  var root = document.documentElement;
  var form = document.getElementById('Form1');

  function tooOld() {
    window.tilmoraTooOld = true;
    document.getElementById('OldBrowser').hidden = false;
    form.hidden = true;
    delete root.dataset.ready;
  }

  // As on the desktop there is no default button: Enter presses none of the
  // drill's buttons, and only Space presses the focused one.
  form.addEventListener('keydown', function (event) {
    if (event.key === 'Enter' && event.target instanceof HTMLButtonElement)
      event.preventDefault();
  });

  if (!('noModule' in document.createElement('script'))) {
    tooOld();
    return;
  }

  // Each press with the answer as it stood, in order.
  var presses = [];
  function take(event) {
    var target = event.target;
    if (target instanceof HTMLButtonElement && target.parentNode === form)
      presses.push({ id: target.id, answer: document.getElementById('Text1').value });
  }
  form.addEventListener('click', take);
  // Ready for a press from here on.
  root.dataset.ready = '';
  // The core's WebAssembly, asked for now rather than once the modules that
  // load it have run; a preload would do as much, but WebKit does not hand a
  // preload's response to a script's fetch, and then warns of it unused.
  var wasm = typeof WebAssembly === 'object' && window.fetch ? fetch('core.wasm') : null;
  if (wasm)
    wasm.catch(function () {});
  window.tilmoraEarly = {
    presses: presses,
    wasm: wasm,
    // The module takes over: no press is taken here from now on.
    stop: function () {
      form.removeEventListener('click', take);
      return presses;
    },
    tooOld: tooOld,
  };
  // A module this browser cannot run never starts; once the page has loaded,
  // it would have.
  window.addEventListener('load', function () {
    if (!window.tilmoraRunning)
      tooOld();
  });
}());
