// Figures of the reader's web page in headless chromium, as rows of the
// table bench/run.sh prints: the page's weight as a browser loads it (7), its first complete frame
// beside an empty page's, on a first visit and on the next (8), key to painted frame (9), its CPU
// at rest beside an empty page (10), and on a slow link its first paint beside an empty page's,
// its first frame and a key typed at the first paint (14).
// Usage: node bench/web_page.mjs [-v] [--peer DIR] [FIGURE...]
// (the page built by tools/build_page.sh). With --peer, DIR is the dist/
// folder of npm's "emulators" package (js-dos's DOSBox in WebAssembly): its
// weight, first frame and CPU at rest at DOSBox's own prompt, with no DOS
// program at all, stand beside figures 7, 8 and 10.
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { PredefinedNetworkConditions, launchBrowser } from '../tests/web/browser.mjs';
import { startServer } from '../tests/web/page_server.mjs';
import {
  hideJspi, kPageDirectory, kSampleIssue, kSecondIssue, openReader, settle, typeKeys,
} from '../tests/web/reader_page.mjs';

const kWeightGoalBytes = 100 * 1024;
const kFirstFrameGoalMs = 50;
const kFrameMs = 1000 / 60;
const kLoads = 15;
const kKeys = 40;
const kRestSeconds = 5;
const kSlowLink = 'Slow 3G';
const kSlowLoads = 3;
// On the slow link the page's first paint is within this of an empty page's.
const kSlowFirstPaintGoalMs = 500;
const kLoadTailSeconds = 2;
const verbose = process.argv.includes('-v');
const peerAt = process.argv.indexOf('--peer');
const peerDirectory = peerAt > 0 ? process.argv[peerAt + 1] : null;
const asked = process.argv.slice(2).filter((argument) => /^\d+$/.test(argument));
const wanted = (figure) => asked.length === 0 || asked.includes(String(figure));

const detail = (...parts) => { if (verbose) console.error(...parts); };
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, share) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(share * sorted.length) - 1)];
};
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;
const ms = (value) => `${value.toFixed(1)} ms`;

// DOSBox on the page's own thread, started with an empty configuration:
// it shows its built-in prompt.
const kPeerPage = `<!DOCTYPE html>
<meta charset="utf-8">
<link rel="icon" href="data:,">
<script src="emu/emulators.js"></script>
<script>
  emulators.pathPrefix = 'emu/';
  window.peer = { first: null, error: null };
  emulators.dosboxDirect({ dosboxConf: '[autoexec]\\n', jsdosConf: { version: '8' } })
    .then((ci) => ci.events().onFrame(() => { peer.first ??= performance.now(); }))
    .catch((error) => { peer.error = String(error); });
</script>
`;
const peerName = 'js-dos emulators (DOSBox) at its own prompt, no DOS program';

async function peerFirstFrame(page) {
  await page.waitForFunction(() => peer.first !== null || peer.error !== null, { timeout: 60000 });
  const { first, error } = await page.evaluate(() => peer);
  if (error) throw new Error(`the peer failed: ${error}`);
  return first;
}

function row(figure, what, measured, goal, result, met) {
  console.log(`| ${figure} | ${what} | ${measured} | ${goal} | ${result} | ${met ? 'met' : 'NOT MET'} |`);
}

function gzipped(folder) {
  return readdirSync(folder)
    .filter((name) => statSync(join(folder, name)).isFile())
    .map((name) => ({ name, bytes: gzipSync(readFileSync(join(folder, name)), { level: 9 }).length }));
}

// The page's own files a browser loads, by name, until the screen is painted:
// the document and what it fetched from the page's folder (not the issue's).
async function pageFilesLoaded(browser, url, before = null) {
  const context = await browser.createBrowserContext();
  const { page } = await openReader(context, url, undefined, before);
  const names = await page.evaluate(() => [location.href, ...performance.getEntriesByType('resource')
    .map((entry) => entry.name)].map((address) => new URL(address))
    .filter((address) => !address.pathname.startsWith('/issue/') &&
      !address.pathname.startsWith('/second/'))
    .map((address) => address.pathname.split('/').pop() || 'index.html'));
  await context.close();
  return [...new Set(names)];
}

