// The page in a real browser engine, one named step after another:
//   node browser_tests.js <engine: chromium | firefox | webkit> <site dir> <desktop title-menu png> <out dir>
// The steps are written once against the drivers of engines.js. A step an engine cannot drive
// says so with the engine and why (`cannot`), and the run lists those at its end. Every step is
// run even after one fails; the run ends with each failure's step, and exits 1 if there was one.
// Pictures are left in <out dir>, the measured load time in <out dir>/load.json.
'use strict';
const fs = require('fs');
const path = require('path');
const crypto = require('crypto');
const { execFileSync } = require('child_process');
const { readPng, comparePictures } = require('./png.js');
const { launch, EngineCannot, ENGINES } = require('./engines.js');
const { startSiteServer } = require('./site_server.js');

const [engineName, siteDir, desktopMenu, outDir] = process.argv.slice(2);
if (!outDir || !ENGINES.includes(engineName)) {
  console.error(`usage: node browser_tests.js <${ENGINES.join(' | ')}> <site dir> <desktop title-menu png> <out dir>`);
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const PAGE_DIR = path.resolve(__dirname, '../../src/platform/web');
const PAGE_FILES = path.resolve(__dirname, '../../cmake/web/page_files.cmake');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

class StepFailed extends Error {}
function check(ok, text) {
  if (!ok) throw new StepFailed(text);
}

let engine;
let siteUrl;
const servers = []; // every server the run started, for the WebKit driver to find its injecting ones
let pages = []; // the pages the current step opened, closed after it whatever happened
const measured = {};

// A server of the site; the main one, and the fresh ones (a new origin: no worker, nothing
// cached) that steps about a first visit need. `inject`: see site_server.js; WebKit needs it for
// a step's script to run before the page's.
async function serve(dir, { inject = false } = {}) {
  const server = await startSiteServer(dir, { inject });
  servers.push(server);
  return server;
}

async function newPage(opts) {
  const page = await engine.newPage(opts);
  const close = page.close.bind(page);
  page.close = async () => {
    if (!page.closed) {
      page.closed = true;
      await close();
    }
  };
  pages.push(page);
  return page;
}

// The running game as the page reports it (see brakka_status in main_web.cpp).
async function status(page) {
  const line = await page.evaluate(() =>
    window.Module && Module.brakkaRun ? Module.UTF8ToString(Module._brakka_status(Module.brakkaRun)) : null);
  return line ? JSON.parse(line) : null;
}

// Waits until `pred` holds for the status, or fails with `what` and the last status seen.
async function waitStatus(page, pred, what, ms = 10000) {
  const until = Date.now() + ms;
  let s = null;
  while (Date.now() < until) {
    s = await status(page);
    if (s && pred(s)) return s;
    await sleep(50);
  }
  throw new StepFailed(`${what}: not within ${ms} ms (last status ${JSON.stringify(s)})`);
}

// Waits until `fn` run in the page (with `args`) returns something true, and returns it.
async function waitPage(page, fn, what, ms = 10000, ...args) {
  const until = Date.now() + ms;
  let v;
  do {
    v = await page.evaluate(fn, ...args);
    if (v) return v;
    await sleep(100);
  } while (Date.now() < until);
  throw new StepFailed(`${what}: not within ${ms} ms (last ${JSON.stringify(v)})`);
}

const menuShows = (s) => s.screen === 'menu' && s.frames >= 2;

async function openGame(opts = {}) {
  const page = await newPage(opts);
  await page.goto(`${(opts.server && opts.server.url) || siteUrl}/index.html`);
  await waitStatus(page, menuShows, 'the title menu shows', 20000);
  return page;
}

// The page's uncaught errors, where the engine's driver can see them; `since`: the number of
// errors seen before, which the step caused itself.
async function checkNoErrors(page, since = 0) {
  const errors = await page.errors();
  if (errors === null) console.log('   (this page\'s errors are not visible to this engine\'s driver)');
  else check(errors.length === since, `page errors: ${errors.slice(since).join('; ')}`);
}
const errorCount = async (page) => ((await page.errors()) || []).length;

async function holdKey(page, key, ms) {
  await page.keyboard.down(key);
  await sleep(ms);
  await page.keyboard.up(key);
}

const steps = [];
// cannot: { engine: 'why its driver cannot run this step' }
const step = (name, fn, { cannot = {} } = {}) => steps.push({ name, fn, cannot });

const NO_CDP = 'the DevTools protocol (phone emulation, the manifest, safe-area insets) is Chromium\'s';
const NO_TOUCH = { webkit: 'WebKitWebDriver turns touch actions into mouse events' };

step('the page loads and shows the title menu, fetching only its own files', async () => {
  const page = await newPage();
  await page.goto(`${siteUrl}/index.html`);
  await waitStatus(page, menuShows, 'the title menu shows', 20000);
  // The driver's own view of the requests where it has one; the page's resource timing in all.
  const timed = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name));
  const seen = [...(page.requests || []), ...timed];
  // A data: URL (the page's empty icon) carries its bytes in itself: no request leaves the page.
  const foreign = seen.filter((u) => !u.startsWith(`${siteUrl}/`) && !u.startsWith('data:'));
  check(foreign.length === 0, `fetched besides the page's own files: ${foreign.join(', ')}`);
  check(timed.some((u) => u.endsWith('/brakka.wasm')), `the page's resource timing lacks brakka.wasm: ${timed.join(', ')}`);
  measured.first_frame_ms = await page.evaluate(() => Module.brakkaFirstFrame);
  check(typeof measured.first_frame_ms === 'number', 'the page never noted its first frame');
});

step('the title menu has the desktop build\'s pixels', async () => {
  const page = await openGame();
  await sleep(300);
  const shot = path.join(outDir, 'web-menu.png');
  await page.screenshot(shot);
  const diff = comparePictures(readPng(shot), readPng(desktopMenu));
  console.log(`   ${diff.differing} pixels differ from the desktop's, by at most ${diff.maxDiff}/255`);
  // Both builds draw with the same FreeType and SDL sources, so nothing is allowed to differ.
  check(diff.sameSize && diff.differing === 0, `the web title menu differs from ${desktopMenu}: ${JSON.stringify(diff)}`);
});

