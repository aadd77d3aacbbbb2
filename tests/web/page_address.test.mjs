// The address keeps the screen the reader is on, as the keys that lead there
// in the key names of `vorne-issue shot` (#keys=right*2,enter,down*3): such
// an address opens on that screen, typing keeps it up to date without new
// history entries, and a reload, going back, a link in the same tab bring
// the screen back. Back on the first screen, or after Quit, it holds no
// keys; keys it does not take open the first screen.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageFixture, withPage } from './page_fixture.mjs';
import {
  canvasPixels, copiedRows, firstDifference, keyNames, kSampleIssue, openReader, settle, shot,
  textRows, typeKeys,
} from './reader_page.mjs';

const fixture = pageFixture();

async function expectScreen(page, issue, keys) {
  const expected = shot(issue, keys);
  assert.equal(firstDifference(await canvasPixels(page), expected), null, `after "${keys}"`);
  assert.deepEqual(await textRows(page), copiedRows(expected.rows), `after "${keys}"`);
}

const hashIs = (page, hash) => page.waitForFunction((wanted) => location.hash === wanted,
  { timeout: 5000 }, hash);

describe('an address with keys', () => {
  const kScreens = [
    ['the Pinion menu, an item down', '', 'right*2,enter,down*3', () => kSampleIssue],
    ['an article paged down and a line up', '', 'right,enter,enter,pgdn,up', () => kSampleIssue],
    ['the picture before a story', '', 'right,enter,down*5,enter', () => kSampleIssue],
    ['a background of the Art menu, back at the bar', '', 'right*3,enter,down,enter,esc',
      () => kSampleIssue],
    ['an issue with its own catalog, in names of any case', '?issue=issues/second/',
      'ENTER,Down*2,enter', () => fixture.issues.second],
  ];
  for (const [name, query, keys, issue] of kScreens) {
    test(`opens on its screen: ${name}`, () =>
      withPage(() => openReader(fixture.browser, `${fixture.server.url}${query}#keys=${keys}`),
        async (page) => {
          await settle(page, keyNames(keys.replaceAll(',', ' ')).length);
          await expectScreen(page, issue(), keys);
        }));
  }

  const kNotTaken = [
    ['an unknown name', '#keys=right,home'],
    ['a count of nought', '#keys=right*0'],
    ['more keys than it keeps', '#keys=down*5001'],
    ['a long one', `#keys=${'up,'.repeat(6000)}up`],
    ['a script', '#keys=<script>alert(1)</script>'],
  ];
  for (const [name, hash] of kNotTaken) {
    test(`opens on the first screen where it holds keys the page does not take: ${name}`, () =>
      withPage(() => openReader(fixture.browser, `${fixture.server.url}${hash}`), async (page, { problems }) => {
        await expectScreen(page, kSampleIssue, '');
        assert.equal(await page.evaluate(() => vorne.keys), 0);
        assert.deepEqual(problems, []);
      }));
  }
});

describe('typing', () => {
  test('keeps the address, without new entries of the history; reload and back bring the screen back', () =>
    withPage(() => openReader(fixture.browser, fixture.server.url), async (page) => {
      const entries = await page.evaluate(() => history.length);
      await typeKeys(page, 'right right enter down');
      await hashIs(page, '#keys=right*2,enter,down');
      assert.equal(await page.evaluate(() => history.length), entries);
      await page.reload();
      await settle(page, 4);
      await expectScreen(page, kSampleIssue, 'right*2 enter down');
      await typeKeys(page, 'down');
      await hashIs(page, '#keys=right*2,enter,down*2');
      await page.goto('about:blank');
      // Back as the browser's button goes (puppeteer's goBack misses a page
      // that firefox keeps alive to show it again).
      await page.evaluate(() => history.back());
      await page.waitForFunction(() => location.protocol === 'http:' && window.vorne?.keys === 5,
        { timeout: 10000 });
      await settle(page, 5);
      await expectScreen(page, kSampleIssue, 'right*2 enter down*2');
    }));

  test('back on the first screen, the address holds no keys', () =>
    withPage(() => openReader(fixture.browser, fixture.server.url), async (page) => {
      await typeKeys(page, 'right enter');
      await hashIs(page, '#keys=right,enter');
      await typeKeys(page, 'esc left');
      await hashIs(page, '');
      await typeKeys(page, 'right');
      await hashIs(page, '#keys=right');
    }));

  test('after Quit it holds none, and Start again begins at the first screen', () =>
    withPage(() => openReader(fixture.browser, `${fixture.server.url}#keys=right*4`), async (page) => {
      await settle(page, 4);
      await typeKeys(page, 'right enter');
      assert.equal(await page.evaluate(() => vorne.ended), true);
      await hashIs(page, '');
      await page.click('#restart');
      await page.waitForFunction(() => vorne.runs === 2);
      await settle(page, 0);
      await expectScreen(page, kSampleIssue, '');
    }));

  test('a link to another screen in the same tab opens on it', () =>
    withPage(() => openReader(fixture.browser, fixture.server.url), async (page) => {
      await typeKeys(page, 'right');
      await hashIs(page, '#keys=right');
      await page.evaluate(() => { location.hash = '#keys=right*2,enter'; });
      await page.waitForFunction(() => vorne.runs === 2);
      await settle(page, 3);
      await expectScreen(page, kSampleIssue, 'right*2 enter');
    }));
});
