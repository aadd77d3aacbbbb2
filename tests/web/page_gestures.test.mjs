// Gestures and motion: one finger over the screen scrolls, two zoom the page
// as the browser does and send the reader nothing; where motion is not
// welcome, and in a tab that is not seen, blinking cells hold their visible
// phase with no timer; the wheel in lines scrolls as many lines, in pages as
// many pages.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { kBrowserName, launchBrowser } from './browser.mjs';
import { pageFixture, withPage } from './page_fixture.mjs';
import { canvasPixels, firstDifference, kSampleIssue, openReader, settle, shot, typeKeys } from './reader_page.mjs';

const fixture = pageFixture();
const kPhone = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
const kArticle = 'right enter enter';

async function screenBox(page) {
  const { x, y, width, height } = await page.$eval('#screen-box', (element) => {
    const rect = element.getBoundingClientRect();
    return { x: rect.x, y: rect.y, width: rect.width, height: rect.height };
  });
  return { row: height / 25, middleX: x + width / 2, middleY: y + height / 2 };
}

async function expectScreen(page, keys) {
  assert.equal(firstDifference(await canvasPixels(page), shot(kSampleIssue, keys)), null, keys);
}

describe('fingers on the screen', () => {
  test('two fingers spreading 60 px send nothing, nor the one left after', () =>
    withPage(() => openReader(fixture.browser, fixture.server.url, kPhone), async (page) => {
      await typeKeys(page, kArticle);
      const box = await screenBox(page);
      const keys = await page.evaluate(() => vorne.keys);
      const upper = await page.touchscreen.touchStart(box.middleX, box.middleY - 20);
      const lower = await page.touchscreen.touchStart(box.middleX, box.middleY + 20);
      for (let step = 1; step <= 6; ++step) {
        await upper.move(box.middleX, box.middleY - 20 - 5 * step);
        await lower.move(box.middleX, box.middleY + 20 + 5 * step);
      }
      await lower.end();
      await upper.move(box.middleX, box.middleY - 50 - box.row * 3);
      await upper.end();
      await settle(page, keys);
      assert.equal(await page.evaluate(() => vorne.keys), keys);
      await expectScreen(page, kArticle);
    }));

  test('one finger still scrolls, and the page may be zoomed', () =>
    withPage(() => openReader(fixture.browser, fixture.server.url, kPhone), async (page) => {
      await typeKeys(page, kArticle);
      const box = await screenBox(page);
      const keys = await page.evaluate(() => vorne.keys);
      const finger = await page.touchscreen.touchStart(box.middleX, box.middleY);
      await finger.move(box.middleX, box.middleY - box.row * 3 - 1);
      await finger.end();
      await settle(page, keys + 3);
      await expectScreen(page, `${kArticle} down*3`);
      const zoom = await page.evaluate(() => [
        getComputedStyle(document.getElementById('screen-box')).touchAction,
        document.querySelector('meta[name="viewport"]').content,
      ]);
      assert.equal(zoom[0], 'pinch-zoom');
      assert.doesNotMatch(zoom[1], /user-scalable\s*=\s*(no|0)|maximum-scale/);
    }));
});

describe('blinking', () => {
  const blinking = () => `${fixture.server.url}?issue=issues/blinking/`;
  const timerAndPhase = (page) => page.evaluate(() => [vorne.blinking, vorne.blinkPhase]);

  test('where motion is not welcome, the blinking cells hold their visible phase, with no timer', async () => {
    const still = await launchBrowser({ reducedMotion: true });
    try {
      await withPage(() => openReader(still.browser, blinking()), async (page) => {
        assert.equal(await page.evaluate(() => matchMedia('(prefers-reduced-motion: reduce)').matches), true);
        assert.deepEqual(await timerAndPhase(page), [false, 'visible']);
        assert.equal(firstDifference(await canvasPixels(page), shot(fixture.issues.blinking, '')), null);
      });
    } finally {
      await still.close();
    }
  });

  test('the timer stops when motion stops being welcome, and starts again', async (t) => {
    if (kBrowserName !== 'chromium') {
      t.skip('only chromium\'s driver changes the preference of a running page');
      return;
    }
    await withPage(() => openReader(fixture.browser, blinking()), async (page) => {
      assert.equal(await page.evaluate(() => vorne.blinking), true);
      await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
      await page.waitForFunction(() => !vorne.blinking && vorne.blinkPhase === 'visible');
      await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'no-preference' }]);
      await page.waitForFunction(() => vorne.blinking);
    });
  });

  test('in a tab that is not seen, no timer runs; seen again, it blinks again', () =>
    withPage(() => openReader(fixture.browser, blinking()), async (page) => {
      assert.equal(await page.evaluate(() => vorne.blinking), true);
      const other = await fixture.browser.newPage();
      try {
        await other.bringToFront();
        await page.waitForFunction(() => document.hidden && !vorne.blinking);
        // Not a wake-up in a second.
        const painted = await page.evaluate(async () => {
          const before = vorne.blinkPhase;
          await new Promise((resolve) => setTimeout(resolve, 1200));
          return [before, vorne.blinkPhase, vorne.blinking];
        });
        assert.deepEqual(painted, ['visible', 'visible', false]);
      } finally {
        await other.close();
      }
      await page.bringToFront();
      await page.waitForFunction(() => !document.hidden && vorne.blinking);
    }));
});

describe('the wheel', () => {
  // deltaMode, deltaY, and the keys the reader gets.
  const kWheels = [
    ['in lines: 3 lines are 3 lines', 1, 3, 'down*3'],
    ['in lines back: 2 lines up', 1, -2, 'up*2'],
    ['in pages: a page', 2, 1, 'pgdn'],
  ];
  for (const [name, deltaMode, deltaY, keys] of kWheels) {
    test(name, () => withPage(() => openReader(fixture.browser, fixture.server.url), async (page) => {
      await typeKeys(page, `${kArticle} down*4`);
      const before = await page.evaluate(() => vorne.keys);
      const count = Number(keys.split('*')[1] ?? 1);
      const kept = await page.evaluate((mode, delta) => !document.getElementById('screen-box')
        .dispatchEvent(new WheelEvent('wheel', { deltaMode: mode, deltaY: delta, cancelable: true })),
      deltaMode, deltaY);
      assert.equal(kept, true, 'the page does not scroll');
      await settle(page, before + count);
      assert.equal(await page.evaluate(() => vorne.keys), before + count);
      await expectScreen(page, `${kArticle} down*4 ${keys}`);
    }));
  }
});
