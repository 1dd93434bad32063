// What showing the game costs the browser: the main thread's busy share (DevTools'
// Performance.getMetrics TaskDuration over the wall time between two readings) and the frames a
// second, in wave 1 of a run, for pages side by side in one browser: 1920 x 1080 CSS pixels at
// pixel ratios 1 and 2, and a phone (915 x 412 at 2.625, touch, the CPU slowed 4 times). Then
// cold loads (a fresh browser context each) to the first frame, with the page's start-up phases
// when it reports them; and fewer on the phone, over a slow mobile network.
//   node measure_page.js <seconds> <loads> <name>=<site url> [<name>=<site url> ...]
// Prints one JSON object: { rows: [{page, setting, busy, fps}], loads_ms: {page: {...}},
// phone_loads_ms: {page: {...}} }.
'use strict';
const puppeteer = require('puppeteer-core');

const [secondsArg, loadsArg, ...sites] = process.argv.slice(2);
const seconds = Number(secondsArg || 8);
const loads = Number(loadsArg || 7);
const pages = sites.map((s) => {
  const i = s.indexOf('=');
  return { name: s.slice(0, i), url: s.slice(i + 1) };
});
const settings = [
  { name: 'ratio 1, 1920 x 1080', viewport: { width: 1920, height: 1080, deviceScaleFactor: 1 }, cpu: 1 },
  { name: 'ratio 2, 1920 x 1080', viewport: { width: 1920, height: 1080, deviceScaleFactor: 2 }, cpu: 1 },
  { name: 'phone 915 x 412, ratio 2.625, CPU / 4',
    viewport: { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true }, cpu: 4 },
];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function status(page) {
  const line = await page.evaluate(() =>
    window.Module && Module.brakkaRun ? Module.UTF8ToString(Module._brakka_status(Module.brakkaRun)) : null);
  return line ? JSON.parse(line) : null;
}

async function waitStatus(page, pred, what, ms = 30000) {
  const until = Date.now() + ms;
  while (Date.now() < until) {
    const s = await status(page);
    if (s && pred(s)) return s;
    await sleep(100);
  }
  throw new Error(`${what}: not within ${ms} ms`);
}

async function metric(client, name) {
  const { metrics } = await client.send('Performance.getMetrics');
  return metrics.find((m) => m.name === name).value;
}

// Busy share and fps over `seconds` of wave 1 (a run started with Return; the player is left
// standing, which wave 1 survives).
async function measurePlay(browser, site, setting) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(setting.viewport);
  const client = await page.target().createCDPSession();
  await client.send('Performance.enable');
  await page.goto(`${site.url}/index.html`);
  await waitStatus(page, (s) => s.screen === 'menu' && s.frames >= 2, 'the title menu');
  await page.keyboard.press('Enter');
  await waitStatus(page, (s) => s.screen === 'game' && s.wave >= 1, 'wave 1');
  if (setting.cpu !== 1) await client.send('Emulation.setCPUThrottlingRate', { rate: setting.cpu });
  await sleep(1000);
  const s0 = await status(page);
  const busy0 = await metric(client, 'TaskDuration'), t0 = await metric(client, 'Timestamp');
  await sleep(seconds * 1000);
  const busy1 = await metric(client, 'TaskDuration'), t1 = await metric(client, 'Timestamp');
  const s1 = await status(page);
  if (setting.cpu !== 1) await client.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await context.close();
  return { page: site.name, setting: setting.name, busy: (busy1 - busy0) / (t1 - t0),
    fps: (s1.frames - s0.frames) / (t1 - t0), wave: s1.wave, screen: s1.screen };
}

// A phone as a player meets the page: its CPU slowed 4 times, on a slow mobile network
// (Lighthouse's mobile settings: 150 ms there and back, 1.6 Mbit/s down, 750 kbit/s up).
const PHONE_NETWORK = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };

async function measureLoads(browser, site, count, phone = false) {
  const firsts = [], phases = [];
  for (let i = 0; i < count; i++) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    if (phone) {
      await page.setViewport(settings[2].viewport);
      const client = await page.target().createCDPSession();
      await client.send('Network.enable');
      await client.send('Network.emulateNetworkConditions', PHONE_NETWORK);
      await client.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    } else {
      await page.setViewport({ width: 960, height: 540, deviceScaleFactor: 1 });
    }
    await page.goto(`${site.url}/index.html`);
    await page.waitForFunction(() => window.Module && typeof Module.brakkaFirstFrame === 'number', { timeout: 120000 });
    firsts.push(await page.evaluate(() => Module.brakkaFirstFrame));
    // A page that reports its phases does so a frame later (after what it left for then).
    await sleep(1000);
    phases.push(await page.evaluate(() => Module.brakkaPhases || null));
    await context.close();
  }
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  const out = { median_ms: median(firsts), min_ms: Math.min(...firsts), max_ms: Math.max(...firsts) };
  if (phases.every((p) => p)) {
    out.phases = {};
    for (const k of Object.keys(phases[0])) out.phases[k] = median(phases.map((p) => p[k]));
  }
  return out;
}

(async () => {
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: 'new', args: ['--no-sandbox'] });
  const rows = [];
  // Each setting for every page in turn, so a busy moment of a shared machine falls on all.
  for (const setting of settings)
    for (const site of pages) rows.push(await measurePlay(browser, site, setting));
  const loadTimes = {};
  // Loads take turns too: one of each page, then the next round.
  const all = {};
  for (const site of pages) all[site.name] = [];
  for (let round = 0; round < loads; round++)
    for (const site of pages) all[site.name].push(await measureLoads(browser, site, 1));
  // On the phone, fewer: each takes seconds.
  const phoneAll = {};
  for (const site of pages) phoneAll[site.name] = [];
  for (let round = 0; round < Math.min(loads, 3); round++)
    for (const site of pages) phoneAll[site.name].push(await measureLoads(browser, site, 1, true));
  const phoneLoads = {};
  for (const site of pages) {
    const firsts = phoneAll[site.name].map((r) => r.median_ms).sort((a, b) => a - b);
    phoneLoads[site.name] = { median_ms: firsts[Math.floor(firsts.length / 2)], min_ms: firsts[0],
      max_ms: firsts[firsts.length - 1], count: firsts.length };
  }
  for (const site of pages) {
    const runs = all[site.name];
    const firsts = runs.map((r) => r.median_ms).sort((a, b) => a - b);
    loadTimes[site.name] = { median_ms: firsts[Math.floor(firsts.length / 2)], min_ms: firsts[0],
      max_ms: firsts[firsts.length - 1] };
    if (runs.every((r) => r.phases)) {
      loadTimes[site.name].phases = {};
      for (const k of Object.keys(runs[0].phases)) {
        const v = runs.map((r) => r.phases[k]).sort((a, b) => a - b);
        loadTimes[site.name].phases[k] = v[Math.floor(v.length / 2)];
      }
    }
  }
  await browser.close();
  console.log(JSON.stringify({ seconds, loads, rows, loads_ms: loadTimes, phone_loads_ms: phoneLoads }));
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