// The canvas holds the frame's own pixels and the browser zooms it (image-rendering: pixelated):
// what the browser shows must be the desktop's picture with every pixel an exact s x s block.
for (const ratio of [2, 3]) {
  step(`at a pixel ratio of ${ratio} the browser shows the menu with each pixel a ${ratio} x ${ratio} block`, async () => {
    const page = await openGame({ ratio });
    const s = await status(page);
    check(s.scale === ratio && s.width === 960 && s.height === 540, `zoom ${ratio} with a 960 x 540 frame expected: ${JSON.stringify(s)}`);
    const box = await page.evaluate(() => {
      const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
      return { w: c.width, h: c.height, cssW: r.width, cssH: r.height, rendering: getComputedStyle(c).imageRendering };
    });
    check(box.w === 960 && box.h === 540, `the canvas should hold the 960 x 540 frame, holds ${box.w} x ${box.h}`);
    check(box.cssW === 960 && box.cssH === 540, `the canvas should cover 960 x 540 CSS pixels, covers ${box.cssW} x ${box.cssH}`);
    // WebKit names the same rendering -webkit-optimize-contrast in some versions.
    check(/pixelated|optimize-contrast/.test(box.rendering), `image-rendering: ${box.rendering}`);
    await sleep(300);
    const shot = path.join(outDir, `web-menu-ratio${ratio}.png`);
    await page.screenshot(shot);
    const big = readPng(shot), ref = readPng(desktopMenu);
    const W = 960 * ratio, H = 540 * ratio;
    check(big.width === W && big.height === H, `screenshot is ${big.width} x ${big.height}`);
    let bad = 0;
    for (let y = 0; y < H; y++)
      for (let x = 0; x < W; x++)
        for (let k = 0; k < 3; k++)
          if (big.rgb[(y * W + x) * 3 + k] !== ref.rgb[(Math.floor(y / ratio) * 960 + Math.floor(x / ratio)) * 3 + k]) bad++;
    check(bad === 0, `${bad} channel values are not the desktop pixel of their ${ratio} x ${ratio} block`);
  });
}

// Every putImageData the page makes, with the area it covers; each call also waits
// window.__dear ms (0 at first), a put as dear as the step makes it.
const putSpy = () => {
  window.__puts = { calls: 0, whole: 0, area: 0 };
  window.__dear = 0;
  const plain = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, dx, dy, ...dirty) {
    window.__puts.calls++;
    if (dirty.length === 4) window.__puts.area += dirty[2] * dirty[3];
    else {
      window.__puts.whole++;
      window.__puts.area += image.width * image.height;
    }
    const r = plain.call(this, image, dx, dy, ...dirty);
    for (const until = performance.now() + window.__dear; performance.now() < until;);
    return r;
  };
};

// What the page put over `ms`, per frame.
// The puts and the page's status read at one instant, so the changed places the page found
// and the puts it made count the same frames.
async function putsOver(page, ms) {
  const read = () => page.evaluate(() => ({ ...window.__puts,
    s: JSON.parse(Module.UTF8ToString(Module._brakka_status(Module.brakkaRun))) }));
  const p0 = await read();
  await sleep(ms);
  const p1 = await read();
  return { frames: p1.s.frames - p0.s.frames, calls: p1.calls - p0.calls, places: p1.s.places - p0.s.places,
    whole: p1.whole - p0.whole, area: p1.area - p0.area, call_px: p1.s.call_px };
}

step('only what changed is put on the canvas, an unchanged frame puts nothing, play in no more puts than changed places', async () => {
  const page = await openGame({ before: putSpy, ratio: 2 });
  const frameArea = 960 * 540;
  const first = await page.evaluate(() => window.__puts);
  // On the canvas just sized (opaque black) the first frame is put only where it is not black:
  // the title menu is mostly black. The pixel steps show the picture is whole all the same.
  check(first.calls >= 1 && first.whole === 0 && first.area > 0 && first.area < frameArea / 2,
    `the first frame should be put where it is not black, less than half of it: ${JSON.stringify(first)}`);
  // The title menu stands still: its frames repeat the last one and put nothing.
  const menu = await putsOver(page, 1000);
  console.log(`   title menu: ${JSON.stringify(menu)}`);
  check(menu.frames > 20, `frames went on: ${menu.frames}`);
  check(menu.calls === 0, `the unchanged menu still put on the canvas: ${JSON.stringify(menu)}`);
  await page.keyboard.press('Enter');
  await waitStatus(page, (s) => s.screen === 'game', 'Return starts a run');
  await sleep(300);
  const play = await putsOver(page, 2000);
  console.log(`   in play: ${JSON.stringify(play)}`);
  check(play.calls > 0, 'nothing was put in play');
  // A frame of wave 1 changes some 25 runs of tiles. They are merged only where a call costs
  // more than the pixels a merge adds (Chromium's calls cost less than a tile's pixels, so there
  // they may all go as they are); the next step makes calls dear and sees them merged.
  check(play.places > 0 && play.calls <= play.places,
    `more puts than changed places in play: ${JSON.stringify(play)}`);
  check(play.area <= frameArea * play.frames, `more than the frame put each frame: ${JSON.stringify(play)}`);
});

step('the page merges its puts by what a put costs in this engine: dearer calls, fewer puts', async () => {
  const page = await openGame({ before: putSpy });
  await page.keyboard.press('Enter');
  await waitStatus(page, (s) => s.screen === 'game', 'Return starts a run');
  await sleep(1500);
  const plain = await putsOver(page, 1500);
  // Every call now costs a millisecond more, whatever its size: the page must find that out
  // from its own timing and put each frame in a call or two.
  await page.evaluate(() => { window.__dear = 1; });
  await sleep(3000);
  const dear = await putsOver(page, 2000);
  console.log(`   plain: ${JSON.stringify(plain)}; a call 1 ms dearer: ${JSON.stringify(dear)}`);
  check(dear.call_px >= 4 * plain.call_px, `the measured cost of a call did not rise: ${plain.call_px} then ${dear.call_px} px`);
  check(dear.calls <= 2.5 * dear.frames, `dear calls, yet ${dear.calls} puts in ${dear.frames} frames`);
});

