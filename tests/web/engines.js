// The three browser engines behind one small interface, so the steps are written once:
//   const engine = await launch('chromium' | 'firefox' | 'webkit', { outDir, servers })
//   const page = await engine.newPage({ width, height, ratio, touch, before, noServiceWorkers })
//   await page.goto(url); await page.evaluate(fn, ...args); await page.screenshot(file);
//   page.keyboard.down/up/press(key), page.mouse.click(x, y), page.touch.tap/start/end(x, y),
//   page.setViewport({ width, height, ratio }), page.bringToFront(), page.reload(), page.close(),
//   page.errors() (null where the engine cannot see them), page.requests (null likewise)
// - Chromium: Debian's, headless, through puppeteer-core over its DevTools protocol; page.raw is
//   the puppeteer page and page.cdp() a session of that protocol, for steps only it can run.
// - Firefox: Debian's Firefox ESR, headless, through puppeteer-core over WebDriver BiDi.
// - WebKit: WebKitGTK's MiniBrowser through WebKitWebDriver (classic W3C WebDriver over HTTP),
//   under an Xvfb of its own since it has no headless mode; one MiniBrowser per pixel ratio, as
//   GDK_SCALE sets the ratio for the whole process.
// A key is named as puppeteer names it ('Enter', 'KeyD', 'ArrowUp', 'Alt').
'use strict';
const fs = require('fs');
const net = require('net');
const { spawn } = require('child_process');
const puppeteer = require('puppeteer-core');

const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
// /usr/bin/firefox-esr may be a shell wrapper; puppeteer needs the binary itself.
const FIREFOX = process.env.FIREFOX || '/usr/lib/firefox-esr/firefox-esr';
const MINIBROWSER = process.env.MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A driver's own failure to do what a step asks, told apart from the step's checks.
class EngineCannot extends Error {}

// ---- Chromium and Firefox: puppeteer-core ----

class PuppeteerPage {
  constructor(engine, raw, opts) {
    this.engine = engine;
    this.raw = raw;
    this.ratio = opts.ratio;
    this.pageErrors = [];
    this.requests = [];
    raw.on('pageerror', (e) => this.pageErrors.push(e.message));
    raw.on('request', (r) => this.requests.push(r.url()));
    this.keyboard = raw.keyboard;
    this.mouse = { click: (x, y) => raw.mouse.click(x, y) };
    this.touch = {
      tap: (x, y) => raw.touchscreen.tap(x, y),
      start: (x, y) => raw.touchscreen.touchStart(x, y),
      end: () => raw.touchscreen.touchEnd(),
    };
  }
  async init(opts) {
    if (opts.before) await this.raw.evaluateOnNewDocument(opts.before);
    // viewport: false leaves the view to the step (Chromium's phone emulation).
    if (opts.viewport !== false) await this.setViewport(opts);
  }
  setViewport({ width, height, ratio = this.ratio, touch = this.touchOn }) {
    this.ratio = ratio;
    this.touchOn = touch;
    return this.raw.setViewport({ width, height, deviceScaleFactor: ratio, hasTouch: !!touch });
  }
  goto(url) { return this.raw.goto(url); }
  reload() { return this.raw.reload(); }
  evaluate(fn, ...args) { return this.raw.evaluate(fn, ...args); }
  async screenshot(file) { await this.raw.screenshot({ path: file }); }
  bringToFront() { return this.raw.bringToFront(); }
  async errors() { return this.pageErrors; }
  cdp() {
    if (this.engine.name !== 'chromium') throw new EngineCannot('the DevTools protocol is Chromium\'s');
    return this.raw.createCDPSession();
  }
  close() { return this.raw.close(); }
}

