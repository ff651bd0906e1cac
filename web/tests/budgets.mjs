// Measures the page's budgets in headless Chromium as a phone, served by the
// project's own server, side by side in one run (not tests: figures to read).
//
//   node budgets.mjs PAGE_FOLDER RUNS BUSIEST_CODE "X1 Y1 X2 Y2" [DAY1_SCRIPT]
//
// BUSIEST_CODE is the built-in level with the most cakes, "X1 Y1 X2 Y2" a move
// on it that sets off a transfer, DAY1_SCRIPT the runner script that wins day 1.
import { readFileSync } from 'node:fs';

import { Browser } from './cdp.mjs';
import { serveFolder } from '../tools/serve.mjs';

const [folder, runsText, busiest, moveText, day1] = process.argv.slice(2);
const runs = Number(runsText || 5);
const move = moveText.split(/\s+/).map(Number);
const server = await serveFolder(folder, 0, '127.0.0.1');
const base = `http://127.0.0.1:${server.address().port}/`;
const median = (a) => [...a].sort((x, y) => x - y)[a.length >> 1];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
const verdict = (ok) => (ok ? 'within' : 'OVER');

// Counts, from before the page's own scripts run: animation frames asked for,
// WebGL draws, the times between animation frames, and each tap's way to the
// next frame drawn.
const COUNTERS = `
  window.__asked = 0; window.__drawn = 0; window.__frames = []; window.__taps = [];
  const ask = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (f) => { ++window.__asked; return ask(f); };
  // The times of the browser's animation frames, only while measured (it costs a frame each).
  window.__beat = () => { (function beat(t) { window.__frames.push(t); ask(beat); })(performance.now()); };
  let tapAt = null;
  window.__tapWaits = [];  // from the event's time stamp to the page's first handler
  // Marks in the browser's trace: where each tap's first handler ran and where its frame was first drawn.
  addEventListener('pointerdown', (e) => {
    performance.mark('dulcora-tap');
    tapAt = e.timeStamp;
    window.__tapWaits.push(performance.now() - e.timeStamp);
  }, true);
  for (const gl of [WebGLRenderingContext, WebGL2RenderingContext]) {
    const draw = gl.prototype.drawElements;
    gl.prototype.drawElements = function (...a) {
      ++window.__drawn;
      if (tapAt !== null) {
        window.__taps.push(performance.now() - tapAt);
        tapAt = null;
        performance.mark('dulcora-tap-drawn');
      }
      return draw.apply(this, a);
    };
  }`;

async function phone(browser, ratio = 2) {
  const tab = await browser.openTab();
  if (ratio !== 2) await tab.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: ratio, mobile: true });
  await tab.send('Page.addScriptToEvaluateOnNewDocument', { source: COUNTERS });
  await tab.send('Performance.enable');
  return tab;
}
async function open(tab, url, hooks = false) {
  await tab.navigate(url);
  await tab.until('document.documentElement.dataset.firstFrameMs', 'the first frame', 30);
  if (hooks) await tab.until('window.dulcora', 'the test hooks');
}
async function mainThreadSeconds(tab) {
  const { metrics } = await tab.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}
// Frames drawn, animation frames asked and the main thread's share of a core over `seconds`.
async function atRest(tab, seconds) {
  // Settled: the start's work once is done, the rehearsal of a first move and the tune's making
  // (when the page has its hooks to say so)...
  await tab.until('!window.dulcora || (dulcora.rehearsal().over && dulcora.tune().state !== "making")',
                  'the rehearsal and the tune to be made', 60);
  for (let i = 0; i < 40; ++i) {  // ... and a second went by without an animation frame asked
    const a = await tab.evaluate('window.__asked');
    await sleep(1000);
    if (await tab.evaluate('window.__asked') === a) break;
  }
  const [asked, drawn, busy] = [await tab.evaluate('window.__asked'), await tab.evaluate('window.__drawn'),
                                await mainThreadSeconds(tab)];
  await sleep(seconds * 1000);
  return { asked: await tab.evaluate('window.__asked') - asked, drawn: await tab.evaluate('window.__drawn') - drawn,
           core: (await mainThreadSeconds(tab) - busy) / seconds };
}
// Each tap's way through the browser, from a trace: when the browser handed the
// touch to the page's process (ms before the page's first handler ran) and
// from there to the tap's frame drawn. A touch sent through DevTools is held in
// the browser until the page has shown its next frame (DevTools waits so that
// the touch meets what is on screen); a finger's touch is not, so the way from
// the hand-over is what a player waits.
function tapWays(events) {
  const at = (name, pick = () => true) => events.filter((e) => e.name === name && pick(e)).map((e) => e.ts).sort((a, b) => a - b);
  const forwarded = at('RenderInputRouter::ForwardTouchEvent');
  const handled = at('dulcora-tap'), drawn = at('dulcora-tap-drawn');
  return handled.map((h, i) => {
    const from = forwarded.filter((f) => f <= h).pop();
    const d = drawn.find((t) => t >= h && (i + 1 >= handled.length || t < handled[i + 1]));
    return { toHandler: from === undefined ? undefined : (h - from) / 1000,
             toFrame: from === undefined || d === undefined ? undefined : (d - from) / 1000 };
  });
}