step('the frame stays right when the module\'s memory grows under it', async () => {
  const page = await openGame();
  const bytes = () => page.evaluate(() => Module.HEAPU8.buffer.byteLength);
  const before = await bytes();
  // A frame this large needs more memory than the module started with.
  await page.setViewport({ width: 4600, height: 2600 });
  await waitStatus(page, (s) => s.width === 4600 && s.height === 2600, 'the frame becomes 4600 x 2600');
  await sleep(200);
  const grown = await bytes();
  check(grown > before, `the memory did not grow (${before} bytes), so the step shows nothing`);
  await page.setViewport({ width: 960, height: 540 });
  await waitStatus(page, (s) => s.width === 960 && s.height === 540, 'the frame is 960 x 540 again');
  await sleep(300);
  const shot = path.join(outDir, 'web-menu-after-growth.png');
  await page.screenshot(shot);
  const diff = comparePictures(readPng(shot), readPng(desktopMenu));
  check(diff.sameSize && diff.differing === 0, `after the growth the menu differs: ${JSON.stringify(diff)}`);
  await checkNoErrors(page);
});

step('the canvas follows the page\'s size', async () => {
  const page = await openGame();
  await page.setViewport({ width: 1280, height: 720 });
  await waitStatus(page, (s) => s.width === 1280 && s.height === 720 && s.scale === 1, 'the frame becomes 1280 x 720');
  await page.close();
  const sharp = await openGame({ ratio: 2 });
  // Too small for zoom 2 (its frame would be under 640 x 360): the zoom drops to 1.
  await sharp.setViewport({ width: 600, height: 400 });
  await waitStatus(sharp, (s) => s.width === 1200 && s.height === 800 && s.scale === 1, 'zoom 1 on a 1200 x 800 canvas');
  await sharp.setViewport({ width: 1400, height: 800 });
  await waitStatus(sharp, (s) => s.width === 1400 && s.height === 800 && s.scale === 2, 'zoom 2 with a 1400 x 800 frame');
});

step('the pixel ratio alone changes (a window moved to another screen) and the page follows', async () => {
  const page = await openGame();
  await page.setViewport({ width: 1400, height: 800 });
  await waitStatus(page, (s) => s.width === 1400 && s.height === 800 && s.scale === 1, 'zoom 1 at ratio 1');
  // No resize comes with these, and the page follows all the same.
  await page.setViewport({ width: 1400, height: 800, ratio: 2 });
  await waitStatus(page, (s) => s.width === 1400 && s.height === 800 && s.scale === 2, 'zoom 2 at ratio 2');
  await page.setViewport({ width: 1400, height: 800, ratio: 1 });
  await waitStatus(page, (s) => s.width === 1400 && s.height === 800 && s.scale === 1, 'zoom 1 at ratio 1 again');
}, { cannot: { webkit: 'a WebKitGTK process keeps the pixel ratio it started with (GDK_SCALE)' } });

// A rule some browsers do not keep for a page driven by their automation (headless Chromium
// lets every page play, whatever --autoplay-policy says), put in place by the page's script: a
// context starts suspended, and resume() is refused unless it is called inside a handler of one
// of the events the HTML standard counts as a user activation (keydown, mousedown, pointerup,
// touchend; touchstart is not one). While window.__refuse is above 0 even those are refused, one
// each, as a phone busy with a call does.
const gestureRule = () => {
  const Plain = window.AudioContext;
  const activations = ['keydown', 'mousedown', 'pointerup', 'touchend'];
  window.__refuse = 0;
  window.__refused = 0;
  window.AudioContext = class extends Plain {
    constructor(...args) {
      super(...args);
      super.suspend();
    }
    resume() {
      const e = window.event;
      const inGesture = e && e.isTrusted && activations.includes(e.type);
      if (!inGesture || window.__refuse > 0) {
        if (inGesture) window.__refuse--;
        window.__refused++;
        return Promise.reject(new DOMException('not allowed to start', 'NotAllowedError'));
      }
      return super.resume();
    }
  };
};

