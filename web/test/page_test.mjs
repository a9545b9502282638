// The web page in a real browser (Debian's chromium, headless), against the
// native program run headless: the same scripts must give the same screen,
// pixel for pixel, on both screens; live keys and clicks on the page must do
// what the same tokens do; a dropped plot opens; the listing and the
// screenshot the page offers are the native program's.
//
//   node page_test.mjs SITE PLTVIEW SAMPLES WORK
//
// SITE is the built page (make web), PLTVIEW the native program, SAMPLES
// the folder of the sample plots. Exit 77: skipped (no chromium).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const [site, pltview, samples, work] = process.argv.slice(2).map((a) => path.resolve(a));
if (!work) {
  console.error('usage: node page_test.mjs SITE PLTVIEW SAMPLES WORK');
  process.exit(2);
}
if (!fs.existsSync('/usr/bin/chromium')) {
  console.log('SKIP: /usr/bin/chromium is not installed');
  process.exit(77);
}
if (!fs.existsSync(path.join(site, 'pltview.wasm'))) {
  console.log(`FAIL: no page in ${site}: build it with make web`);
  process.exit(1);
}
const here = path.dirname(fileURLToPath(import.meta.url));
if (!fs.existsSync(path.join(here, 'node_modules', 'puppeteer-core'))) {
  console.log('FAIL: puppeteer-core is not installed: make web-test-deps');
  process.exit(1);
}
const { launchBrowser, serve, decodePng, loadPage, sleep } = await import('./page_driver.mjs');
fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });

// The native program, headless, in the folder of its plot (so the name it
// shows is the page's). Its shot: tokens are written into WORK; returns
// them decoded, in order.
// --keys tokens are split at spaces, so the shots go to a folder whose path
// has none (the checkout's may).
const shotDir = fs.mkdtempSync(path.join(os.tmpdir(), 'pltview-page-'));
function native(plotDir, plot, { ega = false, tokens = '', listing = null } = {}) {
  const shots = [];
  const script = tokens.replace(/shot:(\S+)/g, (m, name) => {
    shots.push(path.join(shotDir, 'native-' + name));
    return 'shot:' + shots[shots.length - 1];
  });
  const args = ['--headless'];
  if (ega) args.push('--ega');
  args.push('--keys', script, '--', plot);
  if (listing) args.push(listing);
  const run = spawnSync(pltview, args, { cwd: plotDir, encoding: 'utf8' });
  if (run.status !== 0) {
    throw new Error(`native ${args.join(' ')}: exit ${run.status} ${run.error || ''}\n${run.stderr}`);
  }
  return shots.map((file) => decodePng(fs.readFileSync(file)));
}

// Compares an RGBA picture of the page with an RGB one of the native run.
function sameScreen(page, want) {
  if (page.width !== want.width || page.height !== want.height) {
    return `size ${page.width}x${page.height}, native ${want.width}x${want.height}`;
  }
  let differ = 0, first = null;
  for (let i = 0; i < want.width * want.height; ++i) {
    for (let c = 0; c < 3; ++c) {
      if (page.data[i * 4 + c] !== want.rgb[i * 3 + c]) {
        ++differ;
        if (!first) first = `(${i % want.width},${Math.floor(i / want.width)})`;
        break;
      }
    }
  }
  return differ ? `${differ} pixels differ, the first at ${first}` : null;
}

// The pixels of the page's canvas that differ from the screen as drawn lie
// within one 16 x 16 box: the mouse cursor, laid over at presentation.
function cursorOnly(canvasPixels, frame) {
  let minX = Infinity, minY = Infinity, maxX = -1, maxY = -1;
  for (let i = 0; i < frame.width * frame.height; ++i) {
    for (let c = 0; c < 3; ++c) {
      if (canvasPixels.data[i * 4 + c] !== frame.data[i * 4 + c]) {
        const x = i % frame.width, y = Math.floor(i / frame.width);
        minX = Math.min(minX, x); maxX = Math.max(maxX, x);
        minY = Math.min(minY, y); maxY = Math.max(maxY, y);
        break;
      }
    }
  }
  if (maxX < 0) return null;
  return maxX - minX < 16 && maxY - minY < 16 ? null
    : `canvas differs from the screen in (${minX},${minY})-(${maxX},${maxY})`;
}

