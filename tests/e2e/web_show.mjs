// The show in headless Chromium, end to end, against the page served from 127.0.0.1 as
// scripts/web.sh serves it: what a person sees (the page's layout, the show's picture in its
// colours with the dimmed checkerboard, the logo and the text moving, frames held to the refresh)
// and hears (the music sample for sample as dm2render renders it, from the first frame played),
// a hidden tab (the picture stands still, the music plays on), and Escape (a black screen, the
// music stopped, an offer to start again). It prints the figures it measured.
// Usage: node web_show.mjs SITE_DIR SHOW_PROBE PICTURE DM2RENDER
import { Page } from './cdp_pipe.mjs';
import { decodePng } from './png_decode.mjs';
import {
  bytesOf, fail, firstDifference, holdPage, launch, linkOf, runTest, serve, sleep, waitFor, wavSamples,
} from './web_harness.mjs';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [siteDir, probe, picture, dm2render] = process.argv.slice(2);
if (!dm2render) {
  console.error('usage: node web_show.mjs SITE_DIR SHOW_PROBE PICTURE DM2RENDER');
  process.exit(2);
}
for (const path of [join(siteDir, 'index.html'), probe, picture, dm2render])
  if (!existsSync(path)) {
    console.error(`web e2e: ${path} is missing (build the presets ci and web first)`);
    process.exit(1);
  }

const Rate = 44100;
// A viewport wider than the picture's shape: the canvas fills its height, black on either side.
const Viewport = { width: 1400, height: 960 };
const Canvas = { left: 60, top: 0, width: 1280, height: 960 };
const MusicSeconds = 10;        // of music compared sample for sample, at the least
const Shots = 12;               // frames looked at; the logo changes every 300 ms
const ShotIntervals = [500, 350];
const PacingMs = 2000;          // frames counted against the browser's refreshes
const HiddenMs = 2000;          // the tab hidden
const EndBoundMs = 3000;        // from Escape to the offer to start again
const StartBoundMs = 20000;     // from the click to the first frame
const StillMs = 200;            // without a frame: the picture stands still
const HoldMs = 300;             // the page's thread held busy in the middle of the music
const HoldAtSeconds = 2;

const WholeBoundMs = 240000;    // the whole test, should the browser stop answering

const work = mkdtempSync(join(tmpdir(), 'morvex-web.'));

async function checkPageBeforeStart(page) {
  const layout = await page.evaluate(`(() => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    return { left: box.left, top: box.top, width: box.width, height: box.height,
             rendering: getComputedStyle(canvas).imageRendering, background: getComputedStyle(document.body).backgroundColor,
             line: document.getElementById('text').textContent, button: !!document.getElementById('fullscreen') };
  })()`);
  for (const key of Object.keys(Canvas))
    if (layout[key] !== Canvas[key]) fail(`the canvas's ${key} is ${layout[key]}, not ${Canvas[key]}`);
  if (layout.rendering !== 'pixelated') fail(`the canvas is scaled with ${layout.rendering}, not pixelated`);
  if (layout.background !== 'rgb(0, 0, 0)') fail(`the page is ${layout.background} beside the picture`);
  if (!/click or press a key/i.test(layout.line)) fail(`the page does not say how to start: "${layout.line}"`);
  if (!layout.button) fail('no full-screen button');
  const player = await linkOf(page, '#line a');
  if (player.href !== 'player.html' || !player.served) fail(`no link to the module player: ${JSON.stringify(player)}`);
  await sleep(1000);
  const before = await page.evaluate('({ frames: morvexTest.frames, pcm: morvexTest.pcm().length })');
  if (before.frames !== 0 || before.pcm !== 0) fail(`the show ran before the click: ${JSON.stringify(before)}`);
  console.log('page: canvas 1280x960 in the middle, pixelated, black beside it, a link to the player; nothing runs ' +
    'before the click');
}

async function checkPicture(page) {
  const shots = [];
  for (let i = 0; i < Shots; ++i) {
    const path = join(work, `shot${String(i).padStart(2, '0')}.rgba`);
    writeFileSync(path, await bytesOf(page, 'morvexTest.pixels()'));
    shots.push(path);
    await sleep(ShotIntervals[i % 2]);
  }
  console.log(execFileSync(probe, ['screens', picture, ...shots], { encoding: 'utf8' }).trim());
}