async function pageWeight(browser, server) {
  const files = gzipped(kPageDirectory);
  const sizes = new Map(files.map((file) => [file.name, file.bytes]));
  const total = files.reduce((sum, file) => sum + file.bytes, 0);
  const issue = gzipped(kSampleIssue).reduce((sum, file) => sum + file.bytes, 0);
  detail('gzip -9 sizes:', files.map((file) => `${file.name} ${file.bytes}`).join(', '));
  const routes = [
    ['Vorne #1 with JSPI', server.url],
    ['Vorne #1 without JSPI (ASYNCIFY)', server.url, hideJspi],
    ['an issue with its own catalog file, with JSPI', `${server.url}?issue=second/`],
    ['the same without JSPI', `${server.url}?issue=second/`, hideJspi],
  ];
  const loads = [];
  for (const [name, url, before] of routes) {
    const loaded = await pageFilesLoaded(browser, url, before);
    const bytes = loaded.reduce((sum, file) => sum + (sizes.get(file) ?? 0), 0);
    loads.push({ name, loaded, bytes });
  }
  // The magazine's own page is what the goal is about; an issue with a
  // catalog file loads the larger program that reads one.
  const heaviest = Math.max(loads[0].bytes, loads[1].bytes);
  let peer = '';
  if (peerDirectory) {
    // What the peer's page loads, gzipped as ours.
    const page = await browser.newPage();
    await page.goto(`${server.url}peer/`);
    await peerFirstFrame(page);
    const loaded = await page.evaluate(() => performance.getEntriesByType('resource')
      .map((entry) => new URL(entry.name).pathname.split('/').pop()));
    await page.close();
    const bytes = gzipped(peerDirectory).filter((file) => loaded.includes(file.name))
      .reduce((sum, file) => sum + file.bytes, 0);
    peer = `; ${peerName}: ${kib(bytes)} (${loaded.join(', ')})`;
  }
  row('7', 'Page weight: the page\'s files a browser loads, gzip -9',
      `${loads.map((load) => `${load.name} ${kib(load.bytes)} (${load.loaded.join(', ')})`).join('; ')}; ` +
        `every file of the folder (each browser loads one program of four) ${kib(total)}; ` +
        `the sample issue ${kib(issue)} more${peer}`,
      `≤ ${kib(kWeightGoalBytes)}`, kib(heaviest), heaviest <= kWeightGoalBytes);
}

// A fresh context each time: nothing cached, as on a first visit; then a
// second visit in a new tab of the same context, from the browser's cache.
async function firstFrame(browser, url, painted) {
  const context = await browser.createBrowserContext();
  const times = [];
  for (let visit = 0; visit < 2; ++visit) {
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 800 });
    await page.goto(url);
    times.push(await painted(page));
    await page.close();
  }
  await context.close();
  return times;
}

const readerPainted = async (page) => {
  await settle(page, 0);
  return page.evaluate(() => vorne.firstPaintMs);
};
const emptyPainted = async (page) => {
  await page.waitForFunction(() => window.painted !== undefined);
  return page.evaluate(() => window.painted);
};

async function firstFrames(browser, server) {
  const reader = [];
  const empty = [];
  for (let load = 0; load < kLoads; ++load) {
    reader.push(await firstFrame(browser, server.url, readerPainted));
    empty.push(await firstFrame(browser, `${server.url}empty/`, emptyPainted));
  }
  let peer = '';
  if (peerDirectory) {
    const times = [];
    for (let load = 0; load < kLoads; ++load) {
      times.push((await firstFrame(browser, `${server.url}peer/`, peerFirstFrame))[0]);
    }
    detail('peer first frames (ms):', times.join(', '));
    peer = `; ${peerName} ${ms(median(times))}`;
  }
  const cold = reader.map((times) => times[0]);
  const warm = reader.map((times) => times[1]);
  detail('first frames, cold (ms):', cold.join(', '), '; warm:', warm.join(', '),
    '; empty page:', empty.map((times) => times.join('/')).join(', '));
  row('8', 'First complete frame: navigation start to the title painted, first visit (nothing ' +
      'cached) and the next (from the browser\'s cache)',
      `first visit median ${ms(median(cold))}, max ${ms(Math.max(...cold))}; next visit median ` +
        `${ms(median(warm))}; an empty page painting a canvas in its first frame ` +
        `${ms(median(empty.map((times) => times[0])))} and ${ms(median(empty.map((times) => times[1])))}` +
        `${peer} (medians of ${kLoads} loads)`,
      `≤ ${kFirstFrameGoalMs} ms`, ms(median(cold)), median(cold) <= kFirstFrameGoalMs);
}

