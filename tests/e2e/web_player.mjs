// The module player page in headless Chromium, end to end, served from 127.0.0.1 as scripts/web.sh
// serves it, with module files beside it: what it plays is dm2render's PCM sample for sample (from
// the first click, across a mute key and across 300 ms in which the page's thread is held busy);
// its listing is dm2info's; "Save WAV" downloads dm2render's file byte for byte, with the filters
// and voices chosen; files that are not modules are refused with the loader's reason and the list
// goes on; dm2play's keys act. It prints the figures it measured.
// Usage: node web_player.mjs SITE_DIR MODULE SECOND_MODULE DM2RENDER DM2INFO
import { Page } from './cdp_pipe.mjs';
import {
  bytesOf, fail, firstDifference, holdPage, launch, linkOf, runTest, serve, sleep, waitFor, wavSamples,
} from './web_harness.mjs';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join, resolve } from 'node:path';

const [siteDir, moduleFile, secondFile, dm2render, dm2info] = process.argv.slice(2).map((path) => resolve(path));
if (process.argv.length !== 7) {
  console.error('usage: node web_player.mjs SITE_DIR MODULE SECOND_MODULE DM2RENDER DM2INFO');
  process.exit(2);
}
for (const path of [join(siteDir, 'player.html'), moduleFile, secondFile, dm2render, dm2info])
  if (!existsSync(path)) {
    console.error(`web player e2e: ${path} is missing (build the presets ci and web first)`);
    process.exit(1);
  }

const Rate = 44100;
const FramesPerTick = 882;
const TicksPerSecond = 50;
const Viewport = { width: 1000, height: 1000 };
const MusicSeconds = 11;     // compared sample for sample, at the least
const HoldMs = 300;          // the page's thread held busy in the middle of the music
const HoldAtSeconds = 3;
const MuteAtSeconds = 6;
const CpuSeconds = 5;        // Chromium's processes measured while the music plays
const PacingMs = 2000;       // frames drawn counted against the browser's refreshes
const StartBoundMs = 20000;  // from the click to the music
const SaveBoundMs = 30000;   // from the button to the file
const WholeBoundMs = 240000;
const Shift = 8;             // the protocol's modifier bit

const name = basename(moduleFile);
const second = basename(secondFile);
const work = mkdtempSync(join(tmpdir(), 'morvex-player.'));
const served = join(work, 'site');
const downloads = join(work, 'downloads');
let browser = null;
let port = 0;

// The site's files and, beside them, the modules the pages are given: two good ones, a file that
// is not a module and a module cut short.
function makeSite() {
  mkdirSync(served);
  for (const file of readdirSync(siteDir)) symlinkSync(join(siteDir, file), join(served, file));
  symlinkSync(moduleFile, join(served, name));
  symlinkSync(secondFile, join(served, second));
  writeFileSync(join(served, 'notes.dm2'), 'These are notes, not a module.\n');
  writeFileSync(join(served, 'cut.dm2'), readFileSync(moduleFile).subarray(0, 1000));
}

function render(file, options) {
  return execFileSync(dm2render, [file, ...options, '-o', '-'], { maxBuffer: 1 << 30 });
}

async function open(query) {
  const page = await Page.open(browser, null);
  await page.send('Emulation.setDeviceMetricsOverride', { ...Viewport, deviceScaleFactor: 1, mobile: false });
  await page.navigate(`http://127.0.0.1:${port}/player.html?test&${query}`);
  return page;
}

// A click on the line that asks for one, as a person would.
async function clickPrompt(page) {
  const box = await page.evaluate(`(() => {
    const box = document.getElementById('prompt').getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + box.height / 2, text: document.getElementById('prompt').textContent };
  })()`);
  if (!/click or press a key/i.test(box.text)) fail(`the page does not say how to start: "${box.text}"`);
  await page.click(box.x, box.y);
}

// What the page shows and says, for a failure to tell.
const Explain = `({ state: morvexPlayerTest.state(), frames: morvexPlayerTest.pcm().length / 2,
  prompt: document.getElementById('prompt').textContent,
  lines: Array.from(document.querySelectorAll('#messages p'), (p) => p.textContent),
  list: Array.from(document.querySelectorAll('#list li'), (li) => li.className + ' ' + li.textContent) })`;

