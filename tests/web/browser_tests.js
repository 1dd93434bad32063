// The page in a real browser: Debian's Chromium, headless, driven through its DevTools protocol.
//   node browser_tests.js <site url> <site dir> <desktop title-menu png> <out dir>
// Each step is named; the first that fails prints its name and why, and the run exits 1. The
// pictures taken are left in <out dir>, the measured load time in <out dir>/load.json.
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { readPng, comparePictures } = require('./png.js');

const [siteUrl, siteDir, desktopMenu, outDir] = process.argv.slice(2);
if (!outDir) {
  console.error('usage: node browser_tests.js <site url> <site dir> <desktop title-menu png> <out dir>');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

class StepFailed extends Error {}
function check(ok, text) {
  if (!ok) throw new StepFailed(text);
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

async function openGame(browser, { width = 960, height = 540, ratio = 1, touch = false, before } = {}) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  if (before) await page.evaluateOnNewDocument(before);
  await page.setViewport({ width, height, deviceScaleFactor: ratio, hasTouch: touch });
  await page.goto(`${siteUrl}/index.html`);
  await waitStatus(page, (s) => s.screen === 'menu' && s.frames >= 2, 'the title menu shows');
  return page;
}

async function holdKey(page, key, ms) {
  await page.keyboard.down(key);
  await sleep(ms);
  await page.keyboard.up(key);
}

const steps = [];
const step = (name, fn) => steps.push({ name, fn });
let browser;
const measured = {};

step('the page loads and shows the title menu, fetching only its own files', async () => {
  const page = await browser.newPage();
  const requests = [];
  page.on('request', (r) => requests.push(r.url()));
  await page.setViewport({ width: 960, height: 540, deviceScaleFactor: 1 });
  await page.goto(`${siteUrl}/index.html`);
  await waitStatus(page, (s) => s.screen === 'menu' && s.frames >= 2, 'the title menu shows', 20000);
  const foreign = requests.filter((u) => !u.startsWith(`${siteUrl}/`));
  check(foreign.length === 0, `fetched besides the page's own files: ${foreign.join(', ')}`);
  measured.first_frame_ms = await page.evaluate(() => Module.brakkaFirstFrame);
  check(typeof measured.first_frame_ms === 'number', 'the page never noted its first frame');
  await page.close();
});

step('the title menu has the desktop build\'s pixels', async () => {
  const page = await openGame(browser);
  await sleep(300);
  const shot = path.join(outDir, 'web-menu.png');
  await page.screenshot({ path: shot });
  const diff = comparePictures(readPng(shot), readPng(desktopMenu));
  console.log(`   ${diff.differing} pixels differ from the desktop's, by at most ${diff.maxDiff}/255`);
  // Both builds draw with the same FreeType and SDL sources, so nothing is allowed to differ.
  check(diff.sameSize && diff.differing === 0, `the web title menu differs from ${desktopMenu}: ${JSON.stringify(diff)}`);
  await page.close();
});

// The canvas holds the frame's own pixels and the browser zooms it (image-rendering: pixelated):
// what the browser shows must be the desktop's picture with every pixel an exact s x s block.
for (const ratio of [2, 3]) {
  step(`at a pixel ratio of ${ratio} the browser shows the menu with each pixel a ${ratio} x ${ratio} block`, async () => {
    const page = await openGame(browser, { ratio });
    const s = await status(page);
    check(s.scale === ratio && s.width === 960 && s.height === 540, `zoom ${ratio} with a 960 x 540 frame expected: ${JSON.stringify(s)}`);
    const box = await page.evaluate(() => {
      const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
      return { w: c.width, h: c.height, cssW: r.width, cssH: r.height, rendering: getComputedStyle(c).imageRendering };
    });
    check(box.w === 960 && box.h === 540, `the canvas should hold the 960 x 540 frame, holds ${box.w} x ${box.h}`);
    check(box.cssW === 960 && box.cssH === 540, `the canvas should cover 960 x 540 CSS pixels, covers ${box.cssW} x ${box.cssH}`);
    check(box.rendering === 'pixelated', `image-rendering: ${box.rendering}`);
    await sleep(300);
    const shot = path.join(outDir, `web-menu-ratio${ratio}.png`);
    await page.screenshot({ path: shot });
    const big = readPng(shot), ref = readPng(desktopMenu);
    const W = 960 * ratio, H = 540 * ratio;
    check(big.width === W && big.height === H, `screenshot is ${big.width} x ${big.height}`);
    let bad = 0;
    for (let y = 0; y < H; y++)
      for (let x = 0; x < W; x++)
        for (let k = 0; k < 3; k++)
          if (big.rgb[(y * W + x) * 3 + k] !== ref.rgb[(Math.floor(y / ratio) * 960 + Math.floor(x / ratio)) * 3 + k]) bad++;
    check(bad === 0, `${bad} channel values are not the desktop pixel of their ${ratio} x ${ratio} block`);
    await page.close();
  });
}

// Every putImageData the page makes, with the area it covers.
const putSpy = () => {
  window.__puts = { calls: 0, whole: 0, area: 0 };
  const plain = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, dx, dy, ...dirty) {
    window.__puts.calls++;
    if (dirty.length === 4) window.__puts.area += dirty[2] * dirty[3];
    else {
      window.__puts.whole++;
      window.__puts.area += image.width * image.height;
    }
    return plain.call(this, image, dx, dy, ...dirty);
  };
};

