// The page in a real browser, as a phone: headless Chromium at 390 x 844 CSS
// pixels, 2x, with touches. A new player wins day 1 by touching the cells the
// page reports, presses next, closes the tab and, in a new one, finds day 2;
// the whole exchange reads exactly as the runner prints the same script, and
// the stored save file is the one the runner writes. Two tabs take turns and
// keep every win. With the server gone the page still starts from its offline copy. A level frame is held against the
// runner's off-screen shot of the same state.
//
//   node browser_test.mjs PAGE_FOLDER WASM_BUILD_FOLDER
// DULCORA_NATIVE_SIM names the desktop build's runner (for the frame
// comparison, which needs its off-screen drawing); without it that part is skipped.
import { spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { Browser } from './cdp.mjs';
import { readPng } from '../tools/png-read.mjs';
import { serveFolder } from '../tools/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const [pageFolder, wasmFolder] = process.argv.slice(2).map((p) => resolve(p));
const nativeSim = process.env.DULCORA_NATIVE_SIM && existsSync(process.env.DULCORA_NATIVE_SIM)
  ? process.env.DULCORA_NATIVE_SIM : null;
const runner = nativeSim || join(wasmFolder, 'dulcora-sim-node');
const WIDTH = 780, HEIGHT = 1688;  // the phone's drawing pixels
// Sixteen cakes and free cells between them: a busy level frame.
const BUSY = '0,0_0_0_0_120_60_0_0_0_0,0_60_1_0_0_60_120_0_0_0,0_120_2_0_60_0_0_120_0_0,0_180_3_0_0_0_60_60_0_0,' +
  '0_0_0_2_60_60_60_0_0_0,0_60_1_2_0_120_0_60_0_0,0_120_2_2_120_0_60_0_0_0,0_180_3_2_0_60_0_0_120_0,' +
  '0_0_0_4_0_0_120_60_0_0,0_60_1_4_60_0_0_0_60_60,0_120_2_4_0_60_60_0_0_0,0_180_3_4_120_0_0_0_0_60';
// How far the browser's frame may stray from the desktop's: fonts and edge
// smoothing differ, the picture must not.
const FIRST_VISIT_BUDGET = 450 * 1024;  // bytes
const MEAN_BOUND = 1.5;  // mean difference per channel, of 255 (the same frame measures about 0.8)
const FAR_PIXELS_BOUND = 0.01;  // share of pixels off by more than 64 in some channel (about 0.003)

let failures = 0;
function check(ok, what, detail = '') {
  if (ok) {
    console.log(`ok: ${what}`);
  } else {
    ++failures;
    console.log(`FAILED: ${what}${detail ? `\n${detail}` : ''}`);
  }
}

function runRunner(args, script) {
  const r = spawnSync(runner, args, { input: script, encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`${runner} ${args.join(' ')} failed (${r.status}): ${r.stderr}`);
  return r.stdout;
}

// The screens the page must fill as the desktop window does: CSS size and device pixel ratio.
const SCREENS = [[844, 390, 2], [600, 720, 1], [1920, 1080, 1]];
const FINGER = 44;  // CSS pixels, the smallest side of a button

async function setScreen(tab, [width, height, ratio]) {
  await tab.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: ratio, mobile: true });
  await tab.until(`document.getElementById("game").width === ${Math.round(width * ratio)} && ` +
                  `document.getElementById("game").height === ${Math.round(height * ratio)}`,
                  `the layout at ${width}x${height}`);
  await tab.evaluate('dulcora.frames(1)');
}

// On each screen the canvas fills the page, the board stands whole on it and
// every button shown is a fingertip wide and on the page; `names` are buttons that must be among them.
async function checkFits(tab, what, names) {
  for (const screen of SCREENS) {
    await setScreen(tab, screen);
    const [width, height] = screen;
    const seen = await tab.evaluate(`(() => {
      const r = document.getElementById('game').getBoundingClientRect();
      return { canvas: [r.left, r.top, r.width, r.height], buttons: dulcora.buttons(),
               cells: dulcora.screen() === 'game' ? [dulcora.where(0, 0), dulcora.where(3, 5)] : [] };
    })()`);
    const inside = (x, y) => x >= -0.5 && y >= -0.5 && x <= width + 0.5 && y <= height + 0.5;
    const [l, t, w, h] = seen.canvas;
    const small = [...new Set([...names, ...Object.keys(seen.buttons)])].filter((n) => !seen.buttons[n] || seen.buttons[n][2] < FINGER - 0.5 ||
                                      seen.buttons[n][3] < FINGER - 0.5 ||
                                      !inside(seen.buttons[n][0], seen.buttons[n][1]) ||
                                      !inside(seen.buttons[n][0] + seen.buttons[n][2], seen.buttons[n][1] + seen.buttons[n][3]));
    check(Math.abs(l) < 1 && Math.abs(t) < 1 && Math.abs(w - width) < 1 && Math.abs(h - height) < 1 &&
          seen.cells.every(([x, y]) => inside(x, y)) && small.length === 0,
          `${what} fills ${width}x${height}, the board whole and every button at least ${FINGER} CSS px`,
          JSON.stringify({ ...seen, small }));
  }
  await setScreen(tab, [390, 844, 2]);
}

