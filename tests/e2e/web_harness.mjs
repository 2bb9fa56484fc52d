// What the end-to-end tests of the web pages share: the folder served as scripts/web.sh serves it,
// headless Chromium with every error of the page kept, and waiting on and reading from the page.
import { Browser } from './cdp_pipe.mjs';
import { spawn } from 'node:child_process';
import { rmSync } from 'node:fs';
import { join } from 'node:path';

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export function fail(what) {
  throw new Error(what);
}

// Serves `dir` on 127.0.0.1 at a free port; resolves to { server, port }.
export function serve(dir) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', dir, '0'],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  return new Promise((resolve, reject) => {
    let said = '';
    server.stdout.on('data', (data) => {
      said += data;
      const match = /port (\d+)/.exec(said);
      if (match) resolve({ server, port: Number(match[1]) });
    });
    server.on('exit', () => reject(new Error('the server ended: ' + said)));
  });
}

// Chromium with its profile in `work`, sound allowed without a gesture (the tests click anyway);
// `errors` gathers whatever a page throws or reports as an error.
export function launch(work) {
  const browser = Browser.launch(process.env.MORVEX_CHROMIUM || 'chromium', join(work, 'profile'),
    ['--autoplay-policy=no-user-gesture-required']);
  const errors = [];
  browser.listeners.push((message) => {
    if (message.method === 'Runtime.exceptionThrown')
      errors.push(message.params.exceptionDetails.exception?.description ?? message.params.exceptionDetails.text);
    if (message.method === 'Runtime.consoleAPICalled' && message.params.type === 'error')
      errors.push(message.params.args.map((arg) => arg.value ?? arg.description).join(' '));
  });
  return { browser, errors };
}

// Runs `body` as the test named `label`, within `boundMs` should the browser stop answering. The
// browser and the server that body puts in `held` are ended after it; a failure is printed with
// the errors the pages reported (`held.errors`) and the browser's last words and sets the exit code; `work` is removed when the test passed and kept
// to look at when not.
export async function runTest(label, work, boundMs, body) {
  const held = { server: null, browser: null, errors: [] };
  const watchdog = setTimeout(() => {
    console.error(`${label}: FAILED: not done within ${boundMs} ms; kept ${work}`);
    if (held.browser) held.browser.child.kill('SIGKILL');
    if (held.server) held.server.kill();
    process.exit(1);
  }, boundMs);
  watchdog.unref();
  let passed = false;
  try {
    await body(held);
    passed = true;
  } catch (error) {
    console.error(`${label}: FAILED: ${error.message}`);
    for (const fault of held.errors) console.error(`the page reported: ${fault}`);
    if (held.browser) console.error(held.browser.stderr.split('\n').slice(-10).join('\n'));
    process.exitCode = 1;
  } finally {
    if (held.browser) await held.browser.close();
    if (held.server) held.server.kill();
    if (passed) rmSync(work, { recursive: true, force: true });
    else console.error(`${label}: kept ${work}`);
  }
  if (passed) console.log(`${label}: passed`);
}

// Milliseconds until `expression` holds in the page, polled every 20 ms for up to `boundMs`; a
// failure tells the value of `explain` in the page, when given.
export async function waitFor(page, expression, boundMs, what, explain = null) {
  const start = Date.now();
  for (;;) {
    if (await page.evaluate(expression)) return Date.now() - start;
    if (Date.now() - start > boundMs)
      fail(`${what} within ${boundMs} ms` + (explain ? `: ${JSON.stringify(await page.evaluate(explain))}` : ''));
    await sleep(20);
  }
}

// The bytes of a typed array in the page, through base64. The browser's own encoder holds the
// page's thread for a millisecond where a script's would take twenty, so that a test that copies
// frames out of the page does not itself hold up the page's sound.
export async function bytesOf(page, expression) {
  const base64 = await page.evaluate(`new Uint8Array((${expression}).buffer).toBase64()`);
  return Buffer.from(base64, 'base64');
}

// Holds the page's one thread busy for `ms` milliseconds, as a long script or a slow layout would.
export function holdPage(page, ms) {
  return page.evaluate(`(() => { const end = performance.now() + ${ms}; while (performance.now() < end); })()`);
}

// The page's link named by `selector`: where it leads, and whether the server has what is there.
export function linkOf(page, selector) {
  return page.evaluate(`(async () => {
    const link = document.querySelector(${JSON.stringify(selector)});
    if (!link) return { href: null, served: false };
    const response = await fetch(link.href);
    return { href: link.getAttribute('href'), served: response.ok && /<html/i.test(await response.text()) };
  })()`);
}

// The 16-bit samples of a WAV file as dm2render writes it, after its 44-byte header.
export function wavSamples(bytes) {
  return new Int16Array(bytes.buffer, bytes.byteOffset + 44, (bytes.length - 44) / 2);
}

// The first sample where `heard` and `rendered` differ over the length of the shorter, or -1.
export function firstDifference(heard, rendered, from = 0) {
  const samples = Math.min(heard.length, rendered.length);
  for (let i = from; i < samples; ++i) if (heard[i] !== rendered[i]) return i;
  return -1;
}