step('only the changed tiles are put on the canvas, an unchanged frame puts nothing', async () => {
  const page = await openGame(browser, { before: putSpy, ratio: 2 });
  const frameArea = 960 * 540;
  const first = await page.evaluate(() => window.__puts);
  // On the canvas just sized (opaque black) the first frame is put only where it is not black:
  // the title menu is mostly black. The pixel steps show the picture is whole all the same.
  check(first.calls >= 1 && first.whole === 0 && first.area > 0 && first.area < frameArea / 2,
    `the first frame should be put where it is not black, less than half of it: ${JSON.stringify(first)}`);
  // The title menu stands still: its frames repeat the last one and put nothing.
  const measure = async (ms) => {
    const p0 = await page.evaluate(() => ({ ...window.__puts }));
    const s0 = await status(page);
    await sleep(ms);
    const p1 = await page.evaluate(() => ({ ...window.__puts }));
    const s1 = await status(page);
    return { frames: s1.frames - s0.frames, calls: p1.calls - p0.calls, whole: p1.whole - p0.whole, area: p1.area - p0.area };
  };
  const menu = await measure(1000);
  console.log(`   title menu: ${JSON.stringify(menu)}`);
  check(menu.frames > 20, `frames went on: ${menu.frames}`);
  check(menu.calls === 0, `the unchanged menu still put on the canvas: ${JSON.stringify(menu)}`);
  await page.keyboard.press('Enter');
  await waitStatus(page, (s) => s.screen === 'game', 'Return starts a run');
  await sleep(300);
  const play = await measure(2000);
  console.log(`   in play: ${JSON.stringify(play)}`);
  check(play.calls > 0, 'nothing was put in play');
  check(play.whole === 0 && play.area < 0.5 * frameArea * play.frames,
    `play sent more than half the frame each frame: ${JSON.stringify(play)}`);
  await page.close();
});

step('the frame stays right when the module\'s memory grows under it', async () => {
  const page = await openGame(browser);
  const bytes = () => page.evaluate(() => Module.HEAPU8.buffer.byteLength);
  const before = await bytes();
  // A frame this large needs more memory than the module started with.
  await page.setViewport({ width: 4600, height: 2600, deviceScaleFactor: 1 });
  await waitStatus(page, (s) => s.width === 4600 && s.height === 2600, 'the frame becomes 4600 x 2600');
  await sleep(200);
  const grown = await bytes();
  check(grown > before, `the memory did not grow (${before} bytes), so the step shows nothing`);
  await page.setViewport({ width: 960, height: 540, deviceScaleFactor: 1 });
  await waitStatus(page, (s) => s.width === 960 && s.height === 540, 'the frame is 960 x 540 again');
  await sleep(300);
  const shot = path.join(outDir, 'web-menu-after-growth.png');
  await page.screenshot({ path: shot });
  const diff = comparePictures(readPng(shot), readPng(desktopMenu));
  check(diff.sameSize && diff.differing === 0, `after the growth the menu differs: ${JSON.stringify(diff)}`);
  check(page.errors.length === 0, `page errors: ${page.errors.join('; ')}`);
  await page.close();
});