async function launchPuppeteer(name, launchOptions) {
  const browsers = new Map(); // a variant ('' or 'no-workers') -> its browser, launched when first asked for
  const engine = {
    name,
    async newPage(opts = {}) {
      opts = { width: 960, height: 540, ratio: 1, ...opts };
      const variant = opts.noServiceWorkers && name === 'firefox' ? 'no-workers' : '';
      if (!browsers.has(variant)) browsers.set(variant, await puppeteer.launch(launchOptions(variant)));
      const page = new PuppeteerPage(engine, await browsers.get(variant).newPage(), opts);
      // Elsewhere a browser without service workers is one whose page does not see them.
      if (opts.noServiceWorkers && !variant) {
        const before = opts.before;
        opts = { ...opts, before: () => { delete Navigator.prototype.serviceWorker; delete window.caches; } };
        if (before) await page.raw.evaluateOnNewDocument(before);
      }
      await page.init(opts);
      return page;
    },
    version: () => browsers.get('').version(),
    async close() {
      for (const b of browsers.values()) await b.close().catch(() => {});
    },
  };
  browsers.set('', await puppeteer.launch(launchOptions('')));
  return engine;
}

function chromium() {
  return launchPuppeteer('chromium', () => ({
    executablePath: CHROMIUM,
    headless: 'new',
    // The browsers' rule as players meet it: no sound before a gesture (headless Chromium lets
    // every page play all the same; the sound steps put the rule in place themselves).
    args: ['--no-sandbox', '--autoplay-policy=user-gesture-required', '--allow-file-access-from-files'],
  }));
}

function firefox() {
  return launchPuppeteer('firefox', (variant) => ({
    browser: 'firefox',
    executablePath: FIREFOX,
    headless: true,
    extraPrefsFirefox: {
      // Touch events, which a desktop Firefox leaves off.
      'dom.w3c_touch_events.enabled': 1,
      // Sound waits for a gesture, as on a player's browser: audible media blocked (1) until the
      // page has had a user activation (policy 0).
      'media.autoplay.default': 1,
      'media.autoplay.blocking_policy': 0,
      // A browser without service workers: Firefox with them turned off, in private browsing
      // (whose windows have them in Firefox 153, but not in every browser a player uses).
      ...(variant === 'no-workers' ? { 'browser.privatebrowsing.autostart': true, 'dom.serviceWorkers.enabled': false } : {}),
    },
  }));
}

// ---- WebKit: WebKitWebDriver, classic WebDriver over HTTP ----

// puppeteer's key names as WebDriver's key values.
const WD_KEYS = { Enter: '\uE007', Escape: '\uE00C', Alt: '\uE00A', Shift: '\uE008', Control: '\uE009',
  Tab: '\uE004', Space: ' ', ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015' };
function wdKey(key) {
  if (WD_KEYS[key]) return WD_KEYS[key];
  const m = /^Key([A-Z])$/.exec(key) || /^Digit([0-9])$/.exec(key);
  if (m) return m[1].toLowerCase();
  if (key.length === 1) return key;
  throw new EngineCannot(`no WebDriver key for ${key}`);
}

// A process started here, in a process group of its own (the driver's MiniBrowser with it),
// ended with the group when Node exits, however it exits.
function endWithNode(child) {
  const end = () => {
    try {
      process.kill(-child.pid, 'SIGTERM');
    } catch (e) {
      // already gone
    }
  };
  process.on('exit', end);
  child.on('exit', () => process.off('exit', end));
}

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
  });
}

// An Xvfb on a display it picks itself (-displayfd), large enough for the biggest window a step
// asks for.
function startXvfb(logFile) {
  return new Promise((resolve, reject) => {
    const log = fs.openSync(logFile, 'a');
    const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '4800x2800x24', '-nolisten', 'tcp'],
      { stdio: ['ignore', log, log, 'pipe'], detached: true });
    endWithNode(x);
    let text = '';
    x.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) resolve({ display: `:${text.trim()}`, stop: () => x.kill() });
    });
    x.on('exit', (code) => reject(new Error(`Xvfb ended (${code}), see ${logFile}`)));
  });
}

