// A long run of the page in headless Chromium (1280 x 720, ratio 1) with random keys held: play
// starts from the title menu, held keys change every half second (moving, aiming, firing,
// swinging, the actives; never Escape or Q), and a run that ends starts again with R. Every
// sample, one line: minutes, frames a second over the sample, the module's memory, the part of
// it malloc has handed out, the wave. At the end, the spread of each after the warm-up.
//   node soak_page.js <site url> [minutes] [seconds per sample] [warm-up minutes]
// Prints one JSON object per sample, then one with the summary.
'use strict';
const puppeteer = require('puppeteer-core');

const [siteUrl, minutesArg, sampleArg, warmArg] = process.argv.slice(2);
const minutes = Number(minutesArg || 30), sampleS = Number(sampleArg || 60), warmMin = Number(warmArg || 2);
const KEYS = ['KeyW', 'KeyA', 'KeyS', 'KeyD', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Space',
  'ShiftLeft', 'KeyE', 'KeyF', 'Digit1', 'Digit2', 'Digit3', 'Digit4'];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The same keys every soak: a small linear congruential generator, seeded.
let seed = 12345;
const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);

async function status(page) {
  const line = await page.evaluate(() =>
    window.Module && Module.brakkaRun ? Module.UTF8ToString(Module._brakka_status(Module.brakkaRun)) : null);
  return line ? JSON.parse(line) : null;
}

(async () => {
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: 'new', args: ['--no-sandbox'] });
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
  await page.goto(`${siteUrl}/index.html`);
  for (let s = await status(page); !(s && s.screen === 'menu' && s.frames >= 2); s = await status(page)) await sleep(100);
  await page.keyboard.press('Enter');

  const held = new Set();
  const samples = [];
  const start = Date.now();
  let last = { at: start, s: await status(page) };
  let restarts = 0;
  while (Date.now() - start < minutes * 60000) {
    for (let i = 0; i < sampleS * 2 && Date.now() - start < minutes * 60000; i++) {
      const key = KEYS[Math.floor(random() * KEYS.length)];
      if (held.has(key)) {
        await page.keyboard.up(key);
        held.delete(key);
      } else {
        await page.keyboard.down(key);
        held.add(key);
      }
      const s = await status(page);
      if (s.screen === 'over' || s.screen === 'win') {
        await page.keyboard.press('KeyR');
        restarts++;
      } else if (s.screen === 'pause') {
        await page.keyboard.press('Escape');
      }
      await sleep(500);
    }
    const now = { at: Date.now(), s: await status(page) };
    const row = {
      minutes: +((now.at - start) / 60000).toFixed(1),
      fps: +((now.s.frames - last.s.frames) / ((now.at - last.at) / 1000)).toFixed(1),
      memory: now.s.memory,
      heap_used: now.s.heap_used,
      wave: now.s.wave,
      screen: now.s.screen,
    };
    samples.push(row);
    console.log(JSON.stringify(row));
    last = now;
  }
  await browser.close();
  const after = samples.filter((r) => r.minutes > warmMin);
  const spread = (k) => ({ min: Math.min(...after.map((r) => r[k])), max: Math.max(...after.map((r) => r[k])) });
  console.log(JSON.stringify({ summary: { minutes, warm_up_minutes: warmMin, samples: after.length, restarts,
    fps: spread('fps'), memory: spread('memory'), heap_used: spread('heap_used') } }));
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