step('the canvas follows the page\'s size', async () => {
  const page = await openGame(browser);
  await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
  await waitStatus(page, (s) => s.width === 1280 && s.height === 720 && s.scale === 1, 'the frame becomes 1280 x 720');
  // Too small for zoom 2 (its frame would be under 640 x 360): the zoom drops to 1.
  await page.setViewport({ width: 600, height: 400, deviceScaleFactor: 2 });
  await waitStatus(page, (s) => s.width === 1200 && s.height === 800 && s.scale === 1, 'zoom 1 on a 1200 x 800 canvas');
  await page.setViewport({ width: 1400, height: 800, deviceScaleFactor: 2 });
  await waitStatus(page, (s) => s.width === 1400 && s.height === 800 && s.scale === 2, 'zoom 2 with a 1400 x 800 frame');
  // The pixel ratio alone changes (a window moved to another screen): no resize comes, and the
  // page follows all the same.
  await page.setViewport({ width: 1400, height: 800, deviceScaleFactor: 1 });
  await waitStatus(page, (s) => s.width === 1400 && s.height === 800 && s.scale === 1, 'zoom 1 at ratio 1');
  await page.close();
});

// Headless Chromium lets every page play at once, whatever --autoplay-policy says. The rule a
// phone keeps is put in place here: a context starts suspended, and resume() is refused unless
// it is called inside a handler of one of the events the HTML standard counts as a user
// activation (keydown, mousedown, pointerup, touchend; touchstart is not one). While
// window.__refuse is above 0 even those are refused, one each, as a phone busy with a call does.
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
  return page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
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
  const page = await openGame(browser, { before: gestureRule });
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
  check(page.errors.length === 0, `page errors: ${page.errors.join('; ')}`);
  await page.close();
});

// Each gesture, on a page with a touch screen as a phone has; every resume during the first one
// is refused (the context must be tried again at the next gesture, not once only), the second
// starts the sound.
const gestures = [
  { name: 'a key press', act: (page) => page.keyboard.press('ArrowDown') },
  { name: 'a click', act: (page) => page.mouse.click(480, 270) },
  { name: 'a tap', act: (page) => page.touchscreen.tap(480, 270) },
];
for (const g of gestures) {
  step(`sound starts at ${g.name}, tried again after a refusal`, async () => {
    const page = await openGame(browser, { before: gestureRule, touch: true });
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
    check(page.errors.length === 0, `page errors: ${page.errors.join('; ')}`);
    await page.close();
  });
}

step('a touch that only starts (touchstart, no activation) leaves the sound off until it ends', async () => {
  const page = await openGame(browser, { before: gestureRule, touch: true });
  await page.touchscreen.touchStart(480, 270);
  await sleep(300);
  check((await audioState(page)) === 'suspended', 'a touchstart alone started the sound');
  await page.touchscreen.touchEnd();
  const state = await audioBecomes(page, 'running');
  check(state === 'running', `audio context after the touch ended: ${state}`);
  await page.close();
});

step('Return starts a run; held keys move the player and fire', async () => {
  const page = await openGame(browser);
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
  await page.screenshot({ path: path.join(outDir, 'web-firing.png') });
  await page.keyboard.up('ArrowUp');
  check(firing.screen === 'game', `still in play while firing: ${firing.screen}`);
  check(page.errors.length === 0, `page errors: ${page.errors.join('; ')}`);
  await page.close();
});

step('Alt+Enter is not Return: the window keys never reach the game', async () => {
  const page = await openGame(browser);
  await page.keyboard.down('Alt');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Alt');
  const s0 = await status(page);
  await waitStatus(page, (s) => s.frames > s0.frames + 20, 'frames go on');
  const s1 = await status(page);
  check(s1.screen === 'menu', `Alt+Enter chose a menu entry: ${s1.screen}`);
  await page.keyboard.press('Enter');
  await waitStatus(page, (s) => s.screen === 'game', 'a plain Return still starts a run');
  await page.close();
});

// A pad as the browser's Gamepad API shows one (headless Chromium has none): a "standard"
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
  const page = await openGame(browser, { before: fakePad });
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
  await page.close();
});

step('Escape pauses and resumes', async () => {
  const page = await openGame(browser);
  await page.keyboard.press('Enter');
  await waitStatus(page, (s) => s.screen === 'game', 'Return starts a run');
  await page.keyboard.press('Escape');
  await waitStatus(page, (s) => s.screen === 'pause', 'Escape pauses');
  await page.screenshot({ path: path.join(outDir, 'web-paused.png') });
  await page.keyboard.press('Escape');
  await waitStatus(page, (s) => s.screen === 'game', 'Escape resumes');
  await page.close();
});