// What reaches the screen is the frame, each of its pixels a square of 2x2 with no smoothing. The
// screenshot is taken while the window has lost the focus, when the picture stands still.
async function checkScaling(page) {
  await page.evaluate(`window.dispatchEvent(new Event('blur'))`);
  await waitStill(page);
  const frame = await bytesOf(page, 'morvexTest.pixels()');
  const shot = await page.send('Page.captureScreenshot', { format: 'png', clip: { x: 0, y: 0, ...Viewport, scale: 1 } });
  if (!frame.equals(await bytesOf(page, 'morvexTest.pixels()'))) fail('the picture moved without the focus');
  const screen = decodePng(Buffer.from(shot.data, 'base64'));
  // The full-screen button sits over the corner of the picture.
  const button = await page.evaluate(`(() => {
    const box = document.getElementById('fullscreen').getBoundingClientRect();
    return { left: Math.floor(box.left), top: Math.floor(box.top), right: Math.ceil(box.right), bottom: Math.ceil(box.bottom) };
  })()`);
  let wrong = 0;
  for (let y = 0; y < Viewport.height; ++y)
    for (let x = 0; x < Viewport.width; ++x) {
      if (x >= button.left && x < button.right && y >= button.top && y < button.bottom) continue;
      const inside = x >= Canvas.left && x < Canvas.left + Canvas.width;
      const from = ((y >> 1) * 640 + ((x - Canvas.left) >> 1)) * 4;
      const at = (y * screen.width + x) * 4;
      for (let c = 0; c < 3; ++c) if (screen.rgba[at + c] !== (inside ? frame[from + c] : 0)) ++wrong;
    }
  if (wrong > 0) fail(`${wrong} channels of the screen are not the frame doubled, black beside it`);
  console.log('screen: the frame doubled pixel for pixel, black beside it');
  await page.evaluate(`window.dispatchEvent(new Event('focus'))`);
  const shown = await page.evaluate('morvexTest.frames');
  await waitFor(page, `morvexTest.frames > ${shown + 10}`, 3000, 'the picture did not move again with the focus back');
}

// Waits until no frame has been presented for a while.
async function waitStill(page) {
  let frames = await page.evaluate('morvexTest.frames');
  for (let start = Date.now(); ; ) {
    await sleep(StillMs);
    const now = await page.evaluate('morvexTest.frames');
    if (now === frames) return;
    if (Date.now() - start > 3000) fail('the picture did not stand still');
    frames = now;
  }
}

async function checkPacing(page) {
  const paced = await page.evaluate(`new Promise((resolve) => {
    const first = morvexTest.frames;
    const start = performance.now();
    let refreshes = 0;
    const tick = () => {
      ++refreshes;
      if (performance.now() - start < ${PacingMs}) requestAnimationFrame(tick);
      else resolve({ frames: morvexTest.frames - first, refreshes, ms: performance.now() - start });
    };
    requestAnimationFrame(tick);
  })`);
  const fps = (paced.frames * 1000) / paced.ms;
  console.log(`frames: ${paced.frames} in ${paced.ms.toFixed(0)} ms (${fps.toFixed(1)} a second) ` +
    `against ${paced.refreshes} refreshes`);
  if (paced.frames > paced.refreshes + 1) fail('more frames than refreshes: the flips are not held');
  if (paced.frames < paced.refreshes * 0.9) fail('fewer frames than refreshes: the show falls behind');
  return fps;
}

async function checkHidden(browser, page) {
  const other = await Page.open(browser, null);
  await browser.send('Target.activateTarget', { targetId: other.targetId });
  await waitFor(page, `document.visibilityState === 'hidden'`, 5000, 'the tab was not hidden');
  await sleep(300);
  const before = await page.evaluate('({ frames: morvexTest.frames, pcm: morvexTest.pcm().length })');
  await sleep(HiddenMs);
  const after = await page.evaluate('({ frames: morvexTest.frames, pcm: morvexTest.pcm().length })');
  const played = (after.pcm - before.pcm) / 2 / Rate;
  console.log(`hidden for ${HiddenMs} ms: ${after.frames - before.frames} frames, ${played.toFixed(2)} s of music`);
  if (after.frames !== before.frames) fail('the picture moved in a hidden tab');
  if (played < (HiddenMs / 1000) * 0.8) fail('the music did not play on in a hidden tab');
  await browser.send('Target.closeTarget', { targetId: other.targetId });
  await browser.send('Target.activateTarget', { targetId: page.targetId });
  await waitFor(page, `document.visibilityState === 'visible'`, 5000, 'the tab did not come back');
  const shown = await page.evaluate('morvexTest.frames');
  await waitFor(page, `morvexTest.frames > ${shown + 10}`, 3000, 'the picture did not move again when the tab came back');
}

function checkSound(pcm) {
  const wav = wavSamples(readFileSync(join(work, 'rendering.wav')));
  const heard = new Int16Array(pcm.buffer, pcm.byteOffset, pcm.length / 2);
  const first = firstDifference(heard, wav);
  const seconds = Math.min(heard.length, wav.length) / 2 / Rate;
  if (first >= 0)
    fail(`the sound differs from dm2render at frame ${first >> 1} (${((first >> 1) / Rate).toFixed(3)} s): ` +
      `${heard[first]} where ${wav[first]} is rendered`);
  if (seconds < MusicSeconds) fail(`only ${seconds.toFixed(1)} s of music played`);
  console.log(`sound: ${seconds.toFixed(1)} s played, sample for sample as dm2render renders it from its first frame`);
}

