// Slow links: the page asks for the issue's catalog file first, then for
// the one program the issue needs with its title image beside it; a
// loading line with the bytes come in shows from the first paint until the
// screen does, and again while keys typed wait for the issue's other
// files; keys typed before the program is there are acted on once it is.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageFixture } from './page_fixture.mjs';
import { canvasPixels, firstDifference, hideJspi, kSampleIssue, settle, shot } from './reader_page.mjs';

const fixture = pageFixture();

const fileName = (url) => decodeURIComponent(new URL(url).pathname.split('/').pop()) || 'index.html';

// A page whose requests for files of the names `held` picks wait until let
// go; every request's file name in the order asked.
async function heldPage(held, before = null) {
  const page = await fixture.browser.newPage();
  const asked = [];
  const waiting = [];
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  if (before) await before(page);
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    const name = fileName(request.url());
    asked.push(name);
    if (held(name)) waiting.push(request);
    else request.continue();
  });
  const letGo = (which = () => true) => {
    for (const request of waiting.filter((request) => which(fileName(request.url())))) {
      waiting.splice(waiting.indexOf(request), 1);
      request.continue();
    }
  };
  const until = async (condition) => {
    for (let tries = 0; !condition(); ++tries) {
      if (tries > 500) throw new Error(`waited in vain; asked ${asked.join(', ')}`);
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
  };
  return { page, asked, waiting, letGo, until, problems };
}

const isCatalog = (name) => name.toLowerCase() === 'vorne.toml';
const isProgram = (name) => /^vorne.*\.(js|wasm)$/.test(name);

describe('the order of the requests', () => {
  // The issue, the program's files it must load and those it must not.
  const kIssues = [
    ['Vorne #1', '', null, ['vorne.js', 'vorne.wasm'], 'vorne1.dat'],
    ['Vorne #1 without JSPI', '', hideJspi, ['vorne-asyncify.js', 'vorne-asyncify.wasm'], 'vorne1.dat'],
    ['an issue with its own catalog file', '?issue=issues/second/', null,
      ['vorne-catalog.js', 'vorne-catalog.wasm'], 'cover.dat'],
    ['the same without JSPI', '?issue=issues/second/', hideJspi,
      ['vorne-catalog-asyncify.js', 'vorne-catalog-asyncify.wasm'], 'cover.dat'],
  ];
  for (const [name, query, before, program, title] of kIssues) {
    test(`${name}: the catalog file first, then its one program with the title image beside it`, async () => {
      const { page, asked, waiting, letGo, until, problems } =
        await heldPage((file) => isCatalog(file) || file.endsWith('.wasm'), before);
      try {
        await page.goto(`${fixture.server.url}${query}`);
        await until(() => waiting.filter((request) => isCatalog(fileName(request.url()))).length === 2);
        assert.deepEqual(asked.filter(isProgram), [], 'no program before the catalog\'s answer');
        letGo(isCatalog);
        await until(() => asked.includes(program[1]) && asked.includes(title));
        letGo();
        await settle(page, 0);
        assert.deepEqual(asked.filter(isProgram).sort(), [...program].sort());
        assert.deepEqual(problems, []);
      } finally {
        await page.close();
      }
    });
  }
});

describe('while the program is on its way', () => {
  test('a loading line shows from the first paint, then the screen; keys typed meanwhile act', async () => {
    const { page, waiting, letGo, until } = await heldPage((file) => file.endsWith('.wasm'));
    try {
      await page.goto(fixture.server.url);
      await until(() => waiting.length === 1);
      await page.waitForFunction(() => document.getElementById('loading').checkVisibility() &&
        performance.getEntriesByType('paint').some((entry) => entry.name === 'first-contentful-paint'));
      assert.match(await page.$eval('#loading', (line) => line.textContent), /^Loading… \d+ (of \d+ )?KiB$/);
      for (const key of ['ArrowRight', 'Enter']) await page.keyboard.press(key);
      assert.equal(await page.evaluate(() => vorne.keys), 0);
      letGo();
      await settle(page, 2);
      assert.equal(await page.$eval('#loading', (line) => line.checkVisibility()), false);
      assert.equal(firstDifference(await canvasPixels(page), shot(kSampleIssue, 'right enter')), null);
    } finally {
      await page.close();
    }
  });

  test('with the title shown, the line tells of keys waiting for the issue\'s other files', async () => {
    const { page, waiting, letGo, until } =
      await heldPage((file) => file.endsWith('.dat') && file !== 'vorne1.dat');
    try {
      await page.goto(fixture.server.url);
      await settle(page, 0);
      await until(() => waiting.length > 0);
      assert.equal(await page.$eval('#loading', (line) => line.checkVisibility()), false);
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => document.getElementById('loading').checkVisibility());
      assert.match(await page.$eval('#loading', (line) => line.textContent),
        /^Loading the issue's files… \d+ (of \d+ )?KiB; the keys typed meanwhile wait for them$/);
      letGo();
      await settle(page, 1);
      assert.equal(await page.$eval('#loading', (line) => line.checkVisibility()), false);
      assert.equal(firstDifference(await canvasPixels(page), shot(kSampleIssue, 'enter')), null);
    } finally {
      await page.close();
    }
  });
});