// Switching tabs also takes the focus from the window; the blur is held back from the game here,
// so the step shows that the page's being hidden is enough.
const blurBlocker = () => {
  window.__blockBlur = false;
  window.addEventListener('blur', (e) => { if (window.__blockBlur) e.stopImmediatePropagation(); }, true);
};

step('a hidden tab pauses the run', async () => {
  const page = await openGame(browser, { before: blurBlocker });
  await page.keyboard.press('Enter');
  await waitStatus(page, (s) => s.screen === 'game', 'Return starts a run');
  await page.evaluate(() => { window.__blockBlur = true; });
  const other = await browser.newPage();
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
  await page.close();
});

step('the window losing the focus pauses the run', async () => {
  const page = await openGame(browser);
  await page.keyboard.press('Enter');
  await waitStatus(page, (s) => s.screen === 'game', 'Return starts a run');
  await page.keyboard.down('KeyD');
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  await waitStatus(page, (s) => s.screen === 'pause', 'a blur pauses');
  await page.keyboard.up('KeyD');
  await page.close();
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
  const page = await openGame(browser, { before: fast });
  const s0 = await status(page);
  const c0 = await page.evaluate(() => window.__rafCalls);
  const t0 = Date.now();
  await sleep(3000);
  const s1 = await status(page);
  const c1 = await page.evaluate(() => window.__rafCalls);
  const seconds = (Date.now() - t0) / 1000;
  const fps = (s1.frames - s0.frames) / seconds, calls = (c1 - c0) / seconds;
  console.log(`   ${calls.toFixed(0)} calls a second, ${fps.toFixed(1)} frames a second`);
  check(calls > 120, `the browser was not calling fast enough for the test (${calls.toFixed(0)}/s)`);
  check(fps <= 61, `${fps.toFixed(1)} frames a second`);
  check(fps >= 45, `only ${fps.toFixed(1)} frames a second out of ${calls.toFixed(0)} calls`);
  await page.close();
});

step('Quit leaves one line of text, not a dead canvas', async () => {
  const page = await openGame(browser);
  await page.keyboard.press('ArrowUp'); // wraps to Quit
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 10000 })
    .catch(() => { throw new StepFailed('no message after Quit'); });
  const text = await page.$eval('#message', (m) => m.textContent);
  check(/Reload the page/.test(text), `message: ${text}`);
  await page.close();
});

// ---- on a phone: Chromium's phone emulation, touches sent as the phone's screen sends them ----

const PHONE = { width: 915, height: 412, deviceScaleFactor: 2.625, mobile: true,
  screenOrientation: { type: 'landscapePrimary', angle: 90 } };

// Policy violations, kept from the page's first script on.
const cspWatch = () => {
  window.__csp = [];
  document.addEventListener('securitypolicyviolation', (e) => window.__csp.push(`${e.violatedDirective} ${e.blockedURI}`));
};

async function openPhone(metrics = PHONE) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  const cdp = await page.target().createCDPSession();
  await cdp.send('Emulation.setDeviceMetricsOverride', metrics);
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await page.evaluateOnNewDocument(cspWatch);
  page.cdp = cdp;
  await page.goto(`${siteUrl}/index.html`);
  return page;
}

// The phone's whole screen as it shows it (puppeteer's own screenshot would use its viewport).
async function phoneShot(page, name) {
  const { data } = await page.cdp.send('Page.captureScreenshot', { format: 'png' });
  fs.writeFileSync(path.join(outDir, name), Buffer.from(data, 'base64'));
}

// A frame pixel's place in CSS pixels, from the zoom the page reports.
function css(s, x, y) {
  const k = s.scale / PHONE.deviceScaleFactor;
  return { x: x * k, y: y * k };
}
// One finger: down at `from` (frame pixels), dragged to `to` in a few moves, held `ms`, lifted.
async function finger(page, from, to = from, ms = 50, id = 1) {
  const s = await status(page);
  const a = css(s, from.x, from.y), b = css(s, to.x, to.y);
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...a, id }] });
  for (let i = 1; i <= 4 && (a.x !== b.x || a.y !== b.y); i++) {
    const p = { x: a.x + ((b.x - a.x) * i) / 4, y: a.y + ((b.y - a.y) * i) / 4, id };
    await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [p] });
    await sleep(16);
  }
  await sleep(ms);
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await sleep(80);
}
// The touch buttons' places, as platform/input/touch.cpp lays them out on a w x h frame.
function buttons(s) {
  const w = s.width, h = s.height, r = Math.max(16, Math.floor((h * 6) / 100)), br = r + 8, step = 2 * br + 16;
  const py = Math.floor(h / 2) + 10 + br, mid = Math.floor(w / 2);
  return {
    pause: { x: w - r - 8, y: 80 + r }, resume: { x: mid - Math.trunc((3 * step) / 2), y: py },
    settings: { x: mid + Math.trunc(step / 2), y: py }, back: { x: w - r - 12, y: r + 8 },
    plus0: { x: 420 + 130 + 3 * 14, y: 112 },
  };
}
const menuLine = (s, i) => ({ x: Math.floor(s.width / 2) - 30, y: 252 + 36 * i });

