// The page with a screen reader: the screen is a focusable application
// region named for the issue, which keeps the keys for the reader; what
// changes is told as the eye sees it change (the highlighted entry or item
// when it moves, in the viewer the lines that come in); rows that only draw
// are not read out; the text layer holds the rows to copy, without their
// trailing spaces; Tab and Shift+Tab leave the region.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageFixture, withPage } from './page_fixture.mjs';
import {
  copiedRows, hideJspi, kSampleIssue, openReader, shot, textRows, typeKeys,
} from './reader_page.mjs';

const fixture = pageFixture();

const told = (page) => page.evaluate(() => ({
  lines: vorne.told, region: [...document.getElementById('told').children].map((p) => p.textContent),
}));

describe('the screen', () => {
  test('is a focusable application region named for the issue, and has the focus', () =>
    withPage(() => openReader(fixture.browser, fixture.server.url), async (page) => {
      assert.deepEqual(await page.evaluate(() => {
        const box = document.getElementById('screen-box');
        return [box.getAttribute('role'), box.tabIndex, box.getAttribute('aria-label'),
          document.activeElement === box];
      }), ['application', 0, 'Vorne #1', true]);
      assert.equal(await page.$eval('#told', (region) => region.getAttribute('aria-live')), 'polite');
    }));
});

// Each step's keys after those of the steps before, and what is told then.
const kTold = [
  ['the title: its words, then the highlighted entry', '', (lines) => {
    assert.ok(lines.includes('the 6o4 418 art collective'), lines.join('\n'));
    assert.equal(lines.at(-1), 'Introduction, 1 of 6');
    assert.ok(!lines.some((line) => /[▀▄█░▒▓]/.test(line)), lines.join('\n'));
  }],
  ['Right: the entry alone', 'right', ['Articles, 2 of 6']],
  ['Left: the entry alone', 'left', ['Introduction, 1 of 6']],
  ['a menu opened: its box, then its item', 'right enter', (lines) => {
    // The box's rows, each with the stars of the title around it.
    const labels = ['History Of Quar', 'Buisness As Usual', 'The 6o4 Art Scene',
      'The 418 Art Scene', 'An Outsiders View', 'Thanksgiving Story'];
    labels.forEach((label, k) => assert.ok(lines[k + 1].includes(label), lines.join('\n')));
    assert.equal(lines.at(-1), 'History Of Quar, 1 of 6');
  }],
  ['Down in the menu: the item alone', 'down', ['Buisness As Usual, 2 of 6']],
  ['an article opened: its frame and its first page', 'up enter', (lines) => {
    assert.equal(lines[0], 'Title History Of Quar Author Ixion 1% 1oo%');
    assert.equal(lines[1], 'H I S T O R Y O F Q U A R');
    assert.equal(lines.at(-1), 'Up, Down, PgUp, PgDown To Scroll [ESC] To Exit');
  }],
  ['a line down: the line that came in', 'down',
    ['west with his family for a year. He did not want to lose touch, so every']],
  ['a page down: the lines of the new page', 'pgdn', [
    'few weeks he would call The Quarry long distance from the 604, grab the',
    'new messages, and upload whatever art the kids out there were making. Out',
    'west he had found a board called Low Tide, run by a sysop named Zendar,',
    'who was drawing ANSI screens that made our jaws drop.',
    'Brassica started carrying messages both ways by hand. He would download',
    'from Low Tide, call The Quarry, upload, download, and call Low Tide back.',
    'His parents found out about the phone bill in August. It was not a good',
    'month for Brassica.',
    '1992: Packets at two in the morning',
    'Nobody wanted to give up the link, so Rockhound and Zendar came up with a',
    'plan. Instead of a person dialling by hand, the boards would call each',
    'other by themselves, once a night, in the cheapest hour of the cheapest',
    'rate. They would swap one compressed packet of messages and files and hang',
    'up. Ten minutes on the line instead of two hours.',
  ]],
  ['back in the menu: the box again, then its item', 'esc', (lines) => {
    assert.equal(lines.at(-1), 'History Of Quar, 1 of 6');
  }],
];

describe('what is told as the screen changes', () => {
  let page;
  test('steps through the sample issue', async (t) => {
    ({ page } = await openReader(fixture.browser, fixture.server.url));
    try {
      for (const [name, keys, expected] of kTold) {
        await t.test(name, async () => {
          if (keys) await typeKeys(page, keys);
          const { lines, region } = await told(page);
          assert.deepEqual(region, lines, 'the live region holds what was told');
          if (typeof expected === 'function') expected(lines);
          else assert.deepEqual(lines, expected);
        });
      }
    } finally {
      await page.close();
    }
  });

  test('the same where the browser has no JSPI', () =>
    withPage(() => openReader(fixture.browser, fixture.server.url, undefined, hideJspi), async (page) => {
      assert.equal(await page.evaluate(() => vorneStart.wait), 'asyncify');
      await typeKeys(page, 'right');
      assert.deepEqual((await told(page)).lines, ['Articles, 2 of 6']);
      await typeKeys(page, 'enter');
      await typeKeys(page, 'down');
      assert.deepEqual((await told(page)).lines, ['Buisness As Usual, 2 of 6']);
    }));

  test('an issue\'s own bar: its entries and their count', () =>
    withPage(() => openReader(fixture.browser, `${fixture.server.url}?issue=issues/second/`),
      async (page) => {
        assert.equal((await told(page)).lines.at(-1), 'Stories, 1 of 4');
        await typeKeys(page, 'right*3');
        assert.deepEqual((await told(page)).lines, ['Close, 4 of 4']);
        await typeKeys(page, 'left*3 enter');
        await typeKeys(page, 'down*2');
        assert.deepEqual((await told(page)).lines, ['Night Ferry, 3 of 6']);
      }));
});

describe('the text layer', () => {
  test('keeps rows that only draw from screen readers, and copies without trailing spaces', () =>
    withPage(() => openReader(fixture.browser, fixture.server.url), async (page) => {
      const expected = copiedRows(shot(kSampleIssue, '').rows);
      assert.deepEqual(await textRows(page), expected);
      const hidden = await page.evaluate(() => [...document.getElementById('screen-text').children]
        .map((row) => row.getAttribute('aria-hidden') !== null));
      assert.deepEqual(hidden, expected.map((row) => !/[\p{L}\p{N}]/u.test(row)));
      assert.ok(hidden.filter(Boolean).length >= 5, 'the title\'s art rows are hidden');
      const copied = await page.evaluate(() => {
        const selection = window.getSelection();
        selection.selectAllChildren(document.getElementById('screen-text'));
        return selection.toString();
      });
      assert.deepEqual(copied.replace(/\n$/, '').split('\n'), expected);
    }));
});

describe('Tab and Shift+Tab', () => {
  test('leave the screen for the page\'s other controls and come back; keys there are theirs', () =>
    withPage(() => openReader(fixture.browser, fixture.server.url, { width: 1280, height: 720 }), async (page) => {
      const focused = () => page.evaluate(() => document.activeElement.id);
      const keys = () => page.evaluate(() => vorne.keys);
      await page.keyboard.press('Tab');
      assert.equal(await focused(), 'full-screen');
      const before = await keys();
      await page.keyboard.press('ArrowRight');
      assert.equal(await keys(), before, 'a key on the control does not reach the reader');
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
      assert.equal(await focused(), 'screen-box');
      await typeKeys(page, 'right');
      assert.deepEqual((await told(page)).lines, ['Articles, 2 of 6']);
    }));
});