async function audioState(page) {
  return page.evaluate(() => (window.Module && Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
}
async function audioBecomes(page, want, ms = 3000) {
  const until = Date.now() + ms;
  let state = await audioState(page);
  while (state !== want && Date.now() < until) {
    await sleep(50);
    state = await audioState(page);
  }
  return state;
}

step('sound starts at the first key press or click (the autoplay rule), the game runs silent until then', async () => {
  const page = await openGame({ before: gestureRule });
  const before = await audioState(page);
  check(before === 'suspended', `audio context before any key: ${before}`);
  const s0 = await status(page);
  await sleep(500);
  const s1 = await status(page);
  check(s1.frames > s0.frames + 10, `frames must go on while silent: ${s0.frames} then ${s1.frames}`);
  check(s1.screen === 'menu', `still on the title menu: ${s1.screen}`);
  await page.keyboard.press('ArrowDown');
  const after = await audioBecomes(page, 'running');
  check(after === 'running', `audio context after a key press: ${after}`);
  await checkNoErrors(page);
});

// The engine's own rule, with nothing of the test's in the page: Firefox (with an audio device,
// a PulseAudio null sink here) and WebKit keep it as a player's browser does.
step('sound waits for the first gesture under the engine\'s own autoplay rule, and runs after a key press', async () => {
  const page = await openGame();
  const s0 = await status(page);
  await sleep(500);
  const before = await audioState(page);
  const s1 = await status(page);
  check(before === 'suspended', `audio context before any gesture: ${before}`);
  check(s1.frames > s0.frames + 10, `frames must go on while silent: ${s0.frames} then ${s1.frames}`);
  await page.keyboard.press('ArrowDown');
  const after = await audioBecomes(page, 'running', 5000);
  check(after === 'running', `audio context after a key press: ${after}`);
  await checkNoErrors(page);
}, { cannot: { chromium: 'headless Chromium lets every page play whatever its autoplay policy; the steps above put the rule in place for it' } });

// Each gesture, on a page with a touch screen as a phone has (where the engine can have one);
// every resume during the first one is refused (the context must be tried again at the next
// gesture, not once only), the second starts the sound.
const gestures = [
  { name: 'a key press', act: (page) => page.keyboard.press('ArrowDown') },
  { name: 'a click', act: (page) => page.mouse.click(480, 270) },
  { name: 'a tap', act: (page) => page.touch.tap(480, 270), cannot: NO_TOUCH },
];
for (const g of gestures) {
  step(`sound starts at ${g.name}, tried again after a refusal`, async () => {
    const page = await openGame({ before: gestureRule, touch: true });
    check((await audioState(page)) === 'suspended', 'audio context before any gesture');
    await page.evaluate(() => { window.__refuse = Infinity; });
    await g.act(page);
    await sleep(300);
    await page.evaluate(() => { window.__refuse = 0; });
    check((await audioState(page)) === 'suspended', `the refused ${g.name} still started the sound`);
    check((await page.evaluate(() => window.__refused)) >= 1, `${g.name} never asked for the sound`);
    await g.act(page);
    const state = await audioBecomes(page, 'running');
    check(state === 'running', `audio context after a second ${g.name}: ${state}`);
    await checkNoErrors(page);
  }, { cannot: g.cannot });
}

step('a touch that only starts (touchstart, no activation) leaves the sound off until it ends', async () => {
  const page = await openGame({ before: gestureRule, touch: true });
  await page.touch.start(480, 270);
  await sleep(300);
  check((await audioState(page)) === 'suspended', 'a touchstart alone started the sound');
  await page.touch.end();
  const state = await audioBecomes(page, 'running');
  check(state === 'running', `audio context after the touch ended: ${state}`);
}, { cannot: NO_TOUCH });

step('Return starts a run; held keys move the player and fire', async () => {
  const page = await openGame();
  await page.keyboard.press('Enter');
  const start = await waitStatus(page, (s) => s.screen === 'game', 'Return starts a run');
  await holdKey(page, 'KeyD', 600);
  const right = await status(page);
  check(right.x > start.x + 20, `D held: x from ${start.x} to ${right.x}`);
  await holdKey(page, 'KeyW', 600);
  const up = await status(page);
  check(up.y < right.y - 20, `W held: y from ${right.y} to ${up.y}`);
  await page.keyboard.down('ArrowUp');
  const firing = await waitStatus(page, (s) => s.bullets > 0, 'Up held fires', 3000);
  await page.screenshot(path.join(outDir, 'web-firing.png'));
  await page.keyboard.up('ArrowUp');
  check(firing.screen === 'game', `still in play while firing: ${firing.screen}`);
  await checkNoErrors(page);
});

step('Alt+Enter is not Return: the window keys never reach the game', async () => {
  const page = await openGame();
  await page.keyboard.down('Alt');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Alt');
  const s0 = await status(page);
  await waitStatus(page, (s) => s.frames > s0.frames + 20, 'frames go on');
  const s1 = await status(page);
  check(s1.screen === 'menu', `Alt+Enter chose a menu entry: ${s1.screen}`);
  await page.keyboard.press('Enter');
  await waitStatus(page, (s) => s.screen === 'game', 'a plain Return still starts a run');
});

// A pad as the browser's Gamepad API shows one (a headless browser has none): a "standard"
// pad whose buttons and sticks the step sets; each change moves its timestamp, as a real pad's
// report does.
const fakePad = () => {
  const idle = () => ({ pressed: false, touched: false, value: 0 });
  window.__pad = { id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
    timestamp: 1, buttons: Array.from({ length: 17 }, idle), axes: [0, 0, 0, 0] };
  navigator.getGamepads = () => [window.__pad];
  window.__button = (i, down) => {
    window.__pad.buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 };
    window.__pad.timestamp++;
  };
  window.__axis = (i, v) => {
    window.__pad.axes[i] = v;
    window.__pad.timestamp++;
  };
};

step('a gamepad plays: South starts, the left stick moves, Start pauses', async () => {
  const page = await openGame({ before: fakePad });
  const tap = async (i) => {
    await page.evaluate((b) => window.__button(b, true), i);
    await sleep(100);
    await page.evaluate((b) => window.__button(b, false), i);
  };
  await tap(0); // South
  const start = await waitStatus(page, (s) => s.screen === 'game', 'South on the title menu starts a run');
  await page.evaluate(() => window.__axis(0, 1));
  await sleep(600);
  await page.evaluate(() => window.__axis(0, 0));
  const moved = await status(page);
  check(moved.x > start.x + 20, `left stick right: x from ${start.x} to ${moved.x}`);
  await tap(9); // Start
  await waitStatus(page, (s) => s.screen === 'pause', 'Start pauses');
});

step('Escape pauses and resumes', async () => {
  const page = await openGame();
  await page.keyboard.press('Enter');
  await waitStatus(page, (s) => s.screen === 'game', 'Return starts a run');
  await page.keyboard.press('Escape');
  await waitStatus(page, (s) => s.screen === 'pause', 'Escape pauses');
  await page.screenshot(path.join(outDir, 'web-paused.png'));
  await page.keyboard.press('Escape');
  await waitStatus(page, (s) => s.screen === 'game', 'Escape resumes');
});

// Switching tabs also takes the focus from the window; the blur is held back from the game here,
// so the step shows that the page's being hidden is enough.
const blurBlocker = () => {
  window.__blockBlur = false;
  window.addEventListener('blur', (e) => { if (window.__blockBlur) e.stopImmediatePropagation(); }, true);
};

step('a hidden tab pauses the run', async () => {
  const page = await openGame({ before: blurBlocker });
  await page.keyboard.press('Enter');
  await waitStatus(page, (s) => s.screen === 'game', 'Return starts a run');
  await page.evaluate(() => { window.__blockBlur = true; });
  const other = await newPage();
  await other.bringToFront();
  const until = Date.now() + 5000;
  let vis = await page.evaluate(() => document.visibilityState);
  while (vis !== 'hidden' && Date.now() < until) {
    await sleep(50);
    vis = await page.evaluate(() => document.visibilityState);
  }
  check(vis === 'hidden', `the game's tab did not become hidden behind another (${vis})`);
  await sleep(300);
  await page.bringToFront();
  await other.close();
  await waitStatus(page, (s) => s.screen === 'pause', 'back on the tab, the run is paused');
});

step('the window losing the focus pauses the run', async () => {
  const page = await openGame();
  await page.keyboard.press('Enter');
  await waitStatus(page, (s) => s.screen === 'game', 'Return starts a run');
  await page.keyboard.down('KeyD');
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  await waitStatus(page, (s) => s.screen === 'pause', 'a blur pauses');
  await page.keyboard.up('KeyD');
});

step('at most 60 frames a second when the browser calls 240 times a second', async () => {
  // The page's animation frames at ~240 Hz, as a fast screen would give them.
  const fast = () => {
    window.__rafCalls = 0;
    window.requestAnimationFrame = (cb) => {
      window.__rafCalls++;
      return setTimeout(() => cb(performance.now()), 4);
    };
  };
  const page = await openGame({ before: fast });
  // The frames, the calls and the time read at one instant in the page: read apart, a busy
  // machine's delay between the readings counted frames outside the time measured.
  const snap = () => page.evaluate(() => ({
    frames: JSON.parse(Module.UTF8ToString(Module._brakka_status(Module.brakkaRun))).frames,
    calls: window.__rafCalls, ms: performance.now() }));
  const a = await snap();
  await sleep(3000);
  const b = await snap();
  const seconds = (b.ms - a.ms) / 1000;
  const fps = (b.frames - a.frames) / seconds, calls = (b.calls - a.calls) / seconds;
  console.log(`   ${calls.toFixed(0)} calls a second, ${fps.toFixed(1)} frames a second`);
  check(calls > 120, `the browser was not calling fast enough for the test (${calls.toFixed(0)}/s)`);
  check(fps <= 61, `${fps.toFixed(1)} frames a second`);
  check(fps >= 45, `only ${fps.toFixed(1)} frames a second out of ${calls.toFixed(0)} calls`);
});

step('Quit leaves one line of text, not a dead canvas', async () => {
  const page = await openGame();
  await page.keyboard.press('ArrowUp'); // wraps to Quit
  await page.keyboard.press('Enter');
  await waitPage(page, () => !document.getElementById('message').hidden, 'a message after Quit');
  const text = await page.evaluate(() => document.getElementById('message').textContent);
  check(/Reload the page/.test(text), `message: ${text}`);
});

// ---- on a phone: Chromium's phone emulation, touches sent as the phone's screen sends them ----

const PHONE = { width: 915, height: 412, deviceScaleFactor: 2.625, mobile: true,
  screenOrientation: { type: 'landscapePrimary', angle: 90 } };

// Policy violations, kept from the page's first script on.
const cspWatch = () => {
  window.__csp = [];
  document.addEventListener('securitypolicyviolation', (e) => window.__csp.push(`${e.violatedDirective} ${e.blockedURI}`));
};

async function openPhone(metrics = PHONE, { insets } = {}) {
  const page = await newPage({ before: cspWatch, viewport: false });
  const cdp = await page.cdp();
  await cdp.send('Emulation.setDeviceMetricsOverride', metrics);
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  if (insets) await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
  page.phone = cdp;
  page.metrics = metrics;
  await page.goto(`${siteUrl}/index.html`);
  return page;
}

// The phone's whole screen as it shows it (puppeteer's own screenshot would use its viewport).
async function phoneShot(page, name) {
  const { data } = await page.phone.send('Page.captureScreenshot', { format: 'png' });
  const file = path.join(outDir, name);
  fs.writeFileSync(file, Buffer.from(data, 'base64'));
  return file;
}

// A frame pixel's place in CSS pixels: from where the canvas lies and its zoom, as the page
// shows them.
async function css(page, s, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width };
  });
  const k = r.width / s.width;
  return { x: r.left + x * k, y: r.top + y * k };
}
// One finger: down at `from` (frame pixels), dragged to `to` in a few moves, held `ms`, lifted.
async function finger(page, from, to = from, ms = 50, id = 1) {
  const s = await status(page);
  const a = await css(page, s, from.x, from.y), b = await css(page, s, to.x, to.y);
  await page.phone.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...a, id }] });
  for (let i = 1; i <= 4 && (a.x !== b.x || a.y !== b.y); i++) {
    const p = { x: a.x + ((b.x - a.x) * i) / 4, y: a.y + ((b.y - a.y) * i) / 4, id };
    await page.phone.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [p] });
    await sleep(16);
  }
  await sleep(ms);
  await page.phone.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await sleep(80);
}
// Where the page says a tap lands (its status): a touch button of the screen shown, by its label
// (and settings row), and line i of the title menu. No layout figure of the game is restated here.
async function buttonAt(page, label, row = -1) {
  const s = await status(page);
  const b = s.buttons.find((x) => x.label === label && (row < 0 || x.row === row));
  check(b, `no "${label}" button on the ${s.screen} screen: ${JSON.stringify(s.buttons)}`);
  return { x: b.x, y: b.y };
}
const menuLine = (s, i) => ({ x: s.menu[i][0], y: s.menu[i][1] });