async function touchCell(tab, x, y) {
  const [px, py] = await tab.evaluate(`dulcora.where(${x}, ${y})`);
  await tab.touch('touchStart', px, py);
  await sleep(60);
  await tab.touch('touchEnd', px, py);
}

try {
  // ---- the first visit and the second, and their first frames
  const first = [], second = [];
  let bytes = null;
  for (let r = 0; r < runs; ++r) {
    const browser = await Browser.launch();
    try {
      server.sent.length = 0;
      let tab = await phone(browser);
      await open(tab, base);
      first.push(Number(await tab.evaluate('document.documentElement.dataset.firstFrameMs')));
      await tab.evaluate('navigator.serviceWorker.ready.then(() => true)');
      await sleep(500);
      const firstSent = server.sent.splice(0);
      await tab.close();
      tab = await phone(browser);
      await open(tab, base);
      second.push(Number(await tab.evaluate('document.documentElement.dataset.firstFrameMs')));
      await sleep(1000);
      const secondSent = server.sent.splice(0);
      if (!bytes) bytes = { firstSent, secondSent };
      await tab.close();
    } finally {
      await browser.close();
    }
  }
  const firstBytes = bytes.firstSent.reduce((n, s) => n + s.bytes, 0);
  const secondBytes = bytes.secondSent.reduce((n, s) => n + s.bytes, 0);
  console.log(`first visit over the wire: ${kb(firstBytes)} in ${bytes.firstSent.length} answers, budget 450 KB: ` +
              verdict(firstBytes <= 450 * 1024));
  for (const s of bytes.firstSent) console.log(`    ${s.status} ${s.path}: ${s.bytes} bytes`);
  console.log(`second visit: ${secondBytes} bytes (${bytes.secondSent.map((s) => `${s.status} ${s.path}`).join(', ') || 'nothing'}), ` +
              `budget the worker's check alone: ${verdict(bytes.secondSent.every((s) => s.path === '/sw.js'))}`);
  console.log(`navigation to the first frame (the board): first visit median ${median(first)} ms (all ${first.join(', ')}), ` +
              `budget 250: ${verdict(median(first) <= 250)}; second visit median ${median(second)} ms ` +
              `(all ${second.join(', ')}), budget 200: ${verdict(median(second) <= 200)}`);

  const browser = await Browser.launch();
  try {
    // ---- pixels a frame fills at ratio 3: day 1's customer swaying, then the hand alone blinking
    let tab = await phone(browser, 3);
    await open(tab, `${base}?test=1&seed=1`, true);
    const shares = await tab.evaluate(`(() => {
      const out = [];
      for (let i = 0; i < 60 * 14; ++i) {
        const before = dulcora.drawStats().frames;
        dulcora.frames(1);
        const s = dulcora.drawStats();
        if (s.frames !== before) out.push([i / 60, s.lastPixels / s.canvasPixels]);
      }
      return out;
    })()`);
    const window_ = (from, to) => shares.filter(([t]) => t >= from && t < to).map(([, s]) => s);
    const describe = (list) => `${list.length} frames, median ${(median(list) * 100).toFixed(1)}%, ` +
                               `at most ${(Math.max(...list) * 100).toFixed(1)}% of the canvas`;
    const sway = window_(2, 8), blink = window_(10, 14);
    console.log(`a frame while the customer sways (2 s to 8 s, hand blinking): ${describe(sway)}; budget about 10%: ` +
                verdict(Math.max(...sway) <= 0.1));
    console.log(`a frame while only the hand blinks (10 s to 14 s): ${describe(blink)}; budget about 10%: ` +
                verdict(Math.max(...blink) <= 0.1));
    await tab.close();

    // ---- a level at rest, and the menu at rest, in real time
    tab = await phone(browser);
    await open(tab, `${base}?level=${busiest}`);
    const level = await atRest(tab, 5);
    console.log(`the busiest level at rest, over 5 s: ${level.drawn} draws, ${level.asked} animation frames asked, ` +
                `main thread ${(level.core * 100).toFixed(2)}% of a core; budget 0 and 1%: ` +
                verdict(level.drawn === 0 && level.core <= 0.01));
    await tab.close();
    if (day1) {
      // A new player's day 1 (a browser of its own: the day's script is a first start's), won
      // through the hooks as far as the menu's next button, then left to the clock.
      const fresh = await Browser.launch();
      tab = await phone(fresh);
      await open(tab, `${base}?test=1&seed=1`, true);
      for (let raw of readFileSync(day1, 'utf8').split('\n')) {
        raw = raw.replace(/#.*/, '').trim();
        const [cmd, ...a] = raw.split(/\s+/);
        if (cmd === 'tap' || cmd === 'press' || cmd === 'release') {
          const [px, py] = await tab.evaluate(`dulcora.where(${a[0]}, ${a[1]})`);
          if (cmd !== 'release') {
            await tab.touch('touchStart', px, py);
            await tab.evaluate('dulcora.frames(1)');
          }
          if (cmd !== 'press') {
            await tab.touch('touchEnd', px, py);
            await tab.evaluate('dulcora.frames(1)');
          }
        } else if (cmd === 'wait') {
          await tab.evaluate(`dulcora.wait(${Number(a[0])})`);
        } else if (cmd === 'frames') {
          await tab.evaluate(`dulcora.frames(${Number(a[0])})`);
        } else if (cmd === 'button') {
          break;  // the menu with its next button: stay there
        }
      }
      const screen = await tab.evaluate('dulcora.screen()');
      await tab.evaluate('dulcora.runClock()');
      const menu = await atRest(tab, 5);
      console.log(`the menu after day 1 at rest (${screen}), over 5 s: ${menu.drawn} draws, ${menu.asked} animation ` +
                  `frames asked, main thread ${(menu.core * 100).toFixed(2)}% of a core; budget 0 and 1%: ` +
                  verdict(menu.drawn === 0 && menu.core <= 0.01));
      await fresh.close();
    }

    // ---- at 4x CPU throttling: a transfer on the busiest level, and the taps' way to a frame
    for (const rate of [1, 4]) {
      const missed = [], firstTaps = [], laterTaps = [], waits = [], handed = [], handedWaits = [];
      for (let r = 0; r < runs; ++r) {
        tab = await phone(browser);
        await open(tab, `${base}?test=1&seed=1&level=${busiest}`, true);
        await tab.evaluate('dulcora.runClock()');
        await tab.send('Emulation.setCPUThrottlingRate', { rate });
        await tab.evaluate('window.__beat()');
        await sleep(1500);  // the level has come in
        const trace = await browser.startTrace(['input', 'blink.user_timing']);
        await touchCell(tab, move[0], move[1]);
        await sleep(300);
        const from = await tab.evaluate('window.__frames.length');
        await touchCell(tab, move[2], move[3]);
        await sleep(3000);
        const ways = tapWays(await trace.stop());
        handed.push(...ways.map((w) => w.toFrame));
        handedWaits.push(...ways.map((w) => w.toHandler));
        const beats = (await tab.evaluate('window.__frames')).slice(from);
        const gaps = beats.slice(1).map((t, i) => t - beats[i]);
        missed.push(gaps.filter((g) => g > 1.5 * 1000 / 60).length);
        const taps = await tab.evaluate('window.__taps');
        firstTaps.push(taps[0]);
        laterTaps.push(taps[1]);
        waits.push(...await tab.evaluate('window.__tapWaits'));
        await tab.send('Emulation.setCPUThrottlingRate', { rate: 1 });
        await tab.close();
      }
      const ms = (a) => a.map((t) => (t === undefined ? '-' : t.toFixed(1))).join(', ');
      if (rate === 4)
        console.log(`4x throttled, 3 s of a transfer on the busiest level: missed frames at 60 Hz per run: ` +
                    `${missed.join(', ')}; budget none in ${runs} of ${runs}: ${verdict(missed.every((m) => m === 0))}`);
      const budget = rate === 1 ? 20 : 40;
      const worst = (list) => Math.max(...list.filter((t) => t !== undefined));
      console.log(`${rate}x: a tap, from the browser's hand-over to the page, to its frame drawn (first, second tap of ` +
                  `each run): ${ms(handed)} ms; budget ${budget} ms: ${verdict(worst(handed) <= budget)}; of which ` +
                  `before the page's first handler ran: ${ms(handedWaits)} ms`);
      console.log(`${rate}x: the same from the touch's time stamp (DevTools holds it until the page's next frame): ` +
                  `first taps ${ms(firstTaps)} ms, second taps ${ms(laterTaps)} ms (worst ${worst(firstTaps.concat(laterTaps)).toFixed(1)}); ` +
                  `of which before the page's first handler ran: ${ms(waits)} ms`);
    }
  } finally {
    await browser.close();
  }
} finally {
  server.close();
}
