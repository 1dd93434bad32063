// The page's own script: checks what the game needs, sets up the module, starts compiling
// brakka.wasm and loads brakka.js; on a touch device it also asks for fullscreen and landscape at
// the first tap. The build writes it into index.html, whose Content-Security-Policy allows it by
// its hash and refuses any other inline script: inline, it runs as soon as the page is read,
// with no request of its own to wait for. What it and the module say to each other:
// page_contract.h.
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

  // The module's code is compiled from here, while brakka.js still loads, rather than once it
  // has run; brakka.js then only instantiates it (instantiateWasm below). A copy of the response
  // waits for the service worker, which would otherwise download it again (keepOffline).
  var fetched = null;
  function fetchWasm() {
    return fetch('brakka.wasm', { credentials: 'same-origin' }).then(function (r) {
      if (!r.ok) throw new Error('HTTP ' + r.status);
      if (!fetched && window.caches && 'serviceWorker' in navigator) fetched = r.clone();
      return r;
    });
  }
  var compiled = (WebAssembly.compileStreaming
    ? WebAssembly.compileStreaming(fetchWasm()).catch(function () {
      // A server that sends brakka.wasm under another MIME type: compiled from its bytes.
      return fetchWasm().then(function (r) { return r.arrayBuffer(); }).then(WebAssembly.compile);
    })
    : fetchWasm().then(function (r) { return r.arrayBuffer(); }).then(WebAssembly.compile));
  compiled.catch(function () {});  // reported by instantiateWasm, if brakka.js gets that far

  // Once the first frame is on the screen and the browser has a moment: the service worker, whose
  // install stores every file of the page, which a start-up on two cores would feel. The module
  // the page fetched is handed to it first, in the cache sw.js takes it from (brakka-fetched):
  // WebKit's worker does not share the page's HTTP cache, and downloaded it again. The worker
  // checks it against the build's hash.
  function keepOffline() {
    if (!('serviceWorker' in navigator)) return;
    function register() { navigator.serviceWorker.register('sw.js').catch(function () {}); }
    function soon() {
      if (window.requestIdleCallback) requestIdleCallback(register, { timeout: 2000 });
      else setTimeout(register, 0);
    }
    var wasm = fetched;
    fetched = null;
    if (!wasm) return soon();
    caches.open('brakka-fetched').then(function (c) { return c.put('brakka.wasm', wasm); })
      .catch(function () {}).then(soon);
  }

  window.Module = {
    canvas: canvas,
    brakkaTouch: touch,
    brakkaMessage: say,
    print: function (t) { console.log(t); },
    printErr: function (t) { console.warn(t); },
    onAbort: function (what) { say('The game stopped with an error: ' + what); },
    instantiateWasm: function (imports, receive) {
      compiled.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) { receive(instance, module); });
      }).catch(function (e) { say('brakka.wasm could not be loaded from the server (' + e + ').'); });
      return {};  // filled in asynchronously
    },
    brakkaShown: keepOffline
  };
  var script = document.createElement('script');
  script.src = 'brakka.js';
  script.onerror = function () { say('brakka.js could not be loaded from the server.'); };
  document.body.appendChild(script);
})();