// On the slow link, from the start of navigation: the first paint of
// anything, the first frame of the title, and when a key typed at the first
// paint was acted on (the program took it and its screen was painted).
async function slowLoad(browser, url, reader) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  await page.emulateNetworkConditions(PredefinedNetworkConditions[kSlowLink]);
  await page.goto(url, { waitUntil: 'domcontentloaded', timeout: 120000 });
  await page.waitForFunction(() => performance.getEntriesByName('first-contentful-paint').length > 0,
    { timeout: 120000, polling: 10 });
  const firstPaint = await page.evaluate(() =>
    performance.getEntriesByName('first-contentful-paint')[0].startTime);
  let times = { firstPaint };
  if (reader) {
    await page.keyboard.press('ArrowRight');
    await page.waitForFunction(() => window.vorne?.keys >= 1 && vorne.painted === vorne.presented &&
      vorne.keyToPaintMs !== null, { timeout: 120000, polling: 10 });
    const acted = await page.evaluate(() => performance.now());
    times = { ...times, firstFrame: await page.evaluate(() => vorne.firstPaintMs), acted };
  }
  await context.close();
  return times;
}

async function slowLink(browser, server) {
  const loads = async (url, reader) => {
    const times = [];
    for (let load = 0; load < kSlowLoads; ++load) times.push(await slowLoad(browser, url, reader));
    detail(`${kSlowLink} ${url}:`, JSON.stringify(times));
    const of = (name) => median(times.map((time) => time[name]));
    return { firstPaint: of('firstPaint'), firstFrame: reader && of('firstFrame'), acted: reader && of('acted') };
  };
  const s = (value) => `${(value / 1000).toFixed(2)} s`;
  const empty = await loads(`${server.url}empty/`, false);
  const vorne1 = await loads(server.url, true);
  const second = await loads(`${server.url}?issue=second/`, true);
  const told = (name, times) => `${name}: first paint ${s(times.firstPaint)}, the title ` +
    `${s(times.firstFrame)}, a key typed at the first paint acted on at ${s(times.acted)}`;
  const worst = Math.max(vorne1.firstPaint, second.firstPaint) - empty.firstPaint;
  row('14', `Slow link: chromium's "${kSlowLink}" (${PredefinedNetworkConditions[kSlowLink].latency} ms ` +
      'latency, 50 KB/s), the files gzipped, nothing cached, from navigation start',
      `${told('Vorne #1', vorne1)}; ${told('an issue with its own catalog file', second)}; ` +
        `an empty page's first paint ${s(empty.firstPaint)} (medians of ${kSlowLoads} loads)`,
      `first paint ≤ the empty page's + ${s(kSlowFirstPaintGoalMs)}`, `+${s(worst)}`,
      worst <= kSlowFirstPaintGoalMs);
}

async function keyToPaint(browser, server) {
  const { page } = await openReader(browser, server.url);
  await typeKeys(page, 'right enter enter');
  const times = [];
  for (let key = 0; key < kKeys; ++key) {
    await typeKeys(page, key % 4 < 2 ? 'down' : 'up');
    times.push(await page.evaluate(() => vorne.keyToPaintMs));
  }
  await page.close();
  detail('key to painted (ms):', times.join(', '));
  const p99 = percentile(times, 0.99);
  row('9', 'Key to painted: Down and Up in the viewer, keydown handler to the frame painted',
      `p50 ${ms(median(times))}, p99 ${ms(p99)} (${kKeys} keys)`,
      `≤ one frame (${ms(kFrameMs)})`, ms(p99), p99 <= kFrameMs);
}