// A long script or layout holds the page's one thread: the music written ahead plays on meanwhile,
// which checkSound finds sample for sample.
async function holdInTheMusic(page) {
  await waitFor(page, `morvexTest.pcm().length >= ${HoldAtSeconds * Rate * 2}`, StartBoundMs, 'no music');
  const at = (await page.evaluate('morvexTest.pcm().length')) / 2 / Rate;
  if (at < 1 || at > MusicSeconds - 2) fail(`the hold would not lie inside the music compared (at ${at.toFixed(1)} s)`);
  await holdPage(page, HoldMs);
  console.log(`the page's thread held for ${HoldMs} ms at ${at.toFixed(1)} s of music`);
}

async function checkFullscreen(page) {
  await page.press('f', 'KeyF', 70);
  await waitFor(page, 'document.fullscreenElement !== null', 3000, 'F did not go full screen');
  await page.press('F', 'KeyF', 70);
  await waitFor(page, 'document.fullscreenElement === null', 3000, 'F again did not leave full screen');
  await page.evaluate(`document.getElementById('fullscreen').click()`);
  await waitFor(page, 'document.fullscreenElement !== null', 3000, 'the button did not go full screen');
  await page.evaluate(`document.exitFullscreen()`);
  await waitFor(page, 'document.fullscreenElement === null', 3000, 'the page did not leave full screen');
  console.log('full screen: F and the button toggle it');
}

async function checkEscape(page) {
  await page.press('Escape', 'Escape', 27);
  const ended = await waitFor(page, `!morvexTest.running`, EndBoundMs, 'Escape did not end the show');
  const end = await page.evaluate(`(() => {
    const pixels = morvexTest.pixels();
    let lit = 0;
    for (let i = 0; i < pixels.length; i += 4) if (pixels[i] | pixels[i + 1] | pixels[i + 2]) ++lit;
    const again = document.getElementById('again');
    return { lit, offer: getComputedStyle(again).display !== 'none', line: document.getElementById('text').textContent,
             pcm: morvexTest.pcm().length };
  })()`);
  await sleep(500);
  const later = await page.evaluate('morvexTest.pcm().length');
  console.log(`Escape: ended after ${ended} ms; "${end.line}"`);
  if (end.lit !== 0) fail(`${end.lit} pixels are not black after Escape`);
  if (!end.offer) fail('the page does not offer to start again');
  if (later !== end.pcm) fail('the music plays on after Escape');
  await page.evaluate(`document.getElementById('again').click()`);
  await waitFor(page, `morvexTest.running && morvexTest.frames > 10`, StartBoundMs, 'the show did not start again');
  console.log('started again');
}

await runTest('web e2e', work, WholeBoundMs, async (held) => {
  execFileSync(dm2render, ['--embedded', '--seconds', '40', '-o', join(work, 'rendering.wav')], { stdio: 'ignore' });
  const { server, port } = await serve(siteDir);
  held.server = server;
  // Whatever the page throws or reports as an error is a fault.
  const { browser, errors } = launch(work);
  held.browser = browser;
  held.errors = errors;
  const page = await Page.open(browser, null);
  await page.send('Emulation.setDeviceMetricsOverride', { ...Viewport, deviceScaleFactor: 1, mobile: false });
  await page.navigate(`http://127.0.0.1:${port}/?test`);
  await checkPageBeforeStart(page);

  await page.click(Viewport.width / 2, Viewport.height / 2);
  const firstFrame = await waitFor(page, 'morvexTest.frames > 0', StartBoundMs, 'no frame after the click');
  console.log(`first frame ${firstFrame} ms after the click`);
  await holdInTheMusic(page);
  await checkPicture(page);
  await checkScaling(page);
  const fps = await checkPacing(page);
  await checkHidden(browser, page);
  await waitFor(page, `morvexTest.pcm().length >= ${(MusicSeconds + 0.5) * Rate * 2}`, (MusicSeconds + 5) * 1000,
    `not ${MusicSeconds} s of music`);
  const delay = await page.evaluate('morvexTest.soundDelay');
  checkSound(await bytesOf(page, 'morvexTest.pcm()'));
  await checkFullscreen(page);
  await checkEscape(page);
  if (errors.length > 0) fail(`the page reported errors: ${errors.join('; ')}`);
  console.log(`figures: ${fps.toFixed(1)} frames a second; first sound ${delay.toFixed(0)} ms after the click`);
});
