// Measures the page in headless Chromium as a phone: how long from the start
// of loading to the first frame on screen (a fresh browser each time, nothing
// cached), and what a shown frame costs in the page (a step, its draw list and
// the WebGL calls) on a busy level.
//
//   node budgets.mjs PAGE_FOLDER [LOADS]
import { Browser } from './cdp.mjs';
import { serveFolder } from '../tools/serve.mjs';

const [folder, loadsText] = process.argv.slice(2);
const loads = Number(loadsText || 5);
const BUSY = '0,0_0_0_0_120_60_0_0_0_0,0_60_1_0_0_60_120_0_0_0,0_120_2_0_60_0_0_120_0_0,0_180_3_0_0_0_60_60_0_0,' +
  '0_0_0_2_60_60_60_0_0_0,0_60_1_2_0_120_0_60_0_0,0_120_2_2_120_0_60_0_0_0,0_180_3_2_0_60_0_0_120_0,' +
  '0_0_0_4_0_0_120_60_0_0,0_60_1_4_60_0_0_0_60_60,0_120_2_4_0_60_60_0_0_0,0_180_3_4_120_0_0_0_0_60,' +
  '0_0_0_5_0_0_0_60_60_0,0_60_1_5_60_60_0_0_0_0,0_120_2_5_0_0_120_0_0_60,0_180_3_5_0_120_0_60_0_0';

const server = await serveFolder(folder, 0, '127.0.0.1');
const base = `http://127.0.0.1:${server.address().port}/`;
const firstFrames = [];
try {
  for (let i = 0; i < loads; ++i) {
    const browser = await Browser.launch();
    try {
      const tab = await browser.openTab();
      await tab.navigate(base);
      await tab.until('document.documentElement.dataset.firstFrameMs', 'the first frame', 30);
      firstFrames.push(Number(await tab.evaluate('document.documentElement.dataset.firstFrameMs')));
    } finally {
      await browser.close();
    }
  }
  firstFrames.sort((a, b) => a - b);
  console.log(`first frame after the start of loading: median ${firstFrames[loads >> 1]} ms ` +
              `(all: ${firstFrames.join(', ')} ms)`);

  const browser = await Browser.launch();
  try {
    const tab = await browser.openTab();
    await tab.navigate(`${base}?test=1&seed=1&level=${BUSY}`);
    await tab.until('window.dulcora', 'the test hooks');
    const ms = await tab.evaluate(`(() => {
      dulcora.frames(60);
      let best = Infinity;
      for (let r = 0; r < 5; ++r) {
        const t = performance.now();
        for (let i = 0; i < 120; ++i) dulcora.frames(1);
        best = Math.min(best, (performance.now() - t) / 120);
      }
      return best;
    })()`);
    console.log(`a shown frame in the page (step, draw list, WebGL calls): ${ms.toFixed(3)} ms, best of 5 x 120; ` +
                `${await tab.evaluate('dulcora.drawCalls()')} draw calls a frame`);
  } finally {
    await browser.close();
  }
} finally {
  server.close();
}
