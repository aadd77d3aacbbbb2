// The page says how to use it and what it is: the issue's name as its title,
// its heading and the screen's label; a line of the keys under the screen on
// a desktop; a full screen control; an icon drawn with the console font;
// a description; a line for a browser without JavaScript; and where the
// reader cannot start, what is wrong and what to do.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { kImageHeader, pageFixture, withPage } from './page_fixture.mjs';
import { decodePng } from './png.mjs';
import { hideJspi, kIssueTool, kPageDirectory, kReader, openReader, settle } from './reader_page.mjs';

const fixture = pageFixture();
const kDesktop = { width: 1280, height: 720 };
const kPhone = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };

describe('the issue\'s name', () => {
  const kNames = [
    ['Vorne #1, built in', '', 'Vorne #1'],
    ['an issue\'s own, from its catalog file', '?issue=issues/second/', 'Harbour Lights'],
    ['the folder, for a catalog file without one', '?issue=issues/unnamed/', 'issues/unnamed/'],
  ];
  for (const [name, query, expected] of kNames) {
    test(`is the title, the heading and the screen's label: ${name}`, () =>
      withPage(() => openReader(fixture.browser, `${fixture.server.url}${query}`), async (page) => {
        const named = await page.evaluate(() => {
          const heading = document.querySelector('h1');
          const { width, height } = heading.getBoundingClientRect();
          return {
            title: document.title, heading: heading.textContent, seen: width > 1 || height > 1,
            label: document.getElementById('screen-box').getAttribute('aria-label'),
          };
        });
        assert.deepEqual(named, { title: expected, heading: expected, seen: false, label: expected });
      }));
  }
});

describe('a desktop', () => {
  test('shows the keys in a line under the screen, which describes the screen', () =>
    withPage(() => openReader(fixture.browser, fixture.server.url, kDesktop), async (page) => {
      const hints = await page.evaluate(() => {
        const line = document.getElementById('hint-text');
        const screen = document.getElementById('screen-box');
        return {
          text: line.textContent, shown: line.checkVisibility(),
          below: line.getBoundingClientRect().top >= screen.getBoundingClientRect().bottom,
          describes: screen.getAttribute('aria-describedby') === line.id,
          keysShown: document.getElementById('keys').checkVisibility(),
        };
      });
      assert.match(hints.text, /^← → choose, Enter open, Esc back, ↑ ↓ PgUp PgDn/);
      assert.deepEqual({ ...hints, text: undefined },
        { text: undefined, shown: true, below: true, describes: true, keysShown: false });
    }));

  test('a touch screen shows its keys instead, once touched where the pointer is not coarse', () =>
    withPage(() => openReader(fixture.browser, fixture.server.url, kPhone), async (page) => {
      await page.touchscreen.tap(100, 100);
      assert.deepEqual(await page.evaluate(() => [
        document.getElementById('hint-text').checkVisibility(),
        document.getElementById('keys').checkVisibility(),
      ]), [false, true]);
    }));

  test('has a full screen control, which gives the keys back to the screen', () =>
    withPage(() => openReader(fixture.browser, fixture.server.url, kDesktop), async (page) => {
      assert.equal(await page.$eval('#full-screen', (button) => button.checkVisibility()), true);
      for (const [full, label] of [[true, 'Leave full screen'], [false, 'Full screen']]) {
        await page.click('#full-screen');
        await page.waitForFunction((wanted, text) => (document.fullscreenElement !== null) === wanted &&
          document.getElementById('full-screen').textContent === text &&
          document.activeElement.id === 'screen-box', { timeout: 5000 }, full, label);
      }
    }));
});

// The glyph of a character in a colour on black, as `vorne-issue render` draws it.
function consoleGlyph(character, attribute) {
  const image = Buffer.alloc(kImageHeader + 4000);
  Buffer.from([0xfd, 0x00, 0xb8, 0x00, 0x00, 0xa0, 0x0f]).copy(image);
  image[kImageHeader] = character.charCodeAt(0);
  image[kImageHeader + 1] = attribute;
  const file = join(fixture.scratch, 'glyph.dat');
  const png = join(fixture.scratch, 'glyph.png');
  writeFileSync(file, image);
  execFileSync(kIssueTool, ['render', file, '--png', '-o', png]);
  const screen = decodePng(readFileSync(png));
  return (x, y) => [...screen.rgba.subarray((y * screen.width + x) * 4, (y * screen.width + x) * 4 + 4)];
}