const results = [];
async function check(name, body) {
  const start = Date.now();
  try {
    await body();
    results.push({ name, ok: true });
    console.log(`ok   ${name} (${Date.now() - start} ms)`);
  } catch (e) {
    results.push({ name, ok: false });
    console.log(`FAIL ${name}: ${e.message}`);
  }
}
function expect(condition, message) {
  if (!condition) throw new Error(message);
}

const server = await serve(site, { '/samples/': samples, '/work/': work });
const browser = await launchBrowser(work);
const base = `http://127.0.0.1:${server.port}/index.html`;

// A fresh page on the query, once its script (if any) is used up.
async function withPage(query, body) {
  const page = await loadPage(browser, `${base}?${query}`);
  try {
    await page.waitForFunction(() => document.body.dataset.script === 'done', { timeout: 30000 });
    await body(page);
  } finally {
    await page.close();
  }
}
// The screen as the program drew it, at its next polling point.
function captured(page) {
  return page.evaluate(async () => {
    const f = await window.pltview.capture();
    return { width: f.width, height: f.height, data: Array.from(f.data) };
  });
}
async function expectScreen(page, want) {
  const differ = sameScreen(await captured(page), want);
  expect(!differ, differ);
}
function canvasCorner(page) {
  return page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { x: r.left, y: r.top };
  });
}
// Waits until the page has shown no new frame for a while.
async function settled(page) {
  let last = -1;
  for (let i = 0; i < 100; ++i) {
    const n = await page.evaluate(() => window.pltview.presents);
    if (n === last) return;
    last = n;
    await sleep(500);
  }
  throw new Error('the picture never settled');
}

// The same scripts, by tokens, in the page and in the native program.
const scripts = [
  { name: 'start', tokens: 'wait:1000', shots: ['start'] },
  { name: 'PgDn', tokens: 'PgDn wait:1500', shots: ['pgdn'] },
  { name: 'keyboard band', tokens: 'Enter Right Right Right Right Down Down Down wait:500',
    shots: ['band'] },
  { name: 'mouse band', tokens: 'click:200,150 move:330,260 wait:500', shots: ['mband'] },
  { name: 'help', tokens: 'F1', shots: ['about', 'wait:2500', 'keys'] },
  { name: 'information window', tokens: 'Space wait:500', shots: ['info'] },
];
for (const ega of [false, true]) {
  for (const s of scripts) {
    await check(`${s.name} on the ${ega ? 350 : 480}-line screen`, async () => {
      const names = s.shots.filter((t) => !t.startsWith('wait:'));
      const shotTokens = s.shots.map((t) => (t.startsWith('wait:') ? t : `shot:${t}.png`));
      const tokens = `${s.tokens} ${shotTokens.join(' ')}`;
      const want = native(site, 'DEMO.PLT', { ega, tokens });
      await withPage(`scale=1${ega ? '&ega=1' : ''}&keys=${encodeURIComponent(tokens)}`, async (page) => {
        for (let i = 0; i < names.length; ++i) {
          const shot = await page.evaluate((n) => {
            const s = window.pltview.shots[n];
            return s && { width: s.width, height: s.height, data: Array.from(s.data) };
          }, `${names[i]}.png`);
          expect(shot, `no shot ${names[i]}.png`);
          const differ = sameScreen(shot, want[i]);
          expect(!differ, `${names[i]}: ${differ}`);
        }
        // What the canvas shows is that screen with the mouse cursor on it.
        const frame = await captured(page);
        const { canvasPixels, size } = await page.evaluate(() => {
          const c = document.getElementById('screen');
          const pixels = c.getContext('2d').getImageData(0, 0, c.width, c.height);
          return { canvasPixels: { data: Array.from(pixels.data) },
                   size: [c.width, c.height, c.style.width, c.style.height] };
        });
        expect(size.join() === `640,${ega ? 350 : 480},640px,480px`, `canvas ${size.join()}`);
        const off = cursorOnly(canvasPixels, frame);
        expect(!off, off);
      });
    });
  }
}