step('on a phone: the zoom keeps the frame at least 640 x 540, and no policy violation', async () => {
  const page = await openPhone();
  const s = await waitStatus(page, (t) => t.screen === 'menu' && t.frames >= 2, 'the title menu shows on a phone', 20000);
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
  check(page.errors.length === 0, `page errors: ${page.errors.join('; ')}`);
  await page.close();
});

step('on a phone: a run by touch: start, move with the left stick, fire with the right, pause and resume', async () => {
  const page = await openPhone();
  const s = await waitStatus(page, (t) => t.screen === 'menu' && t.frames >= 2, 'the title menu shows', 20000);
  await finger(page, menuLine(s, 0));
  const start = await waitStatus(page, (t) => t.screen === 'game' && t.touch, 'a tap on Start starts a run, controls shown');
  await finger(page, { x: 200, y: 250 }, { x: 260, y: 250 }, 600);
  const moved = await status(page);
  check(moved.x > start.x + 20, `left stick to the right: x from ${start.x} to ${moved.x}`);
  await finger(page, { x: 300, y: 250 }, { x: 300, y: 190 }, 600);
  const up = await status(page);
  check(up.y < moved.y - 20, `left stick up: y from ${moved.y} to ${up.y}`);
  const a = css(s, 650, 250), b = css(s, 650, 190);
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...a, id: 2 }] });
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ ...b, id: 2 }] });
  const firing = await waitStatus(page, (t) => t.bullets > 0, 'the right stick held up fires', 3000);
  // Both thumbs: the picture for the README.
  const c = css(s, 150, 260), d = css(s, 185, 235);
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...b, id: 2 }, { ...c, id: 3 }] });
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ ...b, id: 2 }, { ...d, id: 3 }] });
  await sleep(400);
  await phoneShot(page, 'web-phone-play.png');
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  check(firing.screen === 'game', `still in play while firing: ${firing.screen}`);
  await finger(page, buttons(s).pause);
  await waitStatus(page, (t) => t.screen === 'pause', 'the pause button pauses');
  await finger(page, buttons(s).resume);
  await waitStatus(page, (t) => t.screen === 'game', 'Resume resumes');
  check(page.errors.length === 0, `page errors: ${page.errors.join('; ')}`);
  await page.close();
});

step('on a phone: a setting changed and a bestiary tab opened by touch; a key hides the controls', async () => {
  const page = await openPhone();
  const s = await waitStatus(page, (t) => t.screen === 'menu' && t.frames >= 2, 'the title menu shows', 20000);
  await finger(page, menuLine(s, 1));
  const set = await waitStatus(page, (t) => t.screen === 'settings', 'a tap on Settings opens them');
  await finger(page, { x: 400, y: 300 }, { x: 250, y: 300 });
  const lower = await waitStatus(page, (t) => t.volume < set.volume - 0.05, 'a swipe to the left lowers the master volume');
  await finger(page, buttons(s).plus0);
  await waitStatus(page, (t) => t.volume > lower.volume + 0.05, 'its + raises it');
  await finger(page, buttons(s).back);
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
  await page.close();
});

step('on a phone held upright the page asks to turn it', async () => {
  const page = await openPhone({ ...PHONE, width: 412, height: 915, screenOrientation: { type: 'portraitPrimary', angle: 0 } });
  await waitStatus(page, (t) => t.screen === 'menu' && t.frames >= 2, 'the game runs upright too', 20000);
  const shown = await page.evaluate(() => [getComputedStyle(document.getElementById('turn')).display,
    getComputedStyle(document.getElementById('canvas')).visibility, document.getElementById('turn').textContent]);
  check(shown[0] === 'block' && shown[1] === 'hidden' && /Turn your phone/.test(shown[2]), `upright: ${shown}`);
  await phoneShot(page, 'web-phone-upright.png');
  await page.cdp.send('Emulation.setDeviceMetricsOverride', PHONE);
  await waitStatus(page, (t) => t.scale === 2 && t.width === 1200, 'turned sideways, the zoom becomes 2');
  const turned = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
  check(turned === 'none', `sideways the line still shows (${turned})`);
  await page.close();
});

