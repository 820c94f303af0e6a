// The player page of the stand-in platform, as Moodle's: the SCORM 1.2 API
// on its window (scorm-again), the package in the iframe #scorm_object.
// Every call the package makes is logged with its result and error code,
// and at each LMSCommit and LMSFinish the values as then stored, for the
// tests to read as window.platform.
//   ?nest=N         N frames between this one and the package's
//   ?api=none       no API here (a frame in between)
//   ?mode=review    the attempt opened for review
//   ?before=N       an attempt coming back with N interactions stored
'use strict';
(function () {
  var query = new URLSearchParams(location.search);
  var nest = Number(query.get('nest') || 0);
  var frame = document.getElementById('scorm_object');
  frame.src = nest > 0 ? 'player.html?api=none&nest=' + (nest - 1) : '/pluginfile.php/1/mod_scorm/content/1/index.html';
  if (query.get('api') === 'none')
    return;

  var runtime = new window.Scorm12API({ logLevel: 5 });
  if (query.get('mode'))
    runtime.cmi.core.lesson_mode = query.get('mode');
  var before = {};
  for (var i = 0; i < Number(query.get('before') || 0); ++i) {
    before['cmi.interactions.' + i + '.id'] = 'earlier_' + i;
    before['cmi.interactions.' + i + '.result'] = 'correct';
  }
  runtime.loadFromFlattenedJSON(before, '');

  var platform = { calls: [], stored: [] };
  window.platform = platform;
  var names = ['LMSInitialize', 'LMSFinish', 'LMSGetValue', 'LMSSetValue', 'LMSCommit',
    'LMSGetLastError', 'LMSGetErrorString', 'LMSGetDiagnostic'];
  var api = {};
  names.forEach(function (name) {
    api[name] = function () {
      var args = Array.prototype.slice.call(arguments);
      var result = runtime[name].apply(runtime, args);
      if (name.indexOf('LMSGet') !== 0 || name === 'LMSGetValue') {
        platform.calls.push({ name: name, args: args, result: String(result), error: String(runtime.LMSGetLastError()) });
      }
      if (name === 'LMSCommit' || name === 'LMSFinish')
        platform.stored.push({ at: name, cmi: JSON.parse(JSON.stringify(runtime.renderCMIToJSONObject().cmi)) });
      return result;
    };
  });
  window.API = api;
}());
