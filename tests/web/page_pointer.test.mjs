// The mouse and touch point at things: a click on a bar entry opens it, on a
// menu item opens that item, outside an open menu goes back; in the viewer a
// click on the upper or lower half pages, on "[ESC] To Exit" goes back. Each
// gives the screen of its keys, as `vorne-issue shot` draws them, and the
// address keeps those keys. A tap acts as a click; over what a click acts on
// the pointer is a hand, elsewhere an arrow.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageFixture, withPage } from './page_fixture.mjs';
import {
  canvasPixels, firstDifference, kSampleIssue, kSecondIssue, openReader, settle, shot, typeKeys,
} from './reader_page.mjs';

const fixture = pageFixture();
const kPhone = { width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };

// The middle of a cell of the screen (row, column from 1), in the page's pixels.
async function cellPoint(page, row, column) {
  return page.$eval('#screen-box', (box, [r, c]) => {
    const rect = box.getBoundingClientRect();
    return { x: rect.left + ((c - 0.5) * rect.width) / 80, y: rect.top + ((r - 0.5) * rect.height) / 25 };
  }, [row, column]);
}

// Settled, and still so after a while: a viewer's first poll waits a little
// before it finds a short article at its end.
async function settleAtRest(page, keys) {
  await settle(page, keys);
  await new Promise((resolve) => setTimeout(resolve, 150));
  await settle(page, keys);
}

async function expectScreen(page, issue, keys) {
  assert.equal(firstDifference(await canvasPixels(page), shot(issue, keys)), null, keys);
}

// Each case: the keys that lead to the screen, the cell clicked, the keys the click stands for.
const kClicks = [
  { name: 'a bar entry', before: '', at: [2, 24], keys: 'right enter' },
  { name: 'Quit', before: 'right*2', at: [2, 73], keys: 'right*3 enter' },
  { name: 'a menu item', before: 'right enter', at: [6, 20], keys: 'down*2 enter' },
  { name: 'outside an open menu', before: 'right enter down', at: [20, 70], keys: 'esc' },
  { name: 'the viewer\'s lower half', before: 'right enter enter', at: [20, 40], keys: 'pgdn' },
  { name: 'the viewer\'s upper half', before: 'right enter enter pgdn*2', at: [5, 40], keys: 'pgup' },
  { name: 'the viewer\'s "[ESC] To Exit"', before: 'right enter enter', at: [23, 55], keys: 'esc' },
];

const names = (keys) => keys.split(' ').filter(Boolean).flatMap((token) => {
  const [name, count] = token.split('*');
  return Array(Number(count ?? 1)).fill(name);
});

describe('a click', () => {
  for (const { name, before, at, keys } of kClicks) {
    test(`on ${name} gives the screen of its keys, which the address keeps`, () =>
      withPage(() => openReader(fixture.browser, fixture.server.url), async (page) => {
        await typeKeys(page, before);
        const keysBefore = await page.evaluate(() => vorne.keys);
        const point = await cellPoint(page, ...at);
        await page.mouse.click(point.x, point.y);
        const clicked = names(keys);
        await settleAtRest(page, keysBefore + clicked.length);
        await expectScreen(page, kSampleIssue, `${before} ${keys}`);
        if (keys.endsWith('enter') && name === 'Quit') return;
        const expected = [...names(before), ...clicked];
        await page.waitForFunction((hash) => location.hash === hash, { timeout: 5000 },
          `#keys=${collapsed(expected)}`);
      }));
  }

  test('on what does nothing there is no key, nor is the second of a double click', () =>
    withPage(() => openReader(fixture.browser, fixture.server.url), async (page) => {
      const title = await cellPoint(page, 10, 40);
      await page.mouse.click(title.x, title.y);
      await typeKeys(page, 'right enter');
      // The second click would be a page up in the viewer the first opened.
      const item = await cellPoint(page, 6, 20);
      await page.mouse.click(item.x, item.y, { count: 2 });
      await settleAtRest(page, 5);
      assert.equal(await page.evaluate(() => [vorne.clicks, vorne.keys].join()), '1,5');
      await expectScreen(page, kSampleIssue, 'right enter down*2 enter');
    }));

  test('on the second issue\'s menus, which its catalog places', () =>
    withPage(() => openReader(fixture.browser, `${fixture.server.url}?issue=issues/second/`), async (page) => {
      await typeKeys(page, '');
      const letters = await cellPoint(page, 2, 45);
      await page.mouse.click(letters.x, letters.y);
      await settleAtRest(page, 3);
      await expectScreen(page, kSecondIssue, 'right*2 enter');
      const item = await cellPoint(page, 5, 50);
      await page.mouse.click(item.x, item.y);
      await settleAtRest(page, 5);
      await expectScreen(page, kSecondIssue, 'right*2 enter down enter');
    }));
});

describe('touch', () => {
  test('a tap on an entry acts as a click, a swipe does not', () =>
    withPage(() => openReader(fixture.browser, fixture.server.url, kPhone), async (page) => {
      // The first touch shows the row of keys, which moves the screen; on row 1 it does nothing.
      await page.touchscreen.tap(...Object.values(await cellPoint(page, 1, 40)));
      await settleAtRest(page, 0);
      const entry = await cellPoint(page, 2, 24);
      await page.touchscreen.tap(entry.x, entry.y);
      await settleAtRest(page, 2);
      await expectScreen(page, kSampleIssue, 'right enter');
      const item = await cellPoint(page, 4, 20);
      await page.touchscreen.tap(item.x, item.y);
      await settleAtRest(page, 3);
      await expectScreen(page, kSampleIssue, 'right enter enter');
      const keys = await page.evaluate(() => vorne.keys);
      const middle = await cellPoint(page, 14, 40);
      const row = (await cellPoint(page, 15, 40)).y - middle.y;
      const finger = await page.touchscreen.touchStart(middle.x, middle.y);
      await finger.move(middle.x, middle.y - row * 2 - 1);
      await finger.end();
      await settleAtRest(page, keys + 2);
      assert.equal(await page.evaluate(() => vorne.clicks), 2);
      await expectScreen(page, kSampleIssue, 'right enter enter down*2');
    }));
});

describe('the pointer', () => {
  test('is a hand over what a click acts on, an arrow elsewhere', () =>
    withPage(() => openReader(fixture.browser, fixture.server.url), async (page) => {
      const cursorAt = async (row, column) => {
        const point = await cellPoint(page, row, column);
        await page.mouse.move(point.x, point.y);
        return page.evaluate(({ x, y }) => getComputedStyle(document.elementFromPoint(x, y)).cursor, point);
      };
      assert.equal(await cursorAt(2, 24), 'pointer');
      assert.equal(await cursorAt(10, 40), 'default');
      assert.equal(await cursorAt(2, 20), 'default');
      await typeKeys(page, 'enter');
      assert.equal(await cursorAt(4, 8), 'pointer');
      assert.equal(await cursorAt(2, 8), 'default');
      assert.equal(await cursorAt(20, 70), 'default');
      await typeKeys(page, 'enter');
      assert.equal(await cursorAt(23, 55), 'pointer');
      assert.equal(await cursorAt(10, 40), 'default');
    }));
});

function collapsed(list) {
  const tokens = [];
  for (let at = 0; at < list.length;) {
    let run = 1;
    while (list[at + run] === list[at]) ++run;
    tokens.push(run === 1 ? list[at] : `${list[at]}*${run}`);
    at += run;
  }
  return tokens.join(',');
}
