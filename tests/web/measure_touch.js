// What the touch controls cost on a phone: wave 1 played by touch (both sticks held, so the
// controls draw every frame) beside the same played by keys (controls hidden), in Chromium's
// phone emulation (915 x 412 at 2.625, touch) with the CPU slowed 4 x. Each run: frames a
// second (the game's own frame count) and the main thread's busy share (DevTools'
// Performance.getMetrics TaskDuration over the wall time). Rounds alternate touch and keys.
//   node measure_touch.js <site url> [seconds per run] [rounds]
'use strict';
const puppeteer = require('puppeteer-core');
const [siteUrl, secondsArg, roundsArg] = process.argv.slice(2);
const seconds = Number(secondsArg || 10), rounds = Number(roundsArg || 3);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const PHONE = { width: 915, height: 412, deviceScaleFactor: 2.625, mobile: true,
  screenOrientation: { type: 'landscapePrimary', angle: 90 } };

async function status(page) {
  return JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._brakka_status(Module.brakkaRun))));
}
async function until(page, pred) {
  for (let i = 0; i < 400; i++) {
    const s = await page.evaluate(() => (window.Module && Module.brakkaRun ? Module.UTF8ToString(Module._brakka_status(Module.brakkaRun)) : null));
    if (s && pred(JSON.parse(s))) return JSON.parse(s);
    await sleep(50);
  }
  throw new Error('the page never got there');
}

async function run(browser, byTouch) {
  const page = await browser.newPage();
  const cdp = await page.target().createCDPSession();
  await cdp.send('Emulation.setDeviceMetricsOverride', PHONE);
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await page.goto(`${siteUrl}/index.html`);
  const s = await until(page, (t) => t.screen === 'menu' && t.frames >= 2);
  const k = s.scale / PHONE.deviceScaleFactor, at = (x, y) => ({ x: x * k, y: y * k });
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  if (byTouch) {
    await touch('touchStart', [{ ...at(s.width / 2 - 30, 252), id: 1 }]);
    await touch('touchEnd', []);
  } else {
    await page.keyboard.press('Enter');
  }
  await until(page, (t) => t.screen === 'game');
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await cdp.send('Performance.enable');
  // Moving right and firing up, held for the whole run either way.
  if (byTouch) {
    const move = [{ ...at(150, 260), id: 2 }, { ...at(650, 260), id: 3 }];
    await touch('touchStart', move);
    await touch('touchMove', [{ ...at(210, 260), id: 2 }, { ...at(650, 200), id: 3 }]);
  } else {
    await page.keyboard.down('KeyD');
    await page.keyboard.down('ArrowUp');
  }
  await sleep(500);
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const f0 = (await status(page)).frames, t0 = await task(), w0 = Date.now();
  await sleep(seconds * 1000);
  const s1 = await status(page), t1 = await task(), w1 = Date.now();
  await page.close();
  const wall = (w1 - w0) / 1000;
  if (s1.screen !== 'game' || s1.touch !== byTouch) throw new Error(`the run left play or the controls' state: ${JSON.stringify(s1)}`);
  return { fps: (s1.frames - f0) / wall, busy: (t1 - t0) / wall };
}

(async () => {
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: 'new', args: ['--no-sandbox'] });
  const rows = { touch: [], keys: [] };
  for (let i = 0; i < rounds; i++) {
    rows.touch.push(await run(browser, true));
    rows.keys.push(await run(browser, false));
  }
  await browser.close();
  const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  const out = {};
  for (const way of ['touch', 'keys'])
    out[way] = { fps: median(rows[way].map((r) => r.fps)), busy: median(rows[way].map((r) => r.busy)), runs: rows[way] };
  console.log(JSON.stringify(out));
})().catch((e) => { console.error(e); process.exit(1); });