step('installable: the browser reads the manifest without an installability error', async () => {
  const page = await openPhone();
  await waitStatus(page, (t) => t.screen === 'menu' && t.frames >= 2, 'the title menu shows', 20000);
  const manifest = await page.cdp.send('Page.getAppManifest');
  check(manifest.errors.length === 0, `manifest errors: ${JSON.stringify(manifest.errors)}`);
  const m = JSON.parse(manifest.data);
  check(m.display === 'fullscreen' && m.orientation === 'landscape', `manifest: ${manifest.data}`);
  const sizes = m.icons.map((i) => `${i.sizes}/${i.purpose}`).sort().join(' ');
  check(sizes === '192x192/any 512x512/any 512x512/maskable', `icons: ${sizes}`);
  let errors = [];
  const until = Date.now() + 10000;
  do {
    ({ installabilityErrors: errors } = await page.cdp.send('Page.getInstallabilityErrors'));
    if (errors.length === 0) break;
    await sleep(250);
  } while (Date.now() < until);
  check(errors.length === 0, `installability errors: ${JSON.stringify(errors)}`);
  await page.close();
});

// A server of the site's files that the step can take away, so "offline" is really no server.
function startSiteServer() {
  const http = require('http');
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css',
    '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
  const sockets = new Set();
  const server = http.createServer((req, res) => {
    const file = path.join(siteDir, decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/\/$/, '/index.html'));
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  server.on('connection', (c) => { sockets.add(c); c.on('close', () => sockets.delete(c)); });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}`,
    stop: () => new Promise((done) => { server.close(done); for (const c of sockets) c.destroy(); }),
  })));
}

step('offline: after one visit a reload without the server reaches the title menu', async () => {
  const server = await startSiteServer();
  const page = await browser.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  try {
    await page.goto(`${server.url}/index.html`);
    await waitStatus(page, (t) => t.screen === 'menu' && t.frames >= 2, 'the title menu shows', 20000);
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
    await page.reload();
    await waitStatus(page, (t) => t.screen === 'menu' && t.frames >= 2, 'offline, the reloaded page reaches the title menu', 20000);
    check(page.errors.length === 0, `page errors: ${page.errors.join('; ')}`);
  } finally {
    await server.stop();
    await page.close();
  }
});

step('opened from file:// the page says it needs a web server', async () => {
  const page = await browser.newPage();
  await page.goto(`file://${path.resolve(siteDir)}/index.html`);
  const text = await page.$eval('#message', (m) => (m.hidden ? '' : m.textContent));
  check(/web server/.test(text), `message: "${text}"`);
  const shown = await page.$eval('#canvas', (c) => getComputedStyle(c).display);
  check(shown === 'none', `the canvas still shows (${shown})`);
  await page.close();
});

step('without WebAssembly the page says it needs it', async () => {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
  await page.goto(`${siteUrl}/index.html`);
  const text = await page.$eval('#message', (m) => (m.hidden ? '' : m.textContent));
  check(/needs a browser with WebAssembly/.test(text), `message: "${text}"`);
  await page.close();
});

(async () => {
  browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: 'new',
    // The browsers' rule as players meet it: no sound before a gesture.
    args: ['--no-sandbox', '--autoplay-policy=user-gesture-required', '--allow-file-access-from-files'],
  });
  let failed = null;
  // BRAKKA_STEPS=<text>: only the steps whose names contain it (to rerun one while working on it).
  const only = process.env.BRAKKA_STEPS;
  for (const s of steps.filter((x) => !only || x.name.includes(only))) {
    const t0 = Date.now();
    try {
      await s.fn();
      console.log(`ok   ${s.name} (${Date.now() - t0} ms)`);
    } catch (e) {
      failed = s.name;
      console.log(`FAIL ${s.name}: ${e instanceof StepFailed ? e.message : e.stack}`);
      break;
    }
  }
  await browser.close();
  fs.writeFileSync(path.join(outDir, 'load.json'), JSON.stringify(measured) + '\n');
  if (failed) {
    console.log(`browser tests: failed at step "${failed}" (pictures in ${outDir})`);
    process.exit(1);
  }
  console.log(`browser tests: ${steps.length} steps passed`);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