const state = (page) => page.evaluate('morvexPlayerTest.state()');
const seconds = async (page) => (await page.evaluate('morvexPlayerTest.pcm().length')) / 2 / Rate;

async function waitSeconds(page, at, what) {
  await waitFor(page, `morvexPlayerTest.pcm().length >= ${at * Rate * 2}`, (at + 10) * 1000, what);
}

// CPU time of Chromium's processes (all of them: the page's, its audio thread's, the browser's)
// over `ms` milliseconds, as a share of one core.
async function cpuShare(ms) {
  const ticks = () => {
    let total = 0;
    const children = new Map();
    for (const pid of readdirSync('/proc').filter((entry) => /^\d+$/.test(entry))) {
      let stat;
      try {
        stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      } catch {
        continue;
      }
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      children.set(Number(pid), { parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
    }
    const ours = new Set([browser.child.pid]);
    for (let grew = true; grew; ) {
      grew = false;
      for (const [pid, { parent }] of children)
        if (!ours.has(pid) && ours.has(parent)) {
          ours.add(pid);
          grew = true;
        }
    }
    for (const pid of ours) total += children.get(pid)?.ticks ?? 0;
    return total;
  };
  const before = ticks();
  await sleep(ms);
  return (ticks() - before) / 100 / (ms / 1000);
}

// Frames the page drew against the refreshes of the display meanwhile.
async function pacing(page) {
  return page.evaluate(`new Promise((resolve) => {
    const first = morvexPlayerTest.state().frames;
    const start = performance.now();
    let refreshes = 0;
    const tick = () => {
      ++refreshes;
      if (performance.now() - start < ${PacingMs}) requestAnimationFrame(tick);
      else resolve({ frames: morvexPlayerTest.state().frames - first, refreshes, ms: performance.now() - start });
    };
    requestAnimationFrame(tick);
  })`);
}

// The module from ?url=: nothing before the click; then its song as dm2render renders it, the page's
// thread held busy meanwhile, and from the tick after key 2 what dm2render --mute 2 renders.
async function checkPlaying() {
  const page = await open(`url=${name}`);
  await sleep(500);
  const before = await state(page);
  if (before.file !== null || (await seconds(page)) !== 0) fail(`the player played before the click: ${JSON.stringify(before)}`);
  const show = await linkOf(page, 'header a');
  if (show.href !== './' || !show.served) fail(`no link back to the show: ${JSON.stringify(show)}`);
  await clickPrompt(page);
  await waitSeconds(page, HoldAtSeconds, 'the music did not start after the click');
  const held = await state(page);
  const heldAt = Date.now();
  await holdPage(page, HoldMs);
  await sleep(100);
  const afterHold = await state(page);
  const ticksMeanwhile = afterHold.tick - held.tick;
  const wallTicks = ((Date.now() - heldAt) * TicksPerSecond) / 1000;
  console.log(`held the page's thread for ${HoldMs} ms at tick ${held.tick}: ${ticksMeanwhile} ticks played ` +
    `in ${wallTicks.toFixed(0)} ticks of time`);
  if (ticksMeanwhile < wallTicks - 10) fail('the music fell behind while the page was held');

  await waitSeconds(page, MuteAtSeconds, 'the music stopped');
  const unmuted = await state(page);
  await page.press('2', 'Digit2', 50);
  await waitFor(page, `morvexPlayerTest.state().muted.join() === '2'`, 2000, 'key 2 did not mute voice 2');
  const muted = await state(page);
  const fps = await pacing(page);
  const cpu = await cpuShare(CpuSeconds * 1000);
  await waitSeconds(page, MusicSeconds, `not ${MusicSeconds} s of music`);

  const heard = new Int16Array((await bytesOf(page, 'morvexPlayerTest.pcm()')).buffer);
  const plain = wavSamples(render(moduleFile, []));
  const quiet = wavSamples(render(moduleFile, ['--mute', '2']));
  const changed = firstDifference(heard, plain);
  if (changed < 0) fail('muting voice 2 changed nothing');
  const keyTick = Math.floor(changed / 2 / FramesPerTick);
  if (keyTick < unmuted.tick || keyTick > muted.tick + 1)
    fail(`the sound changed at tick ${keyTick}, not between ticks ${unmuted.tick} and ${muted.tick} of the key`);
  const wrong = firstDifference(heard, quiet, keyTick * FramesPerTick * 2);
  if (wrong >= 0)
    fail(`after the key the sound differs from dm2render --mute 2 at frame ${wrong >> 1}: ${heard[wrong]} where ` +
      `${quiet[wrong]} is rendered`);
  const info = await page.evaluate(`document.getElementById('info').textContent`);
  const listed = execFileSync(dm2info, [name], { cwd: served, encoding: 'utf8' });
  if (info !== listed) fail(`the listing is not dm2info's:\n${info}\nbut:\n${listed}`);
  const delay = (await state(page)).soundDelay;
  console.log(`sound: ${(heard.length / 2 / Rate).toFixed(1)} s, as dm2render renders it to tick ${keyTick} ` +
    `and as dm2render --mute 2 does from there; the listing is dm2info's`);
  return { page, fps, cpu, delay };
}

// "Save WAV" with the filter and voices chosen on the page: dm2render's file with the same options.
async function checkSaving(page) {
  await browser.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: downloads, eventsEnabled: true });
  const cases = [
    { set: { amiga: '', led: false }, keys: [], options: ['--mute', '2'] },
    { set: { amiga: 'a500', led: false }, keys: [['2', 'Digit2', 0]], options: ['--amiga', 'a500'] },
    { set: { amiga: 'a1200', led: true }, keys: [['#', 'Digit3', Shift]], options: ['--amiga', 'a1200', '--led', '--solo', '3'] },
  ];
  for (const c of cases) {
    await page.evaluate(`(() => {
      const amiga = document.getElementById('amiga');
      amiga.value = '${c.set.amiga}';
      amiga.dispatchEvent(new Event('change'));
      const led = document.getElementById('led');
      led.checked = ${c.set.led};
      led.dispatchEvent(new Event('change'));
    })()`);
    for (const [key, code, modifiers] of c.keys) await page.press(key, code, 0, modifiers);
    await sleep(200);
    const begun = browser.waitEvent('Browser.downloadWillBegin', undefined);
    await page.evaluate(`document.getElementById('save').click()`);
    const { guid, suggestedFilename } = await Promise.race([begun, sleep(SaveBoundMs).then(() => fail('no download'))]);
    await Promise.race([
      browser.waitEvent('Browser.downloadProgress', undefined, (p) => p.guid === guid && p.state === 'completed'),
      sleep(SaveBoundMs).then(() => fail('the download did not complete')),
    ]);
    const saved = readFileSync(join(downloads, guid));
    const expected = render(moduleFile, c.options);
    const what = `Save WAV as dm2render ${c.options.join(' ')}`;
    if (suggestedFilename !== name.replace(/\.dm2$/, '.wav')) fail(`${what}: named ${suggestedFilename}`);
    if (!saved.equals(expected)) fail(`${what}: ${saved.length} bytes, not dm2render's ${expected.length}`);
    console.log(`${what}: byte for byte (${saved.length} bytes)`);
  }
  await page.send('Page.close');
}