describe('what the page says of itself', () => {
  test('its icon is the console font\'s V in light green, in a black square', () =>
    withPage(() => openReader(fixture.browser, fixture.server.url), async (page) => {
      const icon = await page.evaluate(async () => {
        const image = new Image();
        image.src = document.querySelector('link[rel="icon"]').href;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = canvas.height = 16;
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0, 16, 16);
        return { type: image.src.slice(0, 19), rgba: [...context.getImageData(0, 0, 16, 16).data] };
      });
      assert.equal(icon.type, 'data:image/svg+xml,');
      const glyph = consoleGlyph('V', 0x0a);
      for (let y = 0; y < 16; ++y) {
        for (let x = 0; x < 16; ++x) {
          const expected = x >= 4 && x < 12 ? glyph(x - 4, y) : [0, 0, 0, 255];
          assert.deepEqual(icon.rgba.slice((y * 16 + x) * 4, (y * 16 + x) * 4 + 4), expected,
            `pixel ${x},${y}`);
        }
      }
    }));

  test('it has a description', () =>
    withPage(() => openReader(fixture.browser, fixture.server.url), async (page) => {
      const description = await page.$eval('meta[name="description"]', (meta) => meta.content);
      assert.match(description, /^Vorne #1, an electronic magazine of the PC's 80×25 colour text screen/);
    }));

  test('without JavaScript it says so, and shows no screen', async (t) => {
    const page = await fixture.browser.newPage();
    try {
      try {
        await page.setJavaScriptEnabled(false);
      } catch (error) {
        t.skip(`this browser's driver cannot switch JavaScript off (${error.message.split('\n')[0]})`);
        return;
      }
      await page.goto(fixture.server.url);
      assert.deepEqual(await page.evaluate(() => [
        document.getElementById('no-script')?.textContent,
        document.getElementById('screen-box').checkVisibility(),
      ]), ['The reader is a program the page runs: allow JavaScript for this page to read the issue.', false]);
    } finally {
      await page.close();
    }
  });
});

// Where the reader cannot start: what the page says, with no screen and no start again.
async function cannotStart(url, before = null) {
  const page = await fixture.browser.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  try {
    if (before) await before(page);
    await page.goto(url);
    await page.waitForFunction(() => window.vorne?.refused, { timeout: 10000 });
    const said = await page.evaluate(() => ({
      text: document.getElementById('ended-text').textContent, refused: vorne.refused,
      screen: document.getElementById('screen-box').checkVisibility(),
      restart: document.getElementById('restart').checkVisibility(), presented: vorne.presented,
    }));
    assert.deepEqual(problems, []);
    assert.equal(said.text, said.refused);
    assert.deepEqual([said.screen, said.restart, said.presented], [false, false, 0]);
    return said.text;
  } finally {
    await page.close();
  }
}

describe('where the reader cannot start, the page says what is wrong and what to do', () => {
  test('a page opened from a file', async () => {
    const said = await cannotStart(`file://${kPageDirectory}/index.html`);
    assert.match(said, /^This page is opened from a file, and a browser lets such a page read no other file/);
    assert.ok(said.includes(`python3 -m http.server -d "${kPageDirectory}/" 8000`), said);
    assert.ok(said.endsWith('and open http://localhost:8000/ instead.'), said);
  });

  test('a browser without WebAssembly', async () => {
    const said = await cannotStart(fixture.server.url, (page) => page.evaluateOnNewDocument(() => {
      delete window.WebAssembly;
    }));
    assert.match(said, /^The reader is a WebAssembly program, and this browser runs none/);
    assert.match(said, /Allow WebAssembly for this site, or open the page in another browser\.$/);
  });

  for (const [name, before] of [['', null], [' (without JSPI)', hideJspi]]) {
    test(`a folder with no issue in it, named as the reader names it${name}`, async () => {
      // The reader in the terminal on a directory that is not there.
      const reader = spawnSync(kReader, ['issues/nowhere/'], { cwd: fixture.scratch, input: '' });
      const terminal = reader.stderr.toString('utf8');
      assert.match(terminal, /^vorne: issues\/nowhere\/: /);
      const said = await cannotStart(`${fixture.server.url}?issue=issues/nowhere/`, before);
      assert.equal(said, 'vorne: issues/nowhere/: no issue there: the server has neither ' +
        'vorne.toml nor vorne1.dat in it. Put the issue\'s files in the folder issues/nowhere/ ' +
        'beside the page, or name the folder that holds them, as in ?issue=myissue/.');
    });
  }

  test('a folder that holds an issue still opens', () =>
    withPage(() => openReader(fixture.browser, `${fixture.server.url}?issue=issues/second/`),
      async (page) => {
        await settle(page, 0);
        assert.equal(await page.evaluate(() => vorne.refused), null);
      }));
});
