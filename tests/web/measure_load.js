// Time from the page's start of loading to its first frame on the canvas, in headless Chromium,
// over several cold loads (a fresh browser context each: nothing cached).
//   node measure_load.js <site url> [loads]
'use strict';
const puppeteer = require('puppeteer-core');
const [siteUrl, loadsArg] = process.argv.slice(2);
const loads = Number(loadsArg || 7);
(async () => {
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: 'new', args: ['--no-sandbox'] });
  const times = [];
  for (let i = 0; i < loads; i++) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 960, height: 540, deviceScaleFactor: 1 });
    await page.goto(`${siteUrl}/index.html`);
    await page.waitForFunction(() => window.Module && typeof Module.brakkaFirstFrame === 'number', { timeout: 30000 });
    times.push(await page.evaluate(() => Module.brakkaFirstFrame));
    await context.close();
  }
  await browser.close();
  times.sort((a, b) => a - b);
  console.log(JSON.stringify({ loads, median_ms: times[Math.floor(times.length / 2)], min_ms: times[0],
    max_ms: times[times.length - 1] }));
})().catch((e) => { console.error(e); process.exit(1); });