// Files that are not modules, one missing and one on another host are refused on the page, each
// with its reason, and the list goes on; dm2play's keys and the end of a song move through it.
async function checkList() {
  const page = await open(`url=notes.dm2&url=cut.dm2&url=${name}&url=missing.dm2&url=http://example.com/x.dm2&url=${second}`);
  await clickPrompt(page);
  await waitFor(page, `morvexPlayerTest.state().file === '${name}' && morvexPlayerTest.pcm().length > ${Rate * 2}`,
    StartBoundMs, `${name} did not play after the files refused`, Explain);
  const lines = await page.evaluate(`Array.from(document.querySelectorAll('#messages p'), (p) => p.textContent)`);
  const reasons = [
    'notes.dm2: not a module: no ".FNL" tag at offset 0 or 3014',
    'cut.dm2: truncated module: an area runs past the end of the file',
  ];
  for (const reason of reasons) if (!lines.includes(reason)) fail(`no line "${reason}" in ${JSON.stringify(lines)}`);
  const heard = new Int16Array((await bytesOf(page, 'morvexPlayerTest.pcm()')).buffer);
  const wrong = firstDifference(heard, wavSamples(render(moduleFile, [])));
  if (wrong >= 0) fail(`${name} after the refused files differs from dm2render at frame ${wrong >> 1}`);

  const steps = [
    { key: ['n', 'KeyN'], holds: `s.file === '${second}'`, what: 'n: the next module, past the missing one and the other host' },
    { key: ['p', 'KeyP'], holds: `s.file === '${name}'`, what: 'p: the previous module' },
    { key: [' ', 'Space'], holds: '!s.playing', what: 'space: paused' },
    { key: [' ', 'Space'], holds: 's.playing', what: 'space: playing again' },
    { key: ['ArrowRight', 'ArrowRight'], holds: `s.tick >= ${5 * TicksPerSecond}`, what: 'right: 5 s on' },
    { key: ['ArrowLeft', 'ArrowLeft'], holds: `s.tick < ${5 * TicksPerSecond}`, what: 'left: 5 s back' },
    { key: ['$', 'Digit4', Shift], holds: `s.solo.join() === '4'`, what: 'shift+4: voice 4 alone' },
    { key: ['$', 'Digit4', Shift], holds: `s.solo.length === 0`, what: 'shift+4 again: every voice' },
  ];
  for (const step of steps) {
    await page.press(step.key[0], step.key[1], 0, step.key[2] ?? 0);
    await waitFor(page, `(() => { const s = morvexPlayerTest.state(); return ${step.holds}; })()`, 3000, step.what,
      Explain);
  }
  const lines2 = await page.evaluate(`Array.from(document.querySelectorAll('#messages p'), (p) => p.textContent)`);
  for (const reason of ['missing.dm2: cannot fetch: 404', "http://example.com/x.dm2: not on this page's host"])
    if (!lines2.some((l) => l.startsWith(reason))) fail(`no line "${reason}" in ${JSON.stringify(lines2)}`);
  // Near the end of the song the next file follows by itself, from its start.
  const songTicks = (await state(page)).songTicks;
  while ((await state(page)).tick < songTicks - 2 * TicksPerSecond) {
    await page.press('ArrowRight', 'ArrowRight', 0);
    await sleep(50);
  }
  await waitFor(page, `morvexPlayerTest.state().file === '${second}'`, 5000, 'the end of the song did not go on to the next file');
  console.log(`the list: ${reasons.length + 2} refusals named with their reason; n, p, space, left, right, shift+4 ` +
    'and the end of a song act as in dm2play');
  await page.send('Page.close');
}

await runTest('web player e2e', work, WholeBoundMs, async (held) => {
  makeSite();
  const serving = await serve(served);
  held.server = serving.server;
  port = serving.port;
  const launched = launch(work);
  browser = held.browser = launched.browser;
  const errors = (held.errors = launched.errors);
  const { page, fps, cpu, delay } = await checkPlaying();
  await checkSaving(page);
  await checkList();
  // A missing file is the server's 404, which Chromium reports as a failed load.
  const faults = errors.filter((error) => !/missing\.dm2|404/.test(error));
  if (faults.length > 0) fail(`the page reported errors: ${faults.join('; ')}`);
  console.log(`figures: ${((fps.frames * 1000) / fps.ms).toFixed(1)} frames a second (${fps.frames} frames against ` +
    `${fps.refreshes} refreshes); Chromium's CPU while playing ${(100 * cpu).toFixed(0)}% of one core; ` +
    `first sound ${delay.toFixed(0)} ms after the click`);
  if (fps.frames < fps.refreshes * 0.9) fail('the page draws fewer frames than the display refreshes');
});