// Live keys and clicks on the page against the same tokens.
const live = [
  { name: 'Shift+Right twice', tokens: 'Shift+Right Shift+Right',
    act: async (p) => {
      // Held while the program reads the keys, as a hand holds it.
      await p.keyboard.down('Shift');
      await p.keyboard.press('ArrowRight');
      await p.keyboard.press('ArrowRight');
      await sleep(300);
      await p.keyboard.up('Shift');
    } },
  { name: 'plus, plus, Right, Down', tokens: '+ + Right Down',
    act: async (p) => {
      await p.keyboard.type('++');
      await p.keyboard.press('ArrowRight');
      await p.keyboard.press('ArrowDown');
    } },
  { name: 'Ctrl+U', tokens: 'Ctrl+U',
    act: async (p) => {
      await p.keyboard.down('Control');
      await p.keyboard.press('KeyU');
      await sleep(300);
      await p.keyboard.up('Control');
    } },
  // The mouse goes there first, as a hand moves it, then clicks.
  { name: 'a click on the zoom-in button', tokens: 'move:579,22 click:579,22',
    act: async (p, at) => {
      await p.mouse.move(at.x + 579.5, at.y + 22.5);
      await sleep(300);
      await p.mouse.down();
      await sleep(100);
      await p.mouse.up();
    } },
  // The keys move the pointer and the mouse with it; the page cannot move
  // the host's pointer, so the mouse goes on from there by how far the hand
  // moves it.
  { name: 'Right keys, then the mouse moved on', tokens: 'move:100,100 wait:300 Right Right Right wait:500 move:140,105',
    act: async (p, at) => {
      await p.mouse.move(at.x + 100.5, at.y + 100.5);
      await sleep(300);
      for (let i = 0; i < 3; ++i) await p.keyboard.press('ArrowRight');
      await sleep(500);
      await p.mouse.move(at.x + 110.5, at.y + 105.5);
    } },
  // One notch turned away from the user, the mouse over the drawing.
  { name: 'a wheel notch', tokens: 'move:300,200 wheel:300,200,1',
    act: async (p, at) => {
      await p.mouse.move(at.x + 300.5, at.y + 200.5);
      await sleep(300);
      await p.mouse.wheel({ deltaY: -100 });
    } },
];
for (const l of live) {
  await check(`live ${l.name}`, async () => {
    const [want] = native(site, 'DEMO.PLT', { tokens: `${l.tokens} wait:1500 shot:live.png` });
    await withPage('scale=1', async (page) => {
      await sleep(300);
      await l.act(page, await canvasCorner(page));
      await sleep(1500);
      await expectScreen(page, want);
    });
  });
}

// A right click ends the program: the page says so and starts it again on Enter.
await check('a right click ends the run; Enter starts it again', () => withPage('scale=1', async (page) => {
  const at = await canvasCorner(page);
  await page.mouse.click(at.x + 300, at.y + 200, { button: 'right' });
  await page.waitForFunction(() => document.body.dataset.state === 'ended', { timeout: 10000 });
  expect(await page.evaluate(() => document.body.dataset.exit) === '0', 'exit code');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.body.dataset.state === 'running', { timeout: 10000 });
}));

await check('a plot dropped on the page replaces the first', async () => {
  const plot = path.join(samples, 'GLYPHS.PLT');
  const [want] = native(samples, 'GLYPHS.PLT', { tokens: 'wait:1000 shot:glyphs.png' });
  await withPage('scale=1', async (page) => {
    await page.evaluate(async (bytes, lastModified) => {
      const file = new File([new Uint8Array(bytes)], 'GLYPHS.PLT', { lastModified });
      const data = new DataTransfer();
      data.items.add(file);
      document.dispatchEvent(new DragEvent('dragover', { dataTransfer: data, bubbles: true, cancelable: true }));
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    }, Array.from(fs.readFileSync(plot)), fs.statSync(plot).mtimeMs);
    await page.waitForFunction(() => document.title.includes('GLYPHS.PLT'), { timeout: 10000 });
    await settled(page);
    await expectScreen(page, want);
  });
});

