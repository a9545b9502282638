// Figures of the web page in Debian's chromium (headless), beside the
// native program: load to first picture, a redraw of the million-record
// board, and the CPU an idle page uses.
//
//   node page_bench.mjs SITE PLTVIEW WORK
//
// WORK receives the generated board (make_board beside PLTVIEW).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { launchBrowser, serve, loadPage, sleep } from './page_driver.mjs';

const [site, pltview, work] = process.argv.slice(2).map((a) => path.resolve(a));
fs.mkdirSync(work, { recursive: true });
const board = path.join(work, 'BOARD.PLT');
if (!fs.existsSync(board)) {
  const made = spawnSync(path.join(path.dirname(pltview), 'make_board'), [board], { stdio: 'inherit' });
  if (made.status !== 0) throw new Error('make_board failed');
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
// Timings on a shared machine: the least of several is the one least
// disturbed by other work.
const least = (xs) => Math.min(...xs);

// Native: a run that draws the board once against one that also redraws
// it three times (zoom in, out, in: the page's keys below).
function nativeSeconds(tokens) {
  const start = process.hrtime.bigint();
  const run = spawnSync(pltview, ['--headless', '--keys', tokens, 'BOARD.PLT'], { cwd: work });
  if (run.status !== 0) throw new Error('native run failed');
  return Number(process.hrtime.bigint() - start) / 1e9;
}
const once = [], redrawn = [];
const keys = ['PageDown', 'PageUp', 'PageDown'];
for (let i = 0; i < 5; ++i) {
  once.push(nativeSeconds(''));
  redrawn.push(nativeSeconds('PgDn wait:1000 PgUp wait:1000 PgDn'));
}
const nativeRedraw = (least(redrawn) - least(once)) / keys.length;

const server = await serve(site, { '/work/': work });
const browser = await launchBrowser(work);
const base = `http://127.0.0.1:${server.port}/index.html`;

// Waits until the program polls again (no drawing pass runs) and has shown
// no frame for quietMs. Returns the page's log of frame times.
async function settled(page, quietMs = 800) {
  for (;;) {
    const [log, poll, now] = await page.evaluate(() =>
      [window.pltview.presentLog, window.pltview.lastPollMs, performance.now()]);
    const last = log.length ? log[log.length - 1] : null;
    if (last !== null && now - last > quietMs && poll !== null && now - poll < 100) return log;
    await sleep(100);
  }
}

// Load to the first picture, and to the demo drawn whole.
const first = [], whole = [];
for (let i = 0; i < 5; ++i) {
  const page = await loadPage(browser, base);
  const log = await settled(page, 500);
  whole.push(log[log.length - 1]);
  first.push(log[0]);
  await page.close();
}

// The same three redraws in the page: each pass is the longest stretch in
// which the program took no events (while drawing it only pauses, without
// polling); the time from the key to the new picture also holds the quiet
// period of the navigation loop.
async function pageRedraws(plot) {
  const page = await loadPage(browser, `${base}?plot=${plot}`);
  await page.waitForFunction(() => document.body.dataset.script === 'done', { timeout: 60000 });
  await settled(page);
  await page.evaluate(() => {
    const p = window.Module.pltPage, take = p.nextEvent;
    let last = performance.now();
    window.benchGap = 0;
    p.nextEvent = function (...args) {
      const now = performance.now();
      window.benchGap = Math.max(window.benchGap, now - last);
      last = now;
      return take.apply(this, args);
    };
  });
  const passes = [], pictures = [];
  for (const key of keys) {
    await page.evaluate(() => { window.benchGap = 0; });
    const t0 = await page.evaluate(() => performance.now());
    await page.keyboard.press(key);
    await page.waitForFunction((t) => window.pltview.presentLog.some((p) => p > t + 250),
                               { timeout: 60000 }, t0);
    const log = await settled(page);
    pictures.push(log.find((t) => t > t0 + 250) - t0);
    passes.push(await page.evaluate(() => window.benchGap));
  }
  await page.close();
  const mean = (xs) => xs.reduce((a, b) => a + b) / xs.length;
  return { pass: mean(passes) / 1000, picture: mean(pictures) };
}
const demo = await pageRedraws('DEMO.PLT');
const boardRuns = [await pageRedraws('work/BOARD.PLT'), await pageRedraws('work/BOARD.PLT')];
const boardPage = boardRuns.reduce((a, b) => (a.pass <= b.pass ? a : b));
const pageRedraw = boardPage.pass;

// Idle: the renderer's CPU time over ten seconds, two seconds after the
// last input (the program's rest pacing).
const page = await loadPage(browser, base);
await settled(page);
await sleep(2500);
const cdp = await page.createCDPSession();
await cdp.send('Performance.enable');
const metric = async () => {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
};
const m0 = await metric();
// The renderer processes of this browser (not of any other on the machine).
const renderers = () => {
  const parent = new Map();
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      parent.set(pid, fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ')[1]);
    } catch (e) { /* gone */ }
  }
  const root = String(browser.process().pid);
  const under = (pid) => {
    for (let p = pid; p && p !== '1'; p = parent.get(p)) if (p === root) return true;
    return false;
  };
  return [...parent.keys()].filter((pid) => {
    if (!under(pid)) return false;
    try {
      return fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer');
    } catch (e) {
      return false;
    }
  });
};
const ticks = (pids) => pids.reduce((sum, pid) => {
  try {
    const f = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
    return sum + Number(f[11]) + Number(f[12]);
  } catch (e) {
    return sum;
  }
}, 0);
const pids = renderers();
const c0 = ticks(pids);
await sleep(10000);
const c1 = ticks(pids);
const m1 = await metric();
const span = m1.Timestamp - m0.Timestamp;
const busy = (m1.TaskDuration - m0.TaskDuration) / span;
const clockTicks = Number(spawnSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).stdout) || 100;
const rendererCpu = (c1 - c0) / clockTicks / 10;
await page.close();
await browser.close();
server.close();

const wasm = fs.statSync(path.join(site, 'pltview.wasm')).size;
const js = fs.statSync(path.join(site, 'pltview.js')).size;
console.log(`pltview.wasm ${(wasm / 1024).toFixed(0)} KiB, pltview.js ${(js / 1024).toFixed(0)} KiB`);
console.log(`load to first picture: median ${median(first).toFixed(0)} ms; demo drawn whole: ${median(whole).toFixed(0)} ms`);
console.log(`board redraw: page ${pageRedraw.toFixed(2)} s, native ${nativeRedraw.toFixed(2)} s ` +
            `(${(pageRedraw / nativeRedraw).toFixed(2)}x); key to new picture: demo ${demo.picture.toFixed(0)} ms, ` +
            `board ${boardPage.picture.toFixed(0)} ms`);
console.log(`idle page: main thread busy ${(busy * 100).toFixed(2)} %, renderer processes ${(rendererCpu * 100).toFixed(2)} % of a core`);