class WebDriverSession {
  static async start({ ratio, display, logFile }) {
    const port = await freePort();
    const log = fs.openSync(logFile, 'a');
    const proc = spawn('WebKitWebDriver', [`--port=${port}`],
      { env: { ...process.env, DISPLAY: display, GDK_SCALE: String(ratio), GDK_DPI_SCALE: '1' }, stdio: ['ignore', log, log], detached: true });
    endWithNode(proc);
    const s = new WebDriverSession(`http://127.0.0.1:${port}`, proc);
    for (let i = 0; ; i++) {
      try {
        await fetch(`${s.base}/status`);
        break;
      } catch (e) {
        if (i > 100) throw new Error(`WebKitWebDriver did not answer on port ${port}`);
        await sleep(100);
      }
    }
    const created = await s.send('POST', '/session', { capabilities: { alwaysMatch: {
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
    } } });
    s.id = created.sessionId;
    s.version = created.capabilities.browserVersion;
    s.handles = await s.send('GET', `/session/${s.id}/window/handles`);
    s.free = [...s.handles]; // windows no page uses
    s.pages = [];
    s.current = await s.send('GET', `/session/${s.id}/window`);
    return s;
  }
  constructor(base, proc) {
    this.base = base;
    this.proc = proc;
  }
  async send(method, p, body) {
    const r = await fetch(this.base + p, { method, headers: { 'Content-Type': 'application/json; charset=utf-8' },
      body: body === undefined ? (method === 'POST' ? '{}' : undefined) : JSON.stringify(body) });
    const j = await r.json().catch(() => ({}));
    if (!r.ok) {
      const v = j.value || {};
      throw new Error(`WebDriver ${method} ${p}: ${v.error || r.status} ${v.message || ''}`);
    }
    return j.value;
  }
  cmd(method, p, body) { return this.send(method, `/session/${this.id}${p}`, body); }
  async use(handle) {
    if (this.current !== handle) {
      await this.cmd('POST', '/window', { handle });
      this.current = handle;
    }
  }
  async close() {
    await this.send('DELETE', `/session/${this.id}`).catch(() => {});
    this.proc.kill();
  }
}

// The script run before the page's own in every page WebKit opens through an injecting server:
// the page's uncaught errors, which classic WebDriver does not report.
const ERROR_WATCH = `window.__testErrors = [];
addEventListener('error', function (e) { window.__testErrors.push(String(e.message || e)); });
addEventListener('unhandledrejection', function (e) { window.__testErrors.push('unhandled rejection: ' + (e.reason && e.reason.message || e.reason)); });
`;