// A plot whose every record fills the whole drawing area: one pass takes
// many seconds.
function floodPlot(records) {
  const words = [0x804e, 4, 0, 0, 1000, 1000, 2, 25];
  for (let i = 0; i < records; ++i) words.push(0x80a6, 0, 0, 0, 1000, 1000);
  const bytes = Buffer.alloc(words.length * 2);
  words.forEach((w, i) => bytes.writeUInt16LE(w, 2 * i));
  return bytes;
}
fs.writeFileSync(path.join(work, 'FLOOD.PLT'), floodPlot(1000000));
// Opens a plot served by the test as if it had been dropped on the page.
function openServed(page, url) {
  return page.evaluate(async (u) => {
    const response = await fetch(u);
    window.pltview.open(u.split('/').pop(), new Uint8Array(await response.arrayBuffer()), Date.now());
  }, url);
}

await check('a long drawing pass keeps the page answering and a dropped plot ends it', () => withPage('scale=1', async (page) => {
  await openServed(page, '/work/FLOOD.PLT');
  await page.waitForFunction(() => document.title.includes('FLOOD.PLT'), { timeout: 10000, polling: 50 });
  // The pass has begun once the program has stopped polling for a while.
  await page.waitForFunction(() => performance.now() - window.pltview.lastPollMs > 300,
                             { timeout: 20000, polling: 50 });
  const passStart = await page.evaluate(() => window.pltview.lastPollMs);
  let slowest = 0;
  for (let i = 0; i < 10; ++i) {
    const t0 = Date.now();
    await page.evaluate(() => 0);
    slowest = Math.max(slowest, Date.now() - t0);
    await sleep(100);
  }
  expect(slowest < 250, `the page took ${slowest} ms to answer while drawing`);
  expect(await page.evaluate((t) => window.pltview.lastPollMs === t, passStart),
         'the pass was over before the page had been asked enough');
  const t0 = Date.now();
  await openServed(page, '/DEMO.PLT');
  await page.waitForFunction(() => document.title.includes('DEMO.PLT'), { timeout: 10000, polling: 50 });
  expect(Date.now() - t0 < 2000, `the new plot waited ${Date.now() - t0} ms`);
}));

// A download link's bytes, fetched inside the page.
async function linkBytes(page, name) {
  await page.waitForFunction((n) => [...document.querySelectorAll('#downloads a')].some((a) => a.download === n),
                             { timeout: 20000 }, name);
  return Buffer.from(await page.evaluate(async (n) => {
    const a = [...document.querySelectorAll('#downloads a')].find((x) => x.download === n);
    return Array.from(new Uint8Array(await (await fetch(a.href)).arrayBuffer()));
  }, name));
}

await check('the listing and the screenshot the page offers are the native ones', async () => {
  native(site, 'DEMO.PLT', { tokens: '', listing: path.join(work, 'DEMO.LST') });
  const [want] = native(site, 'DEMO.PLT', { tokens: 'wait:1000 shot:demo.png' });
  await withPage('scale=1', async (page) => {
    await page.click('#shot');
    const png = decodePng(await linkBytes(page, 'DEMO.png'));
    const rgba = { width: png.width, height: png.height, data: new Uint8Array(png.width * png.height * 4) };
    for (let i = 0; i < png.width * png.height; ++i) rgba.data.set(png.rgb.subarray(i * 3, i * 3 + 3), i * 4);
    const differ = sameScreen(rgba, want);
    expect(!differ, `screenshot: ${differ}`);
    await page.click('#listing');
    const listing = await linkBytes(page, 'DEMO.LST');
    expect(listing.equals(fs.readFileSync(path.join(work, 'DEMO.LST'))), 'the listing differs from the native one');
  });
});

await check('the 350-line control starts the plot again on that screen', async () => {
  const [want] = native(site, 'DEMO.PLT', { ega: true, tokens: 'wait:1000 shot:ega.png' });
  await withPage('scale=1', async (page) => {
    await page.click('#ega');
    await page.waitForFunction(() => document.getElementById('screen').height === 350, { timeout: 10000 });
    await settled(page);
    await expectScreen(page, want);
  });
});

await browser.close();
server.close();
fs.rmSync(shotDir, { recursive: true, force: true });
const failed = results.filter((r) => !r.ok).length;
console.log(`${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