// The runner's commands done through the page, its answers written as the runner writes them.
async function play(tab, script, shots = new Map(), fits = null) {
  const out = [];
  const flush = async () => { for (const l of await tab.evaluate('dulcora.log()')) out.push(l); };
  const cell = async (x, y) => tab.evaluate(`dulcora.where(${x}, ${y})`);
  for (let raw of script.split('\n')) {
    raw = raw.replace(/#.*/, '').trim();
    if (!raw) continue;
    const [cmd, ...a] = raw.split(/\s+/);
    if (cmd === 'tap' || cmd === 'press' || cmd === 'release') {
      const [x, y] = await cell(a[0], a[1]);
      if (cmd !== 'release') {
        await tab.touch('touchStart', x, y);
        await tab.evaluate('dulcora.frames(1)');
      }
      if (cmd !== 'press') {
        await tab.touch('touchEnd', x, y);
        await tab.evaluate('dulcora.frames(1)');
      }
      await flush();
    } else if (cmd === 'wait') {
      await tab.evaluate(`dulcora.wait(${Number(a[0])})`);
      await flush();
    } else if (cmd === 'frames') {
      await tab.evaluate(`dulcora.frames(${Number(a[0])})`);
      await flush();
    } else if (cmd === 'button') {
      const pressed = await tab.evaluate(`dulcora.button(${JSON.stringify(a[0])})`);
      await flush();
      if (!pressed) out.push(`button: ${a[0]} is not shown`);
    } else if (cmd === 'state' || cmd === 'screen' || cmd === 'code') {
      out.push(`${cmd}: ${await tab.evaluate(`dulcora.${cmd}()`)}`);
    } else if (cmd === 'fits') {
      await fits(tab);
      await flush();
    } else if (cmd === 'shot') {
      // The page's own frame, kept beside the runner's under the same name.
      shots.set(a[0], readPng(await tab.screenshot({ x: 0, y: 0, width: 390, height: 844 })));
      out.push(`shot: ${a[0]}`);
    } else {
      throw new Error(`the page test does not know "${cmd}"`);
    }
  }
  return out;
}

// A script that wins the day the game opens on `saveText` (a new player's
// without one), found with the runner's hints, one move at a time: the page
// plays exactly as the runner does from the same save and seed.
function winningScript(saveText) {
  let script = 'wait 0.2\n';
  for (let move = 0; move < 40; ++move) {
    const folder = mkdtempSync(join(tmpdir(), 'dulcora-web-day-'));
    if (saveText) writeFileSync(join(folder, 'dulcora_v2.txt'), saveText, 'latin1');
    const out = runRunner(['--data-dir', folder, '--seed', '1', '--window', `${WIDTH}x${HEIGHT}`], `${script}hint\n`);
    rmSync(folder, { recursive: true, force: true });
    if (out.includes('"call":"levelComplete"')) return script;
    if (out.includes('hint: the board is not settled yet')) {
      script += 'wait 1\n';
      continue;
    }
    const m = out.match(/hint: move the cake on \((\d+), (\d+)\) to \((\d+), (\d+)\)/);
    if (!m) throw new Error(`no hint to follow:\n${out.split('\n').filter((l) => l.includes('hint')).join('\n')}`);
    script += `tap ${m[1]} ${m[2]}\ntap ${m[3]} ${m[4]}\nwait 3\n`;
  }
  throw new Error('the hints did not win the day in 40 moves');
}

const visible = (id) => `(() => { const e = document.getElementById('${id}'); ` +
  `return e !== null && getComputedStyle(e).display !== 'none'; })()`;
const storedWins = async (tab) =>
  Number((await tab.evaluate('localStorage.getItem("dulcora:dulcora_v2.txt")') || '').split('\n')[5]);

async function openGame(browser, url, options) {
  const tab = await browser.openTab(options);
  await tab.navigate(url);
  await tab.until('window.dulcora', 'the test hooks');
  await tab.until('document.documentElement.dataset.firstFrameMs', 'the first frame');
  return tab;
}

function compareFrames(a, b) {
  if (a.width !== b.width || a.height !== b.height) return { sizes: `${a.width}x${a.height} vs ${b.width}x${b.height}` };
  let sum = 0, far = 0;
  const n = a.width * a.height;
  for (let i = 0; i < n * 4; i += 4) {
    let worst = 0;
    for (let k = 0; k < 3; ++k) {
      const d = Math.abs(a.rgba[i + k] - b.rgba[i + k]);
      sum += d;
      if (d > worst) worst = d;
    }
    if (worst > 64) ++far;
  }
  return { mean: sum / (n * 3), far: far / n };
}

async function main() {
  const work = mkdtempSync(join(tmpdir(), 'dulcora-web-test-'));
  const server = await serveFolder(pageFolder, 0, '127.0.0.1');
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await Browser.launch();
  try {
    // ---- a new player's day 1, by touch
    // With the desktop's runner at hand, the menu is also drawn by both once the day is won.
    const menuShot = join(work, 'menu.png');
    let script = readFileSync(join(root, 'tests/sim/win_day1.sim'), 'utf8');
    if (nativeSim) script = script.replace(/^(wait 2\.1.*)$/m, `$1\nshot ${menuShot}`);
    // The level's layout before the first move, the menu's once its next button shows: each
    // screen is drawn a frame, which the runner steps too.
    const atFits = (s, line) => s.replace(/^(tap .*)$/m, `${line}\n$1`).replace(/^(wait 1\.1.*)$/m, `$1\n${line}`);
    const pageScript = atFits(script, 'fits');
    script = atFits(script, `frames ${SCREENS.length + 1}`);
    const dataDir = join(work, 'runner-data');
    const expected = runRunner(['--data-dir', dataDir, '--seed', '1', '--window', `${WIDTH}x${HEIGHT}`], script)
      .split(dataDir).join('/data').trimEnd().split('\n');
    let tab = await openGame(browser, `${base}?test=1&seed=1`);
    check(await tab.evaluate('matchMedia("(pointer: coarse)").matches'), 'the phone is a touch screen');
    check(JSON.stringify(await tab.evaluate('[innerWidth, innerHeight, devicePixelRatio]')) === '[390,844,2]',
          'the page has the phone\'s viewport');
    check(JSON.stringify(await tab.evaluate('[document.getElementById("game").width, document.getElementById("game").height]'))
          === JSON.stringify([WIDTH, HEIGHT]), 'the game draws at the phone\'s device pixels');
    // A font that has "天" draws it differently from a character no font has.
    check(await tab.evaluate(`(() => {
      const c = document.createElement('canvas'); c.width = 64; c.height = 64;
      const g = c.getContext('2d', { willReadFrequently: true });
      const paint = (t) => { g.clearRect(0, 0, 64, 64); g.font = '48px sans-serif'; g.fillText(t, 4, 52);
                             return Array.from(g.getImageData(0, 0, 64, 64).data).join(); };
      return paint('天') !== paint('\\u{10FFFD}') && paint('天') !== paint(' ');
    })()`), 'the browser has a glyph for 天');
    const seen = (await tab.evaluate('dulcora.log()'));
    const pageShots = new Map();
    const fits = async (t) => {
      const screen = await t.evaluate('dulcora.screen()');
      await checkFits(t, `the ${screen.replace(/^_/, '')} screen`, screen === 'game' ? ['sound'] : ['nextButton', 'sound']);
    };
    const transcript = seen.concat(await play(tab, pageScript, pageShots, fits));
    const same = JSON.stringify(transcript) === JSON.stringify(expected);
    let firstDifference = '';
    if (!same) {
      const i = transcript.findIndex((l, k) => l !== expected[k]);
      firstDifference = `first difference at line ${i + 1}:\n  page:   ${transcript[i]}\n  runner: ${expected[i]}`;
    }
    check(same, 'day 1 won by touches reads exactly as the runner prints it', firstDifference);
    if (nativeSim) {
      const d = pageShots.has(menuShot) ? compareFrames(pageShots.get(menuShot), readPng(readFileSync(menuShot))) : {};
      check(d.mean !== undefined && d.mean < MEAN_BOUND && d.far < FAR_PIXELS_BOUND,
            `the menu after the win matches the desktop's (mean difference ${d.mean?.toFixed(2)} of 255, ` +
            `${((d.far ?? 1) * 100).toFixed(2)}% of pixels far off)`, JSON.stringify(d));
    }
    check(tab.warnings.length === 0, 'a day played through warns of nothing in the console', tab.warnings.join('\n'));
    const stored = await tab.evaluate('dulcora.stored()');
    const saveFile = readFileSync(join(dataDir, 'dulcora_v2.txt'), 'latin1');
    check(stored['dulcora_v2.txt'] === saveFile, 'the browser keeps the save file the runner writes, line for line',
          `page:\n${stored['dulcora_v2.txt']}\nrunner:\n${saveFile}`);
    check(stored['events.jsonl'] === readFileSync(join(dataDir, 'events.jsonl'), 'latin1'),
          'the browser keeps the same record of service calls');
    const deviceId = stored['device_id.txt'];
    check(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\s*$/.test(deviceId || ''),
          'the browser keeps a device identifier', String(deviceId));
    // Stored straight away: localStorage itself holds it, not just the page's memory.
    check(await tab.evaluate('localStorage.getItem("dulcora:dulcora_v2.txt")') === saveFile,
          'the save file is in localStorage before the tab closes');
    await tab.evaluate('navigator.serviceWorker.ready.then(() => true)');
    // The first visit, the offline copy included: within budget, and no file sent twice.
    const first = server.sent.splice(0);
    const firstBytes = first.reduce((n, s) => n + s.bytes, 0);
    const sentWhole = first.filter((s) => s.status === 200).map((s) => s.path.replace(/\?.*/, ''));
    check(firstBytes <= FIRST_VISIT_BUDGET && sentWhole.length === new Set(sentWhole).size &&
          first.some((s) => /\.wasm$/.test(s.path)),
          `the first visit takes ${(firstBytes / 1024).toFixed(1)} KB over the wire, each file once ` +
          `(budget ${FIRST_VISIT_BUDGET / 1024} KB)`, JSON.stringify(first));
    check(first.some((s) => /\.wasm$/.test(s.path) && s.bytes < 260 * 1024),
          'the game comes compressed', JSON.stringify(first.filter((s) => /\.wasm$/.test(s.path))));
    await tab.close();

    // ---- the tab reopened: day 2, with nothing fetched but the worker's look for a new build
    tab = await openGame(browser, `${base}?test=1&seed=1`);
    await tab.evaluate('navigator.serviceWorker.ready.then((r) => r.update()).then(() => true)');
    const second = server.sent.splice(0);
    check(second.every((s) => s.path === '/sw.js'), 'the second visit fetches nothing but the worker\'s check',
          JSON.stringify(second));
    await tab.evaluate('dulcora.wait(0.2)');
    const reopened = (await tab.evaluate('dulcora.log()')).join('\n');
    check(await tab.evaluate('dulcora.screen()') === 'game', 'the reopened tab plays a day');
    check(reopened.includes('"call":"levelStart","level":2,"attempt":0'), 'the reopened tab opens day 2',
          reopened);
    check(!reopened.includes('"level":1,'), 'day 1 is not played again');
    check((await tab.evaluate('dulcora.stored()'))['device_id.txt'] === deviceId, 'the device identifier holds');
    // The customer sways at the counter: each frame draws only the boxes that changed, and
    // what it leaves on the canvas is the very picture a whole drawing gives.
    await tab.evaluate('dulcora.wait(3)');  // the customer has come in and waits
    const sway = await tab.evaluate(`(() => {
      const shares = [];
      for (let i = 0; i < 60; ++i) {
        const before = dulcora.drawStats().frames;
        dulcora.frames(1);
        const s = dulcora.drawStats();
        if (s.frames !== before) shares.push(s.lastPixels / s.canvasPixels);
      }
      return shares;
    })()`);
    check(sway.length > 20 && Math.max(...sway) <= 0.1,
          `while the customer sways a frame fills only its box (${sway.length} frames, at most ` +
          `${(Math.max(...sway) * 100).toFixed(1)}% of the canvas)`, JSON.stringify(sway));
    const boxed = readPng(await tab.screenshot());
    await tab.evaluate('dulcora.redraw()');
    const whole = readPng(await tab.screenshot());
    const d = compareFrames(boxed, whole);
    check(d.mean === 0, 'the frame kept and drawn again in boxes is the whole frame\'s picture', JSON.stringify(d));
    check(JSON.stringify(await tab.evaluate('dulcora.sound()')) === '{"audio":"off","music":true,"effects":true}',
          'no sound before the first tap; the saved switch is on', JSON.stringify(await tab.evaluate('dulcora.sound()')));
    // A finger on the round sound button: the frame presses it, the switch is saved at once.
    const switchAt = await tab.evaluate('dulcora.buttonCentre("sound")');
    check(Array.isArray(switchAt), 'the sound button is shown', JSON.stringify(switchAt));
    if (Array.isArray(switchAt)) {
      await tab.touch('touchStart', switchAt[0], switchAt[1]);
      await tab.evaluate('dulcora.frames(1)');
      await tab.touch('touchEnd', switchAt[0], switchAt[1]);
      await tab.evaluate('dulcora.frames(1)');
      const lines = (await tab.evaluate('localStorage.getItem("dulcora:dulcora_v2.txt")')).split('\n');
      check(lines[2] === 'False' && lines[3] === 'False', 'a touch on the sound button switches it off and saves that',
            lines.slice(0, 4).join(' | '));
      // Opened just after the lift, in a task of its own.
      await tab.until('dulcora.sound().audio !== "off"', 'the sound to open', 5).catch(() => {});
      const sound = await tab.evaluate('dulcora.sound()');
      check(['running', 'suspended'].includes(sound.audio) && !sound.music && !sound.effects,
            'the first tap starts Web Audio with the game\'s own sound, which follows the switch', JSON.stringify(sound));
      // Switched off before it was made, the tune is made all the same and waits at its start.
      await tab.until('dulcora.tune().made === 1', 'the tune to be made', 10).catch(() => {});
      const tune = await tab.evaluate('dulcora.tune()');
      check(tune.made === 1 && tune.state === 'held' && tune.at === 0, 'the tune is made and, switched off, waits at its start',
            JSON.stringify(tune));
    }
    await tab.close();

    // ---- the tune plays from memory, holds its place while off and goes on from there
    tab = await openGame(browser, `${base}?test=1&seed=1&level=${BUSY}`);
    {
      const cake = await tab.evaluate('dulcora.where(0, 0)');
      await tab.touch('touchStart', cake[0], cake[1]);
      await tab.evaluate('dulcora.frames(1)');
      await tab.touch('touchEnd', cake[0], cake[1]);
      await tab.evaluate('dulcora.frames(1)');
      await tab.until('dulcora.tune().state === "playing" && dulcora.tune().at > 0.3', 'the tune to play', 10).catch(() => {});
      const playing = await tab.evaluate('dulcora.tune()');
      const toggle = async () => {
        const at = await tab.evaluate('dulcora.buttonCentre("sound")');
        await tab.touch('touchStart', at[0], at[1]);
        await tab.evaluate('dulcora.frames(1)');
        await tab.touch('touchEnd', at[0], at[1]);
        await tab.evaluate('dulcora.frames(1)');
      };
      check(playing.state === 'playing' && playing.at > 0.3, 'after the first tap the tune plays from memory',
            JSON.stringify(playing));
      // Once sound is open, picking a cake up is heard, through a source of its own.
      const other = await tab.evaluate('dulcora.where(1, 0)');
      await tab.touch('touchStart', other[0], other[1]);
      await tab.evaluate('dulcora.frames(1)');
      await tab.touch('touchEnd', other[0], other[1]);
      await tab.evaluate('dulcora.frames(1)');
      check((await tab.evaluate('dulcora.tune()')).effectsPlayed > playing.effectsPlayed, 'a cake picked up is heard');
      await toggle();
      const off = await tab.evaluate('dulcora.tune()');
      await new Promise((r) => setTimeout(r, 500));
      const later = await tab.evaluate('dulcora.tune()');
      check(off.state === 'held' && later.state === 'held' && later.at === off.at && off.at >= playing.at,
            'switched off, the tune stops where it was', JSON.stringify([playing, off, later]));
      await toggle();
      await new Promise((r) => setTimeout(r, 300));
      const again = await tab.evaluate('dulcora.tune()');
      check(again.state === 'playing' && again.at > off.at && again.at < off.at + 1.5,
            'switched on again, the tune goes on from there', JSON.stringify([off, again]));
    }
    await tab.close();

    // ---- a level frame against the desktop's off-screen drawing of the same state
    if (nativeSim) {
      tab = await openGame(browser, `${base}?test=1&seed=1&level=${BUSY}`);
      await tab.evaluate('dulcora.frames(30)');
      const shot = readPng(await tab.screenshot({ x: 0, y: 0, width: 390, height: 844 }));
      const file = join(work, 'desktop.png');
      runRunner(['--level', BUSY, '--seed', '1', '--window', `${WIDTH}x${HEIGHT}`], `frames 30\nshot ${file}\n`);
      const desktop = readPng(readFileSync(file));
      const d = compareFrames(shot, desktop);
      check(d.mean !== undefined && d.mean < MEAN_BOUND && d.far < FAR_PIXELS_BOUND,
            `a level frame matches the desktop's (mean difference ${d.mean?.toFixed(2)} of 255, ` +
            `${((d.far ?? 1) * 100).toFixed(2)}% of pixels far off)`, JSON.stringify(d));
      await tab.close();
    } else {
      console.log('skipped: the frame comparison needs the desktop build\'s runner (DULCORA_NATIVE_SIM)');
    }

    // ---- one finger plays: a second one on another cake changes nothing
    tab = await openGame(browser, `${base}?test=1&seed=1&level=${BUSY}`);
    await tab.evaluate('dulcora.frames(5)');
    const a = await tab.evaluate('dulcora.where(0, 0)'), b = await tab.evaluate('dulcora.where(1, 0)');
    check(a[1] > (await tab.evaluate('dulcora.where(0, 5)'))[1], 'row 0 is the bottom row');
    const off = await tab.evaluate('(() => { try { return dulcora.where(99, 99); } catch (e) { return e.message; } })()');
    check(off === 'cell (99, 99) is not on the board', 'a cell off the board is refused as the runner refuses it', String(off));
    await tab.fingers('touchStart', [a]);
    await tab.evaluate('dulcora.frames(1)');
    await tab.fingers('touchStart', [a, b]);
    await tab.evaluate('dulcora.frames(1)');
    await tab.fingers('touchEnd', [b]);
    await tab.evaluate('dulcora.frames(1)');
    await tab.fingers('touchEnd', []);
    await tab.evaluate('dulcora.frames(1)');
    const picked = JSON.parse(await tab.evaluate('dulcora.state()'));
    check(JSON.stringify(picked.selection) === '[0,0]', 'the first finger picks its cake; the second is ignored',
          JSON.stringify(picked.selection));
    // One tap is one press: a second, emulated one would put the cake down again.
    await tab.touch('touchStart', b[0], b[1]);
    await tab.evaluate('dulcora.frames(1)');
    await tab.touch('touchEnd', b[0], b[1]);
    await tab.evaluate('dulcora.frames(1)');
    check(JSON.stringify(JSON.parse(await tab.evaluate('dulcora.state()')).selection) === '[1,0]',
          'a tap on another cake picks that one, once');
    await tab.close();

    // ---- a finger carries a cake across cells and lets go: it lands there at once
    tab = await openGame(browser, `${base}?test=1&seed=1&level=0,0_0_0_0_60_0_0_0_0_0,0_0_2_0_0_60_0_0_0_0`);
    await tab.evaluate('dulcora.frames(5)');
    const path = [];
    for (const [x, y] of [[0, 0], [0, 1], [1, 2], [1, 3]]) path.push(await tab.evaluate(`dulcora.where(${x}, ${y})`));
    await tab.fingers('touchStart', [path[0]]);
    await tab.evaluate('dulcora.frames(1)');
    for (const p of path.slice(1)) {
      await tab.fingers('touchMove', [p]);
      await tab.evaluate('dulcora.frames(1)');
    }
    await tab.fingers('touchEnd', []);
    await tab.evaluate('dulcora.frames(2)');
    const dragged = JSON.parse(await tab.evaluate('dulcora.state()'));
    const landed = dragged.cakes.find((c) => c.x === 1 && c.y === 3);
    check(landed && !dragged.cakes.some((c) => c.x === 0 && c.y === 0) && JSON.stringify(dragged.selection) === '[-1,-1]',
          'a drag across cells by touch moves the cake where the finger lifts', JSON.stringify(dragged));
    await tab.close();

    // ---- taps and swipes neither zoom, scroll nor select
    tab = await openGame(browser, `${base}?test=1&seed=1&level=${BUSY}`);
    for (let i = 0; i < 2; ++i) {  // a double tap
      await tab.touch('touchStart', 200, 500);
      await tab.touch('touchEnd', 200, 500);
    }
    await tab.fingers('touchStart', [[200, 700]]);
    for (const y of [600, 450, 300]) await tab.fingers('touchMove', [[200, y]]);
    await tab.fingers('touchEnd', []);
    await tab.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 150, y: 400, id: 0 }, { x: 250, y: 400, id: 1 }] });
    await tab.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: 50, y: 400, id: 0 }, { x: 350, y: 400, id: 1 }] });
    await tab.fingers('touchEnd', []);
    await new Promise((r) => setTimeout(r, 400));
    const view = await tab.evaluate(`({ scale: visualViewport.scale, x: scrollX, y: scrollY,
      selected: String(getSelection()), touch: getComputedStyle(document.getElementById('game')).touchAction })`);
    check(view.scale === 1 && view.x === 0 && view.y === 0 && view.selected === '' && view.touch === 'none',
          'taps, a swipe and a pinch neither zoom, scroll nor select', JSON.stringify(view));
    await tab.close();

    // ---- a still screen is not drawn again; a change is
    tab = await openGame(browser, `${base}?test=1&seed=1&level=0,0_0_0_0_120_0_0_0_0_0`);
    await tab.evaluate('dulcora.frames(30)');
    const shownStill = await tab.evaluate('dulcora.framesShown()');
    await tab.evaluate('dulcora.frames(60)');
    check(await tab.evaluate('dulcora.framesShown()') === shownStill, 'a board where nothing moves is not drawn again');
    const cake = await tab.evaluate('dulcora.where(0, 0)');
    await tab.touch('touchStart', cake[0], cake[1]);
    await tab.evaluate('dulcora.frames(1)');
    await tab.touch('touchEnd', cake[0], cake[1]);
    await tab.evaluate('dulcora.frames(10)');
    check(await tab.evaluate('dulcora.framesShown()') > shownStill, 'picking the cake up is drawn');
    await tab.close();

    // ---- the rehearsal of a first move, played while the page is idle, shows, stores and says nothing
    tab = await openGame(browser, `${base}?test=1&seed=1`, { fresh: true });
    const beforeRehearsal = await tab.evaluate('JSON.stringify([dulcora.framesShown(), dulcora.state(), dulcora.stored()])');
    await tab.evaluate('dulcora.log()');
    await tab.until('dulcora.rehearsal().over', 'the rehearsal to end', 20);
    const rehearsal = await tab.evaluate('dulcora.rehearsal()');
    const afterRehearsal = await tab.evaluate('JSON.stringify([dulcora.framesShown(), dulcora.state(), dulcora.stored()])');
    const saidMeanwhile = await tab.evaluate('dulcora.log()');
    check(rehearsal.stages.length >= 6 && afterRehearsal === beforeRehearsal && saidMeanwhile.length === 0 &&
          tab.warnings.length === 0,
          'a first move is rehearsed while the page is idle, and nothing of it is shown, stored or said',
          JSON.stringify({ rehearsal, saidMeanwhile, warnings: tab.warnings }));
    await tab.close();

    // ---- the phone turned, then a sharper one: the cells follow the size, every device pixel is drawn
    tab = await openGame(browser, `${base}?test=1&seed=1&level=${BUSY}`);
    await setScreen(tab, [844, 390, 2]);
    const turned = await tab.evaluate(`(() => {
      const c = document.getElementById('game'), r = c.getBoundingClientRect();
      return { w: c.width, h: c.height, width: r.width, first: dulcora.where(0, 0), last: dulcora.where(3, 5) };
    })()`);
    check(turned.w === 1688 && turned.h === 780 && turned.first[0] < turned.last[0] && turned.first[1] > turned.last[1] &&
          turned.last[1] > 0 && turned.first[1] < 390, 'turned sideways, the game fills the screen and the cells follow',
          JSON.stringify(turned));
    for (const ratio of [3, 4]) {
      await tab.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: ratio, mobile: true });
      await tab.until(`document.getElementById("game").width === ${390 * Math.min(ratio, 3)}`, `the layout at ratio ${ratio}`);
      const sharp = await tab.evaluate(`(() => {
        const c = document.getElementById('game'), r = c.getBoundingClientRect();
        return [c.width / r.width, c.height / r.height];
      })()`);
      check(sharp[0] === Math.min(ratio, 3) && sharp[1] === Math.min(ratio, 3),
            `at ratio ${ratio} the canvas has ${Math.min(ratio, 3)} device pixels per CSS pixel`, JSON.stringify(sharp));
    }
    await tab.close();

    // ---- a level code that cannot be read: said on the page, nothing started
    tab = await browser.openTab();
    await tab.navigate(`${base}?test=1&level=0,1_2_3,${'0_0_1_1_60_0_0_0_0_0,'.repeat(8)}0`);
    await tab.until('/level/.test(document.getElementById("loading")?.textContent || "")', 'the refusal');
    check(await tab.evaluate('typeof window.dulcora') === 'undefined' &&
          /field/.test(await tab.evaluate('document.getElementById("loading").textContent')),
          'a bad level code is refused with its reason on the page');
    // However long, the reason stays inside the page with a margin either side.
    const refusal = await tab.evaluate(`(() => {
      const r = document.createRange(); r.selectNodeContents(document.getElementById('loading'));
      const b = r.getBoundingClientRect(); return [b.left, b.right, innerWidth];
    })()`);
    check(refusal[0] >= 16 && refusal[1] <= refusal[2] - 16, 'the refusal is wrapped with margins',
          JSON.stringify(refusal));
    await tab.close();
    // A header alone reads, but is an empty board: refused with its reason.
    tab = await browser.openTab();
    await tab.navigate(`${base}?test=1&level=0`);
    await tab.until('/level/.test(document.getElementById("loading")?.textContent || "")', 'the refusal');
    check(await tab.evaluate('typeof window.dulcora') === 'undefined' &&
          /no cakes/.test(await tab.evaluate('document.getElementById("loading").textContent')),
          'a code without cakes is refused with its reason', await tab.evaluate('document.getElementById("loading").textContent'));
    await tab.close();

    // ---- without ?test=1: no hooks, the game's clock runs by itself, fingers play in real time
    tab = await openGame(browser, `${base}?test=1&seed=1`);
    await tab.evaluate('dulcora.wait(0.5)');
    const soundAt = await tab.evaluate('dulcora.buttonCentre("sound")');  // on the level screen
    await tab.close();
    const flags = async () => (await tab.evaluate('localStorage.getItem("dulcora:dulcora_v2.txt")')).split('\n')[2];
    tab = await browser.openTab();
    await tab.navigate(base);
    await tab.until('document.documentElement.dataset.firstFrameMs', 'the first frame');
    check(await tab.evaluate('typeof window.dulcora') === 'undefined', 'the test hooks exist only with ?test=1');
    check(await tab.evaluate('document.documentElement.dataset.firstFrameScreen') === 'game',
          'a start shows the board first, not a glimpse of the empty menu',
          await tab.evaluate('document.documentElement.dataset.firstFrameScreen'));
    const before = await tab.screenshot();
    await new Promise((r) => setTimeout(r, 1500));
    check(!before.equals(await tab.screenshot()), 'the page plays on by itself');
    const musicBefore = await flags();
    if (Array.isArray(soundAt)) {
      await tab.touch('touchStart', soundAt[0], soundAt[1]);
      await new Promise((r) => setTimeout(r, 300));
      await tab.touch('touchEnd', soundAt[0], soundAt[1]);
      await tab.until(`localStorage.getItem("dulcora:dulcora_v2.txt").split("\\n")[2] !== ${JSON.stringify(musicBefore)}`,
                      'the switch in real time', 10).catch(() => {});
      check(await flags() !== musicBefore, 'in real time a finger on the sound button switches it and saves that',
            `${musicBefore} -> ${await flags()}`);
      // And back, so the next start has the switch off to follow.
      await tab.touch('touchStart', soundAt[0], soundAt[1]);
      await new Promise((r) => setTimeout(r, 300));
      await tab.touch('touchEnd', soundAt[0], soundAt[1]);
      await tab.until(`localStorage.getItem("dulcora:dulcora_v2.txt").split("\\n")[2] === ${JSON.stringify(musicBefore)}`,
                      'the switch back in real time', 10).catch(() => {});
    }
    await tab.close();

    // ---- at rest the page sleeps until the game's next timed event, and the game keeps the wall clock's time:
    // a new player's first day, where the tutorial hand blinks (the one thing timed at rest)
    tab = await openGame(browser, `${base}?test=1&seed=1`, { fresh: true });
    await tab.evaluate('dulcora.runClock()');
    await tab.until('!dulcora.clock().frameAsked && dulcora.clock().wakeIn !== null', 'the level to come to rest', 30)
      .catch(() => {});
    {
      const startedAt = Date.now(), started = await tab.evaluate('dulcora.clock()');
      const timers = [];
      for (let i = 0; i < 20; ++i) {
        await new Promise((r) => setTimeout(r, 97));
        const c = await tab.evaluate('dulcora.clock()');
        timers.push(c);
      }
      const elapsed = (Date.now() - startedAt) / 1000, ended = timers[timers.length - 1];
      // Each timer is set for the step whose clock reaches the game's event, less what is owed of it already.
      const frame = 1000 / 60;
      const wrong = timers.filter((c) => c.frameAsked || !c.lastTimer || c.lastTimer.next === null ||
        Math.abs(c.lastTimer.ms - (c.lastTimer.next - c.lastTimer.time) * 1000) > frame + 1);
      check(started.next !== null && wrong.length === 0,
            'at rest the page asks for no animation frame and sets one timer, for the game\'s next timed event',
            JSON.stringify(wrong.length ? wrong : started));
      // The game's clock as it stands between steps: the step its timer brings, less the time till then.
      const clockNow = (c) => c.time + Math.ceil((c.next - c.time) * 60 - 1e-6) / 60 - c.wakeIn / 1000;
      check(ended.time > started.next && Math.abs(clockNow(ended) - clockNow(started) - elapsed) < 0.06,
            'the timer wakes the game for its events and the game\'s clock keeps the wall clock\'s time',
            `${JSON.stringify([started, ended])} over ${elapsed} s`);
    }
    await tab.close();

    // ---- at rest in real time: no animation frame asked, nothing drawn; a finger wakes it
    tab = await browser.openTab();
    await tab.send('Page.addScriptToEvaluateOnNewDocument', { source: `
      window.__asked = 0; window.__drawn = 0;
      const ask = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (f) => { ++window.__asked; return ask(f); };
      for (const gl of [WebGLRenderingContext, WebGL2RenderingContext]) {
        const draw = gl.prototype.drawElements;
        gl.prototype.drawElements = function (...a) { ++window.__drawn; return draw.apply(this, a); };
      }` });
    await tab.navigate(`${base}?level=0,0_0_0_0_120_0_0_0_0_0`);
    await tab.until('document.documentElement.dataset.firstFrameMs', 'the first frame');
    const counts = () => tab.evaluate('[window.__asked, window.__drawn]');
    let rest = null;
    for (let i = 0; i < 30 && !rest; ++i) {  // the level settles within a few seconds
      const a = await counts();
      await new Promise((r) => setTimeout(r, 1000));
      const b = await counts();
      if (a[0] === b[0] && a[1] === b[1]) rest = b;
    }
    check(rest !== null, 'a level at rest asks for no animation frame and draws nothing for a second');
    const middle = await tab.evaluate(`(() => { const r = document.getElementById('game').getBoundingClientRect();
      return [r.left + r.width * 0.5, r.top + r.height * 0.5]; })()`);
    await tab.touch('touchStart', middle[0], middle[1]);
    await tab.touch('touchEnd', middle[0], middle[1]);
    await new Promise((r) => setTimeout(r, 300));
    const woken = await counts();
    check(rest && woken[0] > rest[0], 'a touch wakes it', JSON.stringify({ rest, woken }));
    await tab.close();

    // ---- a desktop's mouse: the game's cursor shows only once the mouse has moved over the page
    tab = await browser.openTab();
    await tab.send('Emulation.setTouchEmulationEnabled', { enabled: false });
    await tab.send('Emulation.setDeviceMetricsOverride', { width: 600, height: 720, deviceScaleFactor: 1, mobile: false });
    await tab.navigate(`${base}?level=${BUSY}`);
    await tab.until('document.documentElement.dataset.firstFrameMs', 'the first frame');
    await new Promise((r) => setTimeout(r, 300));
    const corner = { x: 0, y: 0, width: 90, height: 90 };
    const untouched = await tab.screenshot(corner);
    await tab.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: 300, y: 400 });
    await new Promise((r) => setTimeout(r, 400));
    const moved = await tab.screenshot(corner);
    const shown = await tab.screenshot({ x: 290, y: 390, width: 90, height: 90 });
    await tab.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: 500, y: 600 });
    await new Promise((r) => setTimeout(r, 400));
    check(untouched.equals(moved) && !shown.equals(await tab.screenshot({ x: 290, y: 390, width: 90, height: 90 })),
          'before the mouse first moves no part of the game\'s cursor sits in the corner');
    await tab.close();

    // ---- a damaged save never stops saving; two tabs take turns: one plays, the other says so and
    // takes over once the first has saved; every win of either is kept, and a save with more days
    // won is never replaced by an older one
    const keptStore = await (async () => {
      const t = await browser.openTab();
      await t.navigate(`${base}manifest.webmanifest`);
      const all = await t.evaluate('JSON.stringify(Object.assign({}, localStorage))');
      // A new player, but with 4 MB of something else stored as the save: it is kept aside (its first
      // 64 KiB) when the first win is saved, and saving goes on.
      await t.evaluate('localStorage.clear(), localStorage.setItem("dulcora:dulcora_v2.txt", "x".repeat(4e6))');
      await t.close();
      return JSON.parse(all);
    })();
    const tabA = await openGame(browser, `${base}?test=1&seed=1`);
    await play(tabA, readFileSync(join(root, 'tests/sim/win_day1.sim'), 'utf8'));
    check(await storedWins(tabA) === 1 &&
          await tabA.evaluate('localStorage.getItem("dulcora:dulcora_v2.txt.damaged").length') === 65536,
          'tab A wins day 1 over a damaged save, which is kept aside as far as it fits');
    const tabB = await browser.openTab();
    await tabB.navigate(`${base}?test=1&seed=1`);
    await tabB.until(visible('tabs-elsewhere'), 'the other-tab screen');
    await new Promise((r) => setTimeout(r, 1200));  // a few of its looks for a free lock
    check(await tabB.evaluate('document.getElementById("tabs-text").textContent') === 'The game is open in another tab' &&
          await tabB.evaluate('window.dulcora === undefined'),
          'a second tab says the game is open in another tab and starts nothing');
    // The other-tab screen speaks the page's language: ?lang= first, else the browser's.
    const tabsTexts = [];
    for (const [query, browserLanguage, text, button] of [
      ['&lang=zh_CN', '', '游戏已在另一个标签页中打开', '在这里玩'],
      ['&lang=en', 'zh-CN', 'The game is open in another tab', 'Play here'],
      ['', 'zh-CN', '游戏已在另一个标签页中打开', '在这里玩'],
    ]) {
      const t = await browser.openTab();
      if (browserLanguage) {
        const userAgent = await t.evaluate('navigator.userAgent');
        await t.send('Emulation.setUserAgentOverride', { userAgent, acceptLanguage: browserLanguage });
      }
      await t.navigate(`${base}?test=1&seed=1${query}`);
      await t.until(visible('tabs-elsewhere'), 'the other-tab screen');
      const seen = await t.evaluate('[document.getElementById("tabs-text").textContent, ' +
                                    'document.getElementById("tabs-play").textContent]');
      if (seen[0] !== text || seen[1] !== button) tabsTexts.push(`${query || browserLanguage}: ${seen.join(' / ')}`);
      await t.close();
    }
    check(tabsTexts.length === 0, 'the other-tab screen is in Chinese for ?lang=zh_CN or a Chinese browser, ' +
          'in English for ?lang=en', tabsTexts.join('; '));
    await tabB.evaluate('document.getElementById("tabs-play").click()');
    await tabB.until('window.dulcora', 'the game in tab B');
    check(await tabA.evaluate(visible('tabs-elsewhere')) && await tabA.evaluate('window.dulcora === undefined'),
          'tab A hands over, stops and says where the game went');
    await tabB.evaluate('dulcora.wait(0.2)');
    check((await tabB.evaluate('dulcora.log()')).join('\n').includes('"call":"levelStart","level":2,'),
          'tab B goes on with day 2, as tab A saved it');
    const day2 = winningScript(await tabB.evaluate('localStorage.getItem("dulcora:dulcora_v2.txt")'));
    await play(tabB, day2.replace(/^wait 0\.2\n/, ''));
    check(await storedWins(tabB) === 2, 'tab B wins day 2', String(await storedWins(tabB)));
    await tabA.evaluate('document.getElementById("tabs-play").click()');
    await tabA.until('window.dulcora', 'the game back in tab A');
    await tabA.evaluate('dulcora.wait(0.2)');
    check((await tabA.evaluate('dulcora.log()')).join('\n').includes('"call":"levelStart","level":3,') &&
          await tabB.evaluate(visible('tabs-elsewhere')),
          'tab A takes it back and goes on with day 3: every win of both tabs is kept');
    // Another writer (a browser without locks, say) stored more days meanwhile: tab A's next save does not undo them.
    const ahead = (await tabA.evaluate('localStorage.getItem("dulcora:dulcora_v2.txt")')).split('\n');
    ahead[5] = '9';
    await tabA.evaluate(`localStorage.setItem("dulcora:dulcora_v2.txt", ${JSON.stringify(ahead.join('\n'))})`);
    await tabA.evaluate('dulcora.button("sound")');  // switching the sound saves at once
    check(await storedWins(tabA) === 9 && tabA.warnings.some((w) => w.includes('another tab saved more progress')),
          'a save with more days won is kept over an older one', JSON.stringify(tabA.warnings));
    await tabA.close();
    await tabB.close();
    await (async () => {
      const t = await browser.openTab();
      await t.navigate(`${base}manifest.webmanifest`);
      await t.evaluate(`(() => { localStorage.clear(); const kept = ${JSON.stringify(keptStore)};
        for (const k in kept) localStorage.setItem(k, kept[k]); })()`);
      await t.close();
    })();

    // ---- a new build on the server: the open page goes on with its own; the next start runs the new one
    const newer = join(work, 'newer');
    cpSync(pageFolder, newer, { recursive: true });
    for (const [name, from, to] of [['index.html', '<html lang="en">', '<html lang="en" data-build="newer">'],
                                    ['sw.js', /var VERSION = '[^']*'/, "var VERSION = 'newer'"]]) {
      writeFileSync(join(newer, name), readFileSync(join(newer, name), 'utf8').replace(from, to));
      rmSync(join(newer, `${name}.br`), { force: true });
      rmSync(join(newer, `${name}.gz`), { force: true });
    }
    server.serve(newer);
    tab = await openGame(browser, `${base}?test=1&seed=1`);
    const waiting = await tab.evaluate(`navigator.serviceWorker.getRegistration().then((r) => r.update().then(() =>
      new Promise((done) => { const look = (n) => r.waiting || n > 100 ? done(Boolean(r.waiting)) : setTimeout(() => look(n + 1), 50);
                              look(0); })))`);
    check(waiting && await tab.evaluate('document.documentElement.dataset.build') === undefined,
          'a new build found while the game runs waits; the open page keeps its own files');
    await tab.close();
    let build;
    for (let i = 0; i < 20 && build !== 'newer'; ++i) {
      await new Promise((r) => setTimeout(r, 200));
      tab = await openGame(browser, `${base}?test=1&seed=1`);
      build = await tab.evaluate('document.documentElement.dataset.build');
      if (build !== 'newer') await tab.close();
    }
    if (build === 'newer') await tab.evaluate('dulcora.wait(0.2)');
    check(build === 'newer' && await tab.evaluate('dulcora.screen()') === 'game',
          'the next start runs the new build', String(build));
    await tab.close();

    // ---- no server at all: the offline copy starts the game
    const closed = new Promise((r) => server.close(r));
    server.closeAllConnections?.();  // the browser's kept-alive connections too
    await closed;
    const gone = await fetch(base).then(() => false, () => true);
    check(gone, 'the server is gone');
    tab = await openGame(browser, `${base}?test=1&seed=1`);
    await tab.evaluate('dulcora.wait(0.2)');
    check(await tab.evaluate('dulcora.screen()') === 'game', 'with no network the page still starts the game');
    const kept = await tab.evaluate('dulcora.sound()');
    const savedOn = (await tab.evaluate('localStorage.getItem("dulcora:dulcora_v2.txt")')).split('\n')[2] === 'True';
    check(!savedOn && !kept.music && !kept.effects, 'a new start follows the saved sound switch (off)',
          `${JSON.stringify(kept)}, saved ${savedOn}`);
    await tab.close();
  } finally {
    await browser.close();
    server.close();
    rmSync(work, { recursive: true, force: true });
  }
  if (failures) {
    console.log(`${failures} browser check(s) failed`);
    process.exit(1);
  }
  console.log('all browser checks passed');
}

main().catch((e) => {
  console.error(`browser test: ${e.stack || e}`);
  process.exit(1);
});