const PHONE_ONLY = { firefox: NO_CDP, webkit: NO_CDP };

step('on a phone: the zoom keeps the frame at least 640 x 540, and no policy violation', async () => {
  const page = await openPhone();
  const s = await waitStatus(page, menuShows, 'the title menu shows on a phone', 20000);
  // 915 x 412 CSS pixels at 2.625 are 2401 x 1081 screen pixels: zoom 2 leaves 1200 x 540, the
  // height the screens are laid out for (zoom 3's 800 x 360 would cut the title menu).
  check(s.scale === 2 && s.width === 1200 && s.height === 540, `zoom 2 with a 1200 x 540 frame expected: ${JSON.stringify(s)}`);
  check(s.touch === false, 'the touch controls show before any touch');
  const touchClass = await page.evaluate(() => document.documentElement.classList.contains('touch'));
  check(touchClass, 'the page did not take the emulated phone for a touch device');
  // The policy is in force: an inline script is refused, and reported.
  await page.evaluate(() => { const el = document.createElement('script'); el.textContent = 'window.__inline = 1'; document.body.appendChild(el); });
  await sleep(100);
  const inline = await page.evaluate(() => [window.__inline, window.__csp.length]);
  check(inline[0] == null && inline[1] >= 1, `an inline script ran or went unreported: ${inline}`);
  await page.evaluate(() => { window.__csp = []; });
  await finger(page, menuLine(s, 0));
  await waitStatus(page, (t) => t.screen === 'game', 'a tap on Start starts a run');
  await sleep(300);
  const violations = await page.evaluate(() => window.__csp);
  check(violations.length === 0, `policy violations while playing: ${violations.join('; ')}`);
  await checkNoErrors(page);
}, { cannot: PHONE_ONLY });

