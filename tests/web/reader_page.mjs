// The reader's page as the tests and benchmarks drive it: served, opened,
// typed at, and read back as pixels and text. Waits are on the page's
// counters (window.vorne), never on time.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { decodePng } from './png.mjs';

const kRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
// The built page (tools/build_page.sh) and the native programs (tools/setup.sh).
export const kPageDirectory = process.env.VORNE_PAGE_DIR || join(kRoot, 'build-web/page');
export const kIssueTool = process.env.VORNE_ISSUE_TOOL || join(kRoot, 'build/vorne-issue');
export const kReader = process.env.VORNE_READER || join(kRoot, 'build/vorne');
export const kSampleIssue = join(kRoot, 'issue');
// An issue with its own catalog file: four bar entries, menus of six, two and three items.
export const kSecondIssue = join(kRoot, 'tests/data/second_issue');

// vorne-issue shot's key names, as a keyboard sends them to the page.
export const kPageKeys = {
  enter: 'Enter', esc: 'Escape', up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft',
  right: 'ArrowRight', pgup: 'PageUp', pgdn: 'PageDown', space: ' ',
};

// "right*2 enter" as a list of names.
export function keyNames(keys) {
  return keys.split(/\s+/).filter(Boolean).flatMap((token) => {
    const [name, count] = token.split('*');
    return Array(Number(count ?? 1)).fill(name);
  });
}

// The screen the native reader leaves after the keys: pixels and glyphs.
export function shot(issue, keys) {
  const scratch = mkdtempSync(join(tmpdir(), 'vorne-shot-'));
  try {
    const png = join(scratch, 'shot.png');
    const run = (args) => {
      try {
        return execFileSync(kIssueTool, ['shot', issue, '--keys', keys, ...args]);
      } catch (failure) {
        if (failure.status === 1) return failure.stdout;  // the reader stopped on an error
        throw failure;
      }
    };
    run(['-o', png]);
    // The tool's UTF-8 starts with a byte order mark when the screen is all
    // ASCII (so that its text packs back as text); the screen has none.
    const text = run(['--ansi']).toString('utf8').replace(/^\uFEFF/, '')
      // eslint-disable-next-line no-control-regex
      .replace(/\x1b\[[0-9;]*m/g, '');
    return { ...decodePng(readFileSync(png)), rows: text.split('\n').slice(0, 25) };
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

// For openReader's before: the page loads as in a browser without JSPI.
export function hideJspi(page) {
  return page.evaluateOnNewDocument(() => {
    delete WebAssembly.Suspending;
    delete WebAssembly.promising;
  });
}

// before(page), when given, runs before the page loads (to hide something from it, say).
export async function openReader(browser, url, viewport = { width: 1280, height: 800 }, before = null) {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.setViewport(viewport);
  if (before) await before(page);
  await page.goto(url);
  await settle(page, 0);
  return { page, problems };
}

// Until the program has taken this many keys and rests, waiting for another
// with no time limit (or has ended), with what it presented last painted. A
// wait with a limit is not rest: the program polls again after it and may
// draw more (a viewer's first poll on a short article).
export async function settle(page, keys) {
  await page.waitForFunction(
    (count) => window.vorne && vorne.keys >= count && (vorne.resting || vorne.ended) &&
      vorne.presented > 0 && vorne.painted === vorne.presented &&
      vorne.described === vorne.presented,
    { timeout: 10000 }, keys);
}

export async function typeKeys(page, keys) {
  const names = keyNames(keys);
  const before = await page.evaluate(() => vorne.keys);
  for (const name of names) {
    if (!(name in kPageKeys)) throw new Error(`no page key for "${name}"`);
    await page.keyboard.press(kPageKeys[name]);
  }
  await settle(page, before + names.length);
}

// The canvas as it shows, or once it shows the blink phase named.
export async function canvasPixels(page, blinkPhase = null) {
  const url = await page.evaluate(async (phase) => {
    while (phase && vorne.blinkPhase !== phase) await new Promise(requestAnimationFrame);
    return document.getElementById('screen').toDataURL('image/png');
  }, blinkPhase);
  return decodePng(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
}

// The rows as the text layer holds them, for copying: without trailing spaces.
export function copiedRows(rows) {
  return rows.map((row) => row.replace(/ +$/, ''));
}

export async function textRows(page) {
  return page.evaluate(() => [...document.getElementById('screen-text').children].map((row) => row.textContent));
}

// Where two RGBA images of the screen differ: null when they do not.
export function firstDifference(actual, expected) {
  if (actual.width !== expected.width || actual.height !== expected.height) {
    return `size ${actual.width}x${actual.height}, expected ${expected.width}x${expected.height}`;
  }
  let count = 0;
  let first = null;
  for (let at = 0; at < expected.rgba.length; at += 4) {
    for (let c = 0; c < 4; ++c) {
      if (actual.rgba[at + c] !== expected.rgba[at + c]) {
        ++count;
        if (first === null) {
          const pixel = at / 4;
          const x = pixel % expected.width;
          const y = Math.floor(pixel / expected.width);
          first = `pixel ${x},${y} (cell row ${Math.floor(y / 16) + 1}, column ${Math.floor(x / 8) + 1}): ` +
            `${[...actual.rgba.subarray(at, at + 4)]} instead of ${[...expected.rgba.subarray(at, at + 4)]}`;
        }
        break;
      }
    }
  }
  return count === 0 ? null : `${count} pixels differ, the first at ${first}`;
}