class WebKitPage {
  constructor(engine, session, handle, opts) {
    this.engine = engine;
    this.s = session;
    this.handle = handle;
    this.ratio = opts.ratio;
    this.before = opts.before;
    this.noServiceWorkers = opts.noServiceWorkers;
    this.injected = false;
    this.requests = null; // classic WebDriver sees no requests
    const key = (type) => (k) => this.actions([{ type: 'key', id: 'keys', actions: [{ type, value: wdKey(k) }] }]);
    this.keyboard = {
      down: key('keyDown'),
      up: key('keyUp'),
      press: (k) => this.actions([{ type: 'key', id: 'keys', actions: [{ type: 'keyDown', value: wdKey(k) }, { type: 'keyUp', value: wdKey(k) }] }]),
    };
    this.mouse = {
      click: (x, y) => this.actions([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
        { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport', duration: 0 },
        { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] }]),
    };
    const noTouch = () => { throw new EngineCannot('WebKitWebDriver turns touch actions into mouse events'); };
    this.touch = { tap: noTouch, start: noTouch, end: noTouch };
  }
  async actions(list) {
    await this.s.use(this.handle);
    await this.s.cmd('POST', '/actions', { actions: list });
  }
  async setViewport({ width, height, ratio = this.ratio }) {
    if (ratio !== this.ratio) throw new EngineCannot(`a WebKitGTK process keeps its pixel ratio (GDK_SCALE=${this.ratio}), ${ratio} asked for`);
    await this.s.use(this.handle);
    // The window's rect includes MiniBrowser's toolbar: measured, then made up for.
    let chrome = this.engine.chrome || { w: 0, h: 0 };
    for (let i = 0; i < 3; i++) {
      await this.s.cmd('POST', '/window/rect', { width: width + chrome.w, height: height + chrome.h });
      const [w, h, ow, oh] = await this.evaluate(() => [innerWidth, innerHeight, outerWidth, outerHeight]);
      if (w === width && h === height) {
        this.engine.chrome = chrome;
        this.size = { width, height };
        return;
      }
      chrome = { w: ow - w, h: oh - h };
    }
    throw new EngineCannot(`MiniBrowser's view did not become ${width} x ${height}`);
  }
  async goto(url) {
    await this.s.use(this.handle);
    const server = this.engine.servers.find((v) => url.startsWith(`${v.url}/`));
    this.injected = !!(server && server.inject);
    if (this.injected) {
      const parts = [ERROR_WATCH];
      if (this.noServiceWorkers) parts.push('delete Navigator.prototype.serviceWorker; delete window.caches;');
      if (this.before) parts.push(`(${this.before.toString()})();`);
      server.setBefore(parts.join('\n'));
    } else if (this.before || this.noServiceWorkers) {
      throw new EngineCannot(`WebDriver cannot run a script at a new document, and ${url} is not served by an injecting server`);
    }
    await this.s.cmd('POST', '/url', { url });
  }
  async reload() {
    await this.s.use(this.handle);
    await this.s.cmd('POST', '/refresh');
  }
  async evaluate(fn, ...args) {
    await this.s.use(this.handle);
    const script = typeof fn === 'function' ? `return (${fn.toString()}).apply(null, arguments);` : `return (${fn});`;
    return this.s.cmd('POST', '/execute/sync', { script, args });
  }
  async screenshot(file) {
    await this.s.use(this.handle);
    fs.writeFileSync(file, Buffer.from(await this.s.cmd('GET', '/screenshot'), 'base64'));
  }
  // MiniBrowser opens each WebDriver tab as a window of its own, and a window behind another is
  // still shown: the page in front is the one window not minimized, as a browser shows one tab.
  async bringToFront() {
    for (const other of this.s.pages) {
      if (other === this || other.minimized) continue;
      await this.s.use(other.handle);
      await this.s.cmd('POST', '/window/minimize');
      other.minimized = true;
    }
    await this.s.use(this.handle);
    if (this.minimized) {
      await this.s.cmd('POST', '/window/rect', { width: this.size.width + this.engine.chrome.w, height: this.size.height + this.engine.chrome.h });
      this.minimized = false;
    }
  }
  async errors() { return this.injected ? this.evaluate(() => window.__testErrors || []) : null; }
  cdp() { throw new EngineCannot('the DevTools protocol is Chromium\'s'); }
  async close() {
    this.s.pages = this.s.pages.filter((p) => p !== this);
    await this.s.use(this.handle);
    if (this.s.handles.length > 1) {
      await this.s.cmd('DELETE', '/window');
      this.s.handles = this.s.handles.filter((h) => h !== this.handle);
      this.s.current = null;
    } else {
      // The session's last window stays, empty, for the next page.
      await this.s.cmd('POST', '/url', { url: 'about:blank' });
      this.s.free.push(this.handle);
    }
  }
}

async function webkit({ outDir, servers }) {
  const logFile = `${outDir}/webkit-driver.log`;
  const x = await startXvfb(`${outDir}/xvfb.log`);
  const sessions = new Map(); // pixel ratio -> its MiniBrowser's session
  const engine = {
    name: 'webkit',
    servers,
    async newPage(opts = {}) {
      opts = { width: 960, height: 540, ratio: 1, ...opts };
      // No touch screen to emulate: the page gets a mouse, and touch actions fail (page.touch).
      if (opts.touch) console.log('   (WebKit: no touch screen to emulate, the page has a mouse)');
      const s = await sessionFor(opts.ratio);
      let handle = s.free.pop();
      if (!handle) {
        ({ handle } = await s.cmd('POST', '/window/new', { type: 'tab' }));
        s.handles.push(handle);
      }
      const page = new WebKitPage(engine, s, handle, opts);
      s.pages.push(page);
      await page.setViewport(opts);
      return page;
    },
    version: async () => (await sessionFor(1)).version,
    async close() {
      for (const s of sessions.values()) await s.close();
      x.stop();
    },
  };
  const sessionFor = async (ratio) => {
    if (!sessions.has(ratio)) sessions.set(ratio, await WebDriverSession.start({ ratio, display: x.display, logFile }));
    return sessions.get(ratio);
  };
  await sessionFor(1);
  return engine;
}

async function launch(name, opts) {
  if (name === 'chromium') return chromium();
  if (name === 'firefox') return firefox();
  if (name === 'webkit') return webkit(opts);
  throw new Error(`no engine ${name}`);
}

module.exports = { launch, EngineCannot, ENGINES: ['chromium', 'firefox', 'webkit'] };