step('on a phone: a run by touch: start, move with the left stick, fire with the right, pause and resume', async () => {
  const page = await openPhone();
  const s = await waitStatus(page, menuShows, 'the title menu shows', 20000);
  await finger(page, menuLine(s, 0));
  const start = await waitStatus(page, (t) => t.screen === 'game' && t.touch, 'a tap on Start starts a run, controls shown');
  await finger(page, { x: 200, y: 250 }, { x: 260, y: 250 }, 600);
  const moved = await status(page);
  check(moved.x > start.x + 20, `left stick to the right: x from ${start.x} to ${moved.x}`);
  await finger(page, { x: 300, y: 250 }, { x: 300, y: 190 }, 600);
  const up = await status(page);
  check(up.y < moved.y - 20, `left stick up: y from ${moved.y} to ${up.y}`);
  const a = await css(page, s, 650, 250), b = await css(page, s, 650, 190);
  await page.phone.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...a, id: 2 }] });
  await page.phone.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ ...b, id: 2 }] });
  const firing = await waitStatus(page, (t) => t.bullets > 0, 'the right stick held up fires', 3000);
  // Both thumbs: the picture for the README.
  const c = await css(page, s, 150, 260), d = await css(page, s, 185, 235);
  await page.phone.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...b, id: 2 }, { ...c, id: 3 }] });
  await page.phone.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ ...b, id: 2 }, { ...d, id: 3 }] });
  await sleep(400);
  await phoneShot(page, 'web-phone-play.png');
  await page.phone.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  check(firing.screen === 'game', `still in play while firing: ${firing.screen}`);
  await finger(page, await buttonAt(page, 'II'));
  await waitStatus(page, (t) => t.screen === 'pause', 'the pause button pauses');
  await finger(page, await buttonAt(page, 'Resume'));
  await waitStatus(page, (t) => t.screen === 'game', 'Resume resumes');
  await checkNoErrors(page);
}, { cannot: PHONE_ONLY });

step('on a phone: a setting changed and a bestiary tab opened by touch; a key hides the controls', async () => {
  const page = await openPhone();
  const s = await waitStatus(page, menuShows, 'the title menu shows', 20000);
  await finger(page, menuLine(s, 1));
  const set = await waitStatus(page, (t) => t.screen === 'settings', 'a tap on Settings opens them');
  await finger(page, { x: 400, y: 300 }, { x: 250, y: 300 });
  const lower = await waitStatus(page, (t) => t.volume < set.volume - 0.05, 'a swipe to the left lowers the master volume');
  await finger(page, await buttonAt(page, '+', 0));
  await waitStatus(page, (t) => t.volume > lower.volume + 0.05, 'its + raises it');
  await finger(page, await buttonAt(page, 'Back'));
  await waitStatus(page, (t) => t.screen === 'menu', 'Back goes back to the title menu');
  await finger(page, menuLine(s, 2));
  await waitStatus(page, (t) => t.screen === 'bestiary', 'a tap on Bestiary opens it');
  await finger(page, { x: 300, y: 250 }, { x: 500, y: 250 });
  await waitStatus(page, (t) => t.tab === 1, 'a swipe to the right shows the second tab');
  await phoneShot(page, 'web-phone-bestiary.png');
  check((await status(page)).touch, 'the controls show after touches');
  await page.keyboard.press('ArrowDown');
  await waitStatus(page, (t) => !t.touch, 'a key press hides the controls');
  await finger(page, { x: 300, y: 300 });
  await waitStatus(page, (t) => t.touch, 'the next touch shows them again');
}, { cannot: PHONE_ONLY });

step('on a phone held upright the page asks to turn it', async () => {
  const page = await openPhone({ ...PHONE, width: 412, height: 915, screenOrientation: { type: 'portraitPrimary', angle: 0 } });
  await waitStatus(page, menuShows, 'the game runs upright too', 20000);
  const shown = await page.evaluate(() => [getComputedStyle(document.getElementById('turn')).display,
    getComputedStyle(document.getElementById('canvas')).visibility, document.getElementById('turn').textContent]);
  check(shown[0] === 'block' && shown[1] === 'hidden' && /Turn your phone/.test(shown[2]), `upright: ${shown}`);
  await phoneShot(page, 'web-phone-upright.png');
  await page.phone.send('Emulation.setDeviceMetricsOverride', PHONE);
  await waitStatus(page, (t) => t.scale === 2 && t.width === 1200, 'turned sideways, the zoom becomes 2');
  const turned = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
  check(turned === 'none', `sideways the line still shows (${turned})`);
}, { cannot: PHONE_ONLY });

step('installable: the browser reads the manifest without an installability error', async () => {
  const page = await openPhone();
  await waitStatus(page, menuShows, 'the title menu shows', 20000);
  const manifest = await page.phone.send('Page.getAppManifest');
  check(manifest.errors.length === 0, `manifest errors: ${JSON.stringify(manifest.errors)}`);
  const m = JSON.parse(manifest.data);
  check(m.display === 'fullscreen' && m.orientation === 'landscape', `manifest: ${manifest.data}`);
  const sizes = m.icons.map((i) => `${i.sizes}/${i.purpose}`).sort().join(' ');
  check(sizes === '192x192/any 512x512/any 512x512/maskable', `icons: ${sizes}`);
  let errors = [];
  const until = Date.now() + 10000;
  do {
    ({ installabilityErrors: errors } = await page.phone.send('Page.getInstallabilityErrors'));
    if (errors.length === 0) break;
    await sleep(250);
  } while (Date.now() < until);
  check(errors.length === 0, `installability errors: ${JSON.stringify(errors)}`);
}, { cannot: { firefox: 'Firefox has no installability check to ask', webkit: 'WebKit has no installability check to ask' } });

// A notched phone held sideways: an iPhone-sized 932 x 430 view at 3 screen pixels a CSS pixel,
// the sensor housing and the rounded corners 59 CSS pixels in from the left and the right, the
// home indicator 21 up from the bottom. Nothing of the game may be drawn there.
const NOTCHED = { width: 932, height: 430, deviceScaleFactor: 3, mobile: true,
  screenOrientation: { type: 'landscapePrimary', angle: 90 } };
const INSETS = { top: 0, left: 59, right: 59, bottom: 21 };

// The lit screen pixels inside the insets of a screenshot of the whole view.
function litInInsets(file) {
  const pic = readPng(file), k = NOTCHED.deviceScaleFactor;
  check(pic.width === NOTCHED.width * k && pic.height === NOTCHED.height * k, `screenshot is ${pic.width} x ${pic.height}`);
  const left = INSETS.left * k, right = pic.width - INSETS.right * k, bottom = pic.height - INSETS.bottom * k;
  let lit = 0;
  for (let y = 0; y < pic.height; y++)
    for (let x = 0; x < pic.width; x++) {
      if (x >= left && x < right && y < bottom) continue;
      const i = (y * pic.width + x) * 3;
      if (pic.rgb[i] || pic.rgb[i + 1] || pic.rgb[i + 2]) lit++;
    }
  return lit;
}