// Main-thread busy time of a page left alone, as a share of the wall time,
// once the last tasks of its load are done.
async function restingCpu(page) {
  await new Promise((resolve) => setTimeout(resolve, kLoadTailSeconds * 1000));
  const client = await page.createCDPSession();
  await client.send('Performance.enable');
  const busy = async () => (await client.send('Performance.getMetrics')).metrics
    .find((metric) => metric.name === 'TaskDuration').value;
  const waits = () => page.evaluate(() => window.vorne?.waits ?? 0);
  const [busyBefore, waitsBefore] = [await busy(), await waits()];
  await new Promise((resolve) => setTimeout(resolve, kRestSeconds * 1000));
  const [busyAfter, waitsAfter] = [await busy(), await waits()];
  return { share: (busyAfter - busyBefore) / kRestSeconds, wakeups: (waitsAfter - waitsBefore) / kRestSeconds };
}

async function atRest(browser, server) {
  const empty = await browser.newPage();
  await empty.goto(`${server.url}empty/`);
  const idle = await restingCpu(empty);
  await empty.close();
  const page = await browser.newPage();
  await page.goto(server.url);
  await settle(page, 0);
  const reader = await restingCpu(page);
  // After Quit nothing of the program is left to wake: what the page itself costs.
  await typeKeys(page, 'right*5 enter');
  if (!(await page.evaluate(() => vorne.ended))) throw new Error('the program did not end at Quit');
  const ended = await restingCpu(page);
  await page.close();
  const percent = (share) => `${(share * 100).toFixed(3)}%`;
  let peer = '';
  if (peerDirectory) {
    const emulator = await browser.newPage();
    await emulator.goto(`${server.url}peer/`);
    await peerFirstFrame(emulator);
    peer = `; ${peerName} ${percent((await restingCpu(emulator)).share)}`;
    await emulator.close();
  }
  row('10', `At rest: main-thread CPU over ${kRestSeconds} s at the title, beside an empty page`,
      `page ${percent(reader.share)} (the program woke ${reader.wakeups.toFixed(0)} times a second); ` +
        `the page after Quit ${percent(ended.share)}; empty page ${percent(idle.share)}${peer}`,
      '≈ the empty page (≤ +0.1%)', `+${percent(reader.share - idle.share)}`,
      reader.share - idle.share <= 0.001);
}

const emptyPage = mkdtempSync(join(tmpdir(), 'vorne-empty-page-'));
writeFileSync(join(emptyPage, 'index.html'), `<!DOCTYPE html>
<title>empty</title>
<link rel="icon" href="data:,">
<canvas width="640" height="400"></canvas>
<script>
  requestAnimationFrame(() => {
    document.querySelector('canvas').getContext('2d').fillRect(0, 0, 640, 400);
    window.painted = performance.now();
  });
</script>
`);
const mounts = { '/': kPageDirectory, '/empty/': emptyPage, '/second/': kSecondIssue };
if (peerDirectory) {
  mounts['/peer/emu/'] = peerDirectory;
  mounts['/peer/'] = join(emptyPage, 'peer');
  mkdirSync(join(emptyPage, 'peer'));
  writeFileSync(join(emptyPage, 'peer', 'index.html'), kPeerPage);
}
const server = await startServer(mounts);
// As a site's server serves it: gzipped, and for the browser to keep.
const site = await startServer(mounts, { likeASite: true });
const chromium = await launchBrowser();
try {
  if (wanted(7)) await pageWeight(chromium.browser, server);
  if (wanted(8)) await firstFrames(chromium.browser, site);
  if (wanted(9)) await keyToPaint(chromium.browser, server);
  if (wanted(10)) await atRest(chromium.browser, server);
  if (wanted(14)) await slowLink(chromium.browser, site);
} finally {
  await chromium.close();
  await server.close();
  await site.close();
  rmSync(emptyPage, { recursive: true, force: true });
}
