// A small client of the DevTools protocol for headless Chromium, over the pipe that Chromium opens
// with --remote-debugging-pipe (messages of JSON, each ended by a NUL byte): no WebSocket and no
// package beyond node itself.
import { spawn } from 'node:child_process';

export class Browser {
  // Starts Chromium headless with `args` added, its profile in `profileDir`.
  static launch(executable, profileDir, args) {
    const child = spawn(executable, [
      '--headless', '--remote-debugging-pipe', '--no-first-run', '--no-default-browser-check',
      '--no-sandbox', '--disable-gpu', '--disable-extensions', '--disable-background-networking',
      `--user-data-dir=${profileDir}`, ...args, 'about:blank',
    ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    return new Browser(child);
  }

  constructor(child) {
    this.child = child;
    this.nextId = 1;
    this.calls = new Map();
    this.listeners = [];
    this.stderr = '';
    this.pending = Buffer.alloc(0);
    child.stderr.on('data', (data) => { this.stderr = (this.stderr + data).slice(-4000); });
    child.stdio[4].on('data', (data) => this.receive(data));
    this.exited = new Promise((resolve) => child.on('exit', resolve));
    this.exited.then(() => {
      for (const { reject } of this.calls.values()) reject(new Error('Chromium ended: ' + this.stderr));
      this.calls.clear();
    });
  }

  receive(data) {
    this.pending = Buffer.concat([this.pending, data]);
    for (let end = this.pending.indexOf(0); end >= 0; end = this.pending.indexOf(0)) {
      const message = JSON.parse(this.pending.subarray(0, end).toString('utf8'));
      this.pending = this.pending.subarray(end + 1);
      if (message.id !== undefined) {
        const call = this.calls.get(message.id);
        this.calls.delete(message.id);
        if (message.error) call.reject(new Error(`${call.method}: ${message.error.message}`));
        else call.resolve(message.result);
      } else {
        for (const listener of this.listeners) listener(message);
      }
    }
  }

  // Calls `method` in the browser, or in the page of `sessionId`.
  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.calls.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // The next event `method` (of `sessionId`) for which `accept` holds.
  waitEvent(method, sessionId, accept = () => true) {
    return new Promise((resolve) => {
      const listener = (message) => {
        if (message.method !== method || message.sessionId !== sessionId || !accept(message.params)) return;
        this.listeners = this.listeners.filter((l) => l !== listener);
        resolve(message.params);
      };
      this.listeners.push(listener);
    });
  }

  async close() {
    this.send('Browser.close').catch(() => {});
    const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
    await this.exited;
    clearTimeout(timer);
  }
}

// One tab, attached to with its own session.
export class Page {
  static async open(browser, url) {
    const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(browser, targetId, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    if (url) await page.navigate(url);
    return page;
  }

  constructor(browser, targetId, sessionId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  async navigate(url) {
    const loaded = this.browser.waitEvent('Page.loadEventFired', this.sessionId);
    await this.send('Page.navigate', { url });
    await loaded;
  }

  // The value of `expression`, awaited if it is a promise; a thrown error fails the call.
  async evaluate(expression) {
    const result = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (result.exceptionDetails) {
      const detail = result.exceptionDetails.exception?.description ?? result.exceptionDetails.text;
      throw new Error(`${expression}: ${detail}`);
    }
    return result.result.value;
  }

  async click(x, y) {
    for (const type of ['mousePressed', 'mouseReleased'])
      await this.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
  }

  // `modifiers`: 8 holds shift down.
  async press(key, code, keyCode, modifiers = 0) {
    for (const type of ['keyDown', 'keyUp'])
      await this.send('Input.dispatchKeyEvent', { type, key, code, windowsVirtualKeyCode: keyCode, modifiers });
  }
}