step('on a notched phone nothing is drawn inside the safe-area insets, on the title menu and in a run by touch', async () => {
  const page = await openPhone(NOTCHED, { insets: INSETS });
  const s = await waitStatus(page, menuShows, 'the title menu shows', 20000);
  const insets = await page.evaluate(() => {
    const probe = document.createElement('div');
    probe.style.cssText = 'position:fixed;padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
    document.body.appendChild(probe);
    const c = getComputedStyle(probe), v = [c.paddingTop, c.paddingRight, c.paddingBottom, c.paddingLeft].join(' ');
    probe.remove();
    return v;
  });
  check(insets === '0px 59px 21px 59px', `the emulated insets did not reach the page: ${insets}`);
  await sleep(300);
  const menu = litInInsets(await phoneShot(page, 'web-notched-menu.png'));
  console.log(`   title menu: ${menu} lit screen pixels inside the insets`);
  await finger(page, menuLine(s, 0));
  await waitStatus(page, (t) => t.screen === 'game' && t.touch, 'a tap on Start starts a run, controls shown');
  await sleep(500);
  const play = litInInsets(await phoneShot(page, 'web-notched-play.png'));
  console.log(`   in a run with the touch controls: ${play} lit screen pixels inside the insets`);
  check(menu === 0 && play === 0, `lit screen pixels inside the insets: ${menu} on the title menu, ${play} in play`);
  await checkNoErrors(page);
}, { cannot: { firefox: NO_CDP, webkit: NO_CDP } });

// ---- the service worker, new builds, and servers that are not what the page expects ----

// Waits until a service worker is active for the page and its cache filled, and tells what is cached.
function workerReady(page, ms = 20000) {
  return waitPage(page, async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    if (!reg || !reg.active || reg.active.state !== 'activated' || !navigator.serviceWorker.controller) return null;
    const keys = await caches.keys();
    return { keys, script: reg.active.scriptURL };
  }, 'a service worker is active and controls the page', ms);
}

step('offline: after one visit a reload without the server reaches the title menu', async () => {
  const server = await serve(siteDir);
  try {
    const page = await openGame({ server });
    const cache = await page.evaluate(async () => {
      const reg = await navigator.serviceWorker.ready;
      const keys = await caches.keys();
      const files = keys.length ? (await (await caches.open(keys[0])).keys()).length : 0;
      // Every file the worker lists, and nothing else.
      const list = (await (await fetch('sw.js')).text()).match(/const FILES = \[([^\]]*)\]/);
      const listed = list ? list[1].split(',').filter((f) => f.trim()).length : -1;
      return { active: !!reg.active, keys, files, listed };
    });
    check(cache.active && cache.keys.length === 1 && /^brakka-[0-9a-f]{16}$/.test(cache.keys[0]) &&
      cache.listed >= 5 && cache.files === cache.listed,
      `service worker and its cache: ${JSON.stringify(cache)}`);
    await server.stop();
    // The server really is gone: a file never cached cannot be fetched.
    const fetched = await page.evaluate(() => fetch('not-cached.txt').then((r) => `fetched (${r.status})`, () => 'failed'));
    check(fetched === 'failed', `with the server gone an uncached file was ${fetched}`);
    // That failed fetch is an error of the page's in Firefox's eyes: the reload's are counted.
    const provoked = await errorCount(page);
    await page.reload();
    await waitStatus(page, menuShows, 'offline, the reloaded page reaches the title menu', 20000);
    await checkNoErrors(page, provoked);
  } finally {
    await server.stop();
  }
});

// A phone's data plan pays for every byte: the page's own fetch, the preload and the worker's
// cache must share one download of the module.
step('a first visit downloads brakka.wasm once, until the service worker is active', async () => {
  const server = await serve(siteDir);
  try {
    const page = await openGame({ server });
    const worker = await workerReady(page);
    await sleep(500); // a late request would still be counted
    const counts = ['/brakka.wasm', '/brakka.js', '/index.html']
      .map((f) => `${f} ${server.count(f)} (${server.sent(f)} with the file)`).join(', ');
    console.log(`   requests until the worker is active (${worker.keys.join(' ')}): ${counts}`);
    check(server.count('/brakka.wasm') === 1, `brakka.wasm was requested ${server.count('/brakka.wasm')} times, not once: ${counts}`);
  } finally {
    await server.stop();
  }
});

// Two builds of the site in <out dir> that differ in one icon alone: A, and B where the icon
// changed. The page's files (index.html, and sw.js with the cache's name) are written for each
// as a build writes them, so the two differ in nothing else even while the page's sources move
// ahead of the site.
let builds = null;
function twoBuilds() {
  if (builds) return builds;
  const a = path.join(outDir, 'build-a'), b = path.join(outDir, 'build-b');
  for (const d of [a, b]) {
    fs.rmSync(d, { recursive: true, force: true });
    fs.cpSync(siteDir, d, { recursive: true });
  }
  const icon = path.join(b, 'icons/icon-192.png');
  // Bytes after the PNG's end: a different file, the same picture.
  fs.appendFileSync(icon, Buffer.from('a new build\n'));
  for (const d of [a, b]) execFileSync('cmake', [`-DSITE=${d}`, `-DPAGE_DIR=${PAGE_DIR}`, '-P', PAGE_FILES], { stdio: 'pipe' });
  const cacheName = (dir) => (/const CACHE = '([^']+)'/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8')) || [])[1];
  const digest = (f) => crypto.createHash('sha256').update(fs.readFileSync(f)).digest('hex');
  builds = { a, b, cacheA: cacheName(a), cacheB: cacheName(b), iconB: digest(icon) };
  return builds;
}

