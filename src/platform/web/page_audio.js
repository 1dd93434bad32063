// Replaces emscripten's own $autoResumeAudioContext (its library.js; see page_contract.h).
// SDL has emscripten's helper resume the page's audio context on the first keydown, mousedown
// or touchstart, once each. A phone refuses the resume on touchstart (it is no user activation),
// and a context refused, or suspended later by the system, was never tried again. Here every
// gesture the HTML standard counts as an activation tries, each time, until the context runs.
mergeInto(LibraryManager.library, {
  $autoResumeAudioContext: function(ctx) {
    var resume = function() {
      if (ctx.state === 'running' || ctx.state === 'closed') return;
      var p = ctx.resume();
      if (p && p.catch) p.catch(function() {});
    };
    ['keydown', 'mousedown', 'pointerup', 'touchend'].forEach(function(type) {
      document.addEventListener(type, resume, true);
    });
  },
});
