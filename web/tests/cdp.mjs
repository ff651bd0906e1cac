// A small DevTools client: headless Chromium started with its DevTools
// protocol on a pipe (no port, no extra packages), one tab at a time.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export function findChromium() {
  for (const name of [process.env.DULCORA_CHROMIUM, 'chromium-headless-shell', 'chromium', 'chromium-browser']) {
    if (!name) continue;
    const r = spawnSync('sh', ['-c', `command -v "${name}"`], { encoding: 'utf8' });
    if (r.status === 0 && r.stdout.trim()) return r.stdout.trim();
  }
  return null;
}

export class Browser {
  static async launch() {
    const binary = findChromium();
    if (!binary) throw new Error('no headless Chromium found (scripts/setup.sh installs chromium-headless-shell)');
    const profile = mkdtempSync(join(tmpdir(), 'dulcora-chromium-'));
    const args = [
      '--headless', '--remote-debugging-pipe', `--user-data-dir=${profile}`, '--no-first-run',
      '--no-default-browser-check', '--disable-extensions', '--mute-audio', '--hide-scrollbars',
      // WebGL through the software rasteriser, as on a machine without a GPU.
      '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    ];
    // Chromium's sandbox cannot start as root; anyone else keeps it.
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    // Its own process group, so that closing ends its helper processes too.
    const child = spawn(binary, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true });
    const browser = new Browser(child, profile);
    await browser.send('Browser.getVersion');
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.stderr = '';
    this.buffer = Buffer.alloc(0);
    child.stderr.on('data', (d) => { this.stderr = (this.stderr + d).slice(-20000); });
    child.stdio[4].on('data', (chunk) => this.receive(chunk));
    child.on('exit', (code) => {
      for (const { reject } of this.pending.values())
        reject(new Error(`Chromium ended (${code}): ${this.stderr.slice(-2000)}`));
      this.pending.clear();
    });
  }

  receive(chunk) {
    this.buffer = Buffer.concat([this.buffer, chunk]);
    let end;
    while ((end = this.buffer.indexOf(0)) >= 0) {
      const message = JSON.parse(this.buffer.subarray(0, end).toString('utf8'));
      this.buffer = this.buffer.subarray(end + 1);
      if (message.id && this.pending.has(message.id)) {
        const { resolve, reject, method } = this.pending.get(message.id);
        this.pending.delete(message.id);
        if (message.error) reject(new Error(`${method}: ${message.error.message}`));
        else resolve(message.result);
      } else if (message.method) {
        for (const l of this.listeners) l(message);
      }
    }
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // A new tab showing nothing yet, as a phone: 390 x 844 CSS pixels at 2x, touch.
  // A fresh tab starts in a browser context of its own: no storage, no worker, a new player.
  async openTab({ fresh = false } = {}) {
    const where = fresh ? { browserContextId: (await this.send('Target.createBrowserContext')).browserContextId } : {};
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank', ...where });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const tab = new Tab(this, targetId, sessionId);
    await tab.send('Page.enable');
    await tab.send('Runtime.enable');
    await tab.send('Log.enable');
    await tab.send('Emulation.setDeviceMetricsOverride',
                   { width: 390, height: 844, deviceScaleFactor: 2, mobile: true });
    await tab.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    return tab;
  }

  // Records the browser's trace (every process) in `categories`; the answer's
  // stop() ends it and resolves to its events, whose `ts` (microseconds) is one
  // clock for all processes, the page's performance marks included.
  async startTrace(categories) {
    const events = [];
    let finished;
    const complete = new Promise((r) => { finished = r; });
    const listener = (m) => {
      if (m.method === 'Tracing.dataCollected') events.push(...m.params.value);
      if (m.method === 'Tracing.tracingComplete') finished();
    };
    this.listeners.push(listener);
    await this.send('Tracing.start', { transferMode: 'ReportEvents', traceConfig: { includedCategories: categories } });
    return {
      stop: async () => {
        await this.send('Tracing.end');
        await complete;
        this.listeners.splice(this.listeners.indexOf(listener), 1);
        return events;
      },
    };
  }

  async close() {
    try { await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 3000))]); } catch { /* gone */ }
    if (this.child.exitCode === null) {
      const ended = new Promise((r) => this.child.once('exit', r));
      try { process.kill(-this.child.pid, 'SIGKILL'); } catch { this.child.kill('SIGKILL'); }
      await ended;
    }
    try { process.kill(-this.child.pid, 'SIGKILL'); } catch { /* the whole group has ended */ }
    try {
      rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    } catch (e) {
      console.warn(`cdp.mjs: could not remove ${this.profile}: ${e.message}`);
    }
  }
}

export class Tab {
  constructor(browser, targetId, sessionId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.console = [];
    this.errors = [];
    this.warnings = [];  // the page's console warnings and errors, and the browser's own about the page
    browser.listeners.push((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === 'Runtime.consoleAPICalled') {
        const text = m.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
        this.console.push(text);
        if (m.params.type === 'warning' || m.params.type === 'error') this.warnings.push(text);
      }
      if (m.method === 'Log.entryAdded' && ['warning', 'error'].includes(m.params.entry.level))
        this.warnings.push(`${m.params.entry.source}: ${m.params.entry.text}`);
      if (m.method === 'Runtime.exceptionThrown')
        this.errors.push(m.params.exceptionDetails.exception?.description || m.params.exceptionDetails.text);
    });
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }

  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails)
      throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  }

  async navigate(url) {
    const loaded = new Promise((resolve) => {
      const l = (m) => { if (m.sessionId === this.sessionId && m.method === 'Page.loadEventFired') resolve(); };
      this.browser.listeners.push(l);
    });
    const r = await this.send('Page.navigate', { url });
    if (r.errorText) throw new Error(`${url}: ${r.errorText}`);
    await loaded;
  }

  // Waits until `expression` is true in the page.
  async until(expression, what, seconds = 20) {
    const deadline = Date.now() + seconds * 1000;
    while (Date.now() < deadline) {
      if (await this.evaluate(`Boolean(${expression})`)) return;
      await new Promise((r) => setTimeout(r, 50));
    }
    throw new Error(`timed out waiting for ${what}; page errors: ${this.errors.join(' | ')}; console: ${this.console.slice(-5).join(' | ')}`);
  }

  async touch(type, x, y) {
    await this.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
  }

  // Fingers down at once: [[x, y], ...], the first one listed first down.
  async fingers(type, points) {
    await this.send('Input.dispatchTouchEvent',
                    { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
  }

  async screenshot(clip) {
    const params = { format: 'png', captureBeyondViewport: false };
    if (clip) params.clip = { ...clip, scale: 1 };
    const { data } = await this.send('Page.captureScreenshot', params);
    return Buffer.from(data, 'base64');
  }

  async close() { await this.browser.send('Target.closeTarget', { targetId: this.targetId }); }
}
