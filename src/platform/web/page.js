// The page's own script: checks what the game needs, sets up the module and loads brakka.js; on a
// touch device it also asks for fullscreen and landscape at the first tap. Kept out of index.html
// so the page's Content-Security-Policy can forbid inline scripts.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var message = document.getElementById('message');
  // One clear line instead of a canvas that stays blank.
  function say(text) {
    message.textContent = text;
    message.hidden = false;
    canvas.style.display = 'none';
  }
  if (location.protocol === 'file:') {
    say('This page must be served by a web server, not opened as a file: run "python3 -m http.server" in its folder and open http://127.0.0.1:8000/');
    return;
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    say('This game needs a browser with WebAssembly.');
    return;
  }
  // A phone or tablet: its main pointer is a finger. The game then zooms so its smallest text
  // stays readable, and the page asks to be turned sideways when held upright.
  var touch = !!(window.matchMedia && matchMedia('(pointer: coarse)').matches);
  if (touch) document.documentElement.classList.add('touch');
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });

  // The first tap asks for fullscreen, then for landscape; a browser may refuse either.
  function settle() {
    document.removeEventListener('touchend', settle, true);
    var root = document.documentElement;
    if (!root.requestFullscreen || document.fullscreenElement) return;
    root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
    }).catch(function () {});
  }
  if (touch) document.addEventListener('touchend', settle, true);

  window.Module = {
    canvas: canvas,
    brakkaTouch: touch,
    brakkaMessage: say,
    print: function (t) { console.log(t); },
    printErr: function (t) { console.warn(t); },
    onAbort: function (what) { say('The game stopped with an error: ' + what); }
  };
  var script = document.createElement('script');
  script.src = 'brakka.js';
  script.onerror = function () { say('brakka.js could not be loaded from the server.'); };
  document.body.appendChild(script);

  // Offline after one visit: the service worker keeps the page's files. Without one, or when it
  // fails to install, the page simply needs the network as before.
  if ('serviceWorker' in navigator) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function () {});
    });
  }
})();