step('a new build reaches a returning player: after one reload or the next visit it runs, one cache left', async () => {
  const { a, b, cacheA, cacheB, iconB } = twoBuilds();
  check(cacheA && cacheB && cacheA !== cacheB, `the new build's worker has the cache name of the old one (${cacheA}, ${cacheB}): the changed icon is not in the build's hash`);
  const server = await serve(a);
  try {
    const page = await openGame({ server });
    const first = await workerReady(page);
    check(first.keys.length === 1 && first.keys[0] === cacheA, `the first visit's caches: ${first.keys.join(' ')} (${cacheA} expected)`);
    server.serve(b);
    // The returning player: one reload, then the next visit if the reload alone did not do.
    const newBuild = async () => {
      await waitStatus(page, menuShows, 'the title menu shows', 20000);
      try {
        return await waitPage(page, async (name) => {
          const keys = await caches.keys();
          return keys.includes(name) ? keys : null;
        }, 'the new build\'s cache', 8000, cacheB);
      } catch (e) {
        return null;
      }
    };
    await page.reload();
    let keys = await newBuild();
    let how = 'after one reload';
    if (!keys) {
      await page.goto(`${server.url}/index.html`);
      keys = await newBuild();
      how = 'at the next visit';
    }
    if (!keys) {
      const seen = await page.evaluate(async () => {
        const reg = await navigator.serviceWorker.getRegistration();
        const state = (w) => w && w.state;
        return { caches: await caches.keys(), active: reg && state(reg.active), installing: reg && state(reg.installing), waiting: reg && state(reg.waiting) };
      });
      check(false, `neither a reload nor the next visit brought the new build's cache ${cacheB} (sw.js requested ${server.count('/sw.js')} times): ${JSON.stringify(seen)}`);
    }
    // The old cache goes as the new worker takes over.
    const left = await waitPage(page, async () => {
      const k = await caches.keys();
      return k.length === 1 ? k : null;
    }, `only the new build's cache left (now ${keys.join(' ')})`, 8000);
    check(left[0] === cacheB, `the cache left is ${left[0]}, not the new build's ${cacheB}`);
    // What the page now gets for the icon is the new build's.
    const icon = await page.evaluate(async () => {
      const bytes = new Uint8Array(await (await fetch('icons/icon-192.png')).arrayBuffer());
      const hash = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
      return Array.from(hash, (x) => x.toString(16).padStart(2, '0')).join('');
    });
    check(icon === iconB, 'the page still gets the old build\'s icon');
    console.log(`   the new build ran ${how}; caches: ${left.join(' ')}`);
    await checkNoErrors(page);
  } finally {
    await server.stop();
  }
});

step('a browser without service workers still plays the page, online', async () => {
  const server = await serve(siteDir, { inject: engine.name === 'webkit' });
  try {
    const page = await openGame({ server, noServiceWorkers: true });
    const seen = await page.evaluate(() => ({ worker: !!navigator.serviceWorker, caches: typeof caches }));
    console.log(`   navigator.serviceWorker ${seen.worker ? 'present' : 'absent'}, caches ${seen.caches}`);
    check(!seen.worker, 'the page still has service workers, so the step shows nothing');
    await page.keyboard.press('Enter');
    const s0 = await waitStatus(page, (s) => s.screen === 'game', 'Return starts a run');
    await waitStatus(page, (s) => s.frames > s0.frames + 30, 'the run goes on');
    await checkNoErrors(page);
  } finally {
    await server.stop();
  }
});

step('brakka.wasm served as application/octet-stream still starts the game', async () => {
  const server = await serve(siteDir, { inject: engine.name === 'webkit' });
  server.setType('.wasm', 'application/octet-stream');
  try {
    const page = await openGame({ server });
    const type = await page.evaluate(() => fetch('brakka.wasm', { cache: 'no-store' }).then((r) => r.headers.get('content-type')));
    check(type === 'application/octet-stream', `the server sent brakka.wasm as ${type}, so the step shows nothing`);
    await page.keyboard.press('Enter');
    await waitStatus(page, (s) => s.screen === 'game', 'Return starts a run');
    await checkNoErrors(page);
  } finally {
    await server.stop();
  }
});

step('opened from file:// the page says it needs a web server', async () => {
  const page = await newPage();
  await page.goto(`file://${path.resolve(siteDir)}/index.html`);
  const shown = await page.evaluate(() => {
    const m = document.getElementById('message');
    return { text: m.hidden ? '' : m.textContent, canvas: getComputedStyle(document.getElementById('canvas')).display };
  });
  check(/web server/.test(shown.text), `message: "${shown.text}"`);
  check(shown.canvas === 'none', `the canvas still shows (${shown.canvas})`);
});

step('without WebAssembly the page says it needs it', async () => {
  const page = await newPage({ before: () => { delete window.WebAssembly; } });
  await page.goto(`${siteUrl}/index.html`);
  const text = await page.evaluate(() => {
    const m = document.getElementById('message');
    return m.hidden ? '' : m.textContent;
  });
  check(/needs a browser with WebAssembly/.test(text), `message: "${text}"`);
});

// Killed (a time limit, ^C): exit as Node exits, so the engine's processes end with it.
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(1));

(async () => {
  const t0 = Date.now();
  // WebKit's pages go through an injecting server, the others' straight to the site.
  const main = await serve(siteDir, { inject: engineName === 'webkit' });
  siteUrl = main.url;
  engine = await launch(engineName, { outDir, servers });
  console.log(`${engineName} ${await engine.version()}, launched in ${Date.now() - t0} ms`);
  // BRAKKA_STEPS=<text>: only the steps whose names contain it (to rerun one while working on it).
  const only = process.env.BRAKKA_STEPS;
  const failed = [], cannot = [];
  let passed = 0;
  for (const s of steps.filter((x) => !only || x.name.includes(only))) {
    if (s.cannot[engineName]) {
      cannot.push(s);
      console.log(`---- ${s.name}: cannot run in ${engineName} (${s.cannot[engineName]})`);
      continue;
    }
    const t1 = Date.now();
    pages = [];
    try {
      await s.fn();
      passed++;
      console.log(`ok   ${s.name} (${Date.now() - t1} ms)`);
    } catch (e) {
      failed.push(s.name);
      const why = e instanceof StepFailed ? e.message : e instanceof EngineCannot ? `the driver cannot: ${e.message}` : e.stack;
      console.log(`FAIL ${s.name}: ${why}`);
    }
    for (const p of pages.reverse()) await p.close().catch(() => {});
  }
  await engine.close();
  for (const s of servers) await s.stop();
  fs.writeFileSync(path.join(outDir, 'load.json'), JSON.stringify(measured) + '\n');
  console.log(`${engineName}: ${passed} steps passed, ${failed.length} failed, ${cannot.length} cannot run here, in ${((Date.now() - t0) / 1000).toFixed(1)} s`);
  for (const s of cannot) console.log(`  ${engineName} cannot run: ${s.name}: ${s.cannot[engineName]}`);
  for (const name of failed) console.log(`  ${engineName} failed: ${name}`);
  process.exit(failed.length ? 1 : 0);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
