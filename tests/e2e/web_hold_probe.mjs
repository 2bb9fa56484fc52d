// Measures the longest the page's thread can be held busy without a drop-out in the show's music,
// by halving: each trial opens the show's page in headless Chromium, holds the thread once the
// music has played a while, starting just before a quarter of the sound buffer ends (the worst
// moment: the least is written ahead), and compares what the audio worklet played with dm2render.
// A measurement run by hand, not a test: its figure depends on the machine and its load.
// Usage: node web_hold_probe.mjs SITE_DIR DM2RENDER
import { Page } from './cdp_pipe.mjs';
import { bytesOf, firstDifference, holdPage, launch, serve, sleep, waitFor, wavSamples } from './web_harness.mjs';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [siteDir, dm2render] = process.argv.slice(2);
if (!dm2render) {
  console.error('usage: node web_hold_probe.mjs SITE_DIR DM2RENDER');
  process.exit(2);
}

const Rate = 44100;
const QuarterFrames = 8820;     // one block of the show's sound buffer, 200 ms
const BeforeQuarterEnds = 1800; // frames: the hold starts within about 40 ms before a quarter ends
const MusicFrames = 3 * Rate;   // played before the hold
const AfterMs = 2500;           // played after it, and compared
const Shortest = 300;           // ms: the hold the page must survive
const Longest = 1200;
const Step = 20;

const work = mkdtempSync(join(tmpdir(), 'morvex-hold.'));
const rendered = wavSamples(execFileSync(dm2render, ['--embedded', '--seconds', '30', '-o', '-'], { maxBuffer: 1 << 30 }));
const { server, port } = await serve(siteDir);
const { browser } = launch(work);

// True when a hold of `ms` leaves what the device played as dm2render renders it.
async function survives(ms) {
  const page = await Page.open(browser, null);
  await page.send('Emulation.setDeviceMetricsOverride', { width: 800, height: 600, deviceScaleFactor: 1, mobile: false });
  await page.navigate(`http://127.0.0.1:${port}/?test`);
  await page.click(400, 100);
  await waitFor(page, `morvexTest.pcm().length >= ${2 * MusicFrames}`, 20000, 'no music');
  await waitFor(page, `(morvexTest.pcm().length / 2) % ${QuarterFrames} >= ${QuarterFrames - BeforeQuarterEnds}`,
    1000, 'no moment before the end of a quarter');
  await holdPage(page, ms);
  await sleep(AfterMs);
  const heard = new Int16Array((await bytesOf(page, 'morvexTest.pcm()')).buffer);
  await page.send('Page.close');
  const wrong = firstDifference(heard, rendered);
  console.log(`held ${ms} ms: ${wrong < 0 ? 'no drop-out' : `differs from dm2render at ${(wrong / 2 / Rate).toFixed(3)} s`}`);
  return wrong < 0;
}

try {
  if (!(await survives(Shortest))) throw new Error(`the show's page does not survive a hold of ${Shortest} ms`);
  let good = Shortest;
  let bad = Longest;
  while (bad - good > Step) {
    const ms = Math.round((good + bad) / 2);
    if (await survives(ms)) good = ms;
    else bad = ms;
  }
  console.log(`the longest hold of the page's thread without a drop-out, at the worst moment: ${good} ms ` +
    `(${bad} ms drops out)`);
} finally {
  await browser.close();
  server.kill();
  rmSync(work, { recursive: true, force: true });
}
