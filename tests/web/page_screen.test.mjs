// Even pixels on any screen: where whole device pixels a screen pixel fill
// most of the room, the screen stands pixel for pixel in them (the line of
// hints gives way where it alone would stop a whole multiple); elsewhere it
// is drawn at the next whole multiple and the browser scales it down
// smoothly, so that every stroke is as wide as every other. A phone held
// upright is asked to turn sideways.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageFixture, withPage } from './page_fixture.mjs';
import { decodePng } from './png.mjs';
import { kSampleIssue, openReader, shot } from './reader_page.mjs';

const fixture = pageFixture();

// The image scaled up by a whole number, pixel for pixel.
function scaledUp(image, times) {
  const width = image.width * times;
  const height = image.height * times;
  const rgba = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const from = ((Math.floor(y / times) * image.width) + Math.floor(x / times)) * 4;
      rgba.set(image.rgba.subarray(from, from + 4), (y * width + x) * 4);
    }
  }
  return { width, height, rgba };
}

// The image scaled down to a size by the mean of what each pixel covers.
function averagedDown(image, width, height) {
  const rgba = new Uint8Array(width * height * 4);
  const sx = image.width / width;
  const sy = image.height / height;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const sum = [0, 0, 0];
      let weight = 0;
      for (let v = Math.floor(y * sy); v < Math.ceil((y + 1) * sy); ++v) {
        const wy = Math.min(v + 1, (y + 1) * sy) - Math.max(v, y * sy);
        for (let u = Math.floor(x * sx); u < Math.ceil((x + 1) * sx); ++u) {
          const w = wy * (Math.min(u + 1, (x + 1) * sx) - Math.max(u, x * sx));
          const at = (v * image.width + u) * 4;
          for (let c = 0; c < 3; ++c) sum[c] += w * image.rgba[at + c];
          weight += w;
        }
      }
      rgba.set([...sum.map((value) => Math.round(value / weight)), 255], (y * width + x) * 4);
    }
  }
  return { width, height, rgba };
}

function differences(actual, expected) {
  const found = [];
  for (let at = 0; at < expected.rgba.length; at += 4) {
    let most = 0;
    for (let c = 0; c < 3; ++c) most = Math.max(most, Math.abs(actual.rgba[at + c] - expected.rgba[at + c]));
    found.push(most);
  }
  return found.sort((a, b) => a - b);
}

// What the page shows of the screen, in device pixels: the whole window
// taken (a clip would be cut at whole CSS pixels), the box's place as the
// browser paints it, on whole device pixels.
async function screenShot(page) {
  const box = await page.$eval('#screen-box', (element) => {
    const whole = (at) => Math.round(at * devicePixelRatio);
    const { x, y, width, height } = element.getBoundingClientRect();
    return { x: whole(x), y: whole(y), width: whole(width), height: whole(height) };
  });
  const window = decodePng(Buffer.from(await page.screenshot({ encoding: 'binary' })));
  const rgba = new Uint8Array(box.width * box.height * 4);
  for (let y = 0; y < box.height; ++y) {
    const from = ((box.y + y) * window.width + box.x) * 4;
    rgba.set(window.rgba.subarray(from, from + box.width * 4), y * box.width * 4);
  }
  return { width: box.width, height: box.height, rgba };
}

async function drawn(page) {
  return page.evaluate(() => {
    const box = document.getElementById('screen-box');
    const large = document.getElementById('screen-large');
    const shown = large.checkVisibility() ? large : document.getElementById('screen');
    const { width, height } = box.getBoundingClientRect();
    return {
      devicePixels: (width / 640) * devicePixelRatio, heightDevicePixels: (height / 400) * devicePixelRatio,
      canvas: [shown.width, shown.height], rendering: getComputedStyle(shown).imageRendering,
      hints: document.getElementById('hints').checkVisibility(),
    };
  });
}

// Of the device pixels of a screen scaled down smoothly, the one in a
// hundred that is furthest from the mean of the screen it covers is no
// further (as the browsers draw it here: 9 to 45 levels). Pixel for pixel
// at a scale between whole numbers, where a stroke is a whole device pixel
// wider or narrower here and there, it is 52 to 76 levels off at these scales.
const kSmoothlyOff = 48;

// Viewports, and the device pixels a screen pixel gets in them.
const kWhole = [
  ['1280×800: 2× where the hint line gives way', { width: 1280, height: 800 }, 2, false],
  ['1280×800 at 1.5 device pixels: 3×', { width: 1280, height: 800, deviceScaleFactor: 1.5 }, 3, false],
  ['1300×900: 2× with the hint line under it', { width: 1300, height: 900 }, 2, true],
];
const kSmooth = [
  ['1280×720: 1.7, drawn at 2×', { width: 1280, height: 720 }, [1.6, 1.8], 2],
  ['1024×600: 1.4, drawn at 2×', { width: 1024, height: 600 }, [1.3, 1.5], 2],
  ['640×400 at 1.5 device pixels: drawn at 2×', { width: 640, height: 400, deviceScaleFactor: 1.5 },
    [1.2, 1.5], 2],
  ['1920×1080: 2.6, drawn at 3×', { width: 1920, height: 1080 }, [2.5, 2.7], 3],
];

describe('a whole multiple that fills most of the room', () => {
  for (const [name, viewport, times, hints] of kWhole) {
    test(name, () => withPage(() => openReader(fixture.browser, fixture.server.url, viewport), async (page) => {
      const shown = await drawn(page);
      assert.deepEqual(shown, {
        devicePixels: times, heightDevicePixels: times, canvas: [640, 400], rendering: 'pixelated', hints,
      });
      const expected = scaledUp(shot(kSampleIssue, ''), times);
      const actual = await screenShot(page);
      assert.deepEqual([actual.width, actual.height], [expected.width, expected.height]);
      assert.equal(differences(actual, expected).at(-1), 0, 'every device pixel of its screen pixel');
    }));
  }
});

describe('elsewhere, drawn at the next whole multiple and scaled down smoothly', () => {
  for (const [name, viewport, [least, most], times] of kSmooth) {
    test(name, () => withPage(() => openReader(fixture.browser, fixture.server.url, viewport), async (page) => {
      const shown = await drawn(page);
      assert.ok(shown.devicePixels >= least && shown.devicePixels <= most, JSON.stringify(shown));
      assert.ok(Math.abs(shown.heightDevicePixels - shown.devicePixels) < 0.01, JSON.stringify(shown));
      assert.deepEqual([shown.canvas, shown.rendering], [[640 * times, 400 * times], 'auto']);
      const screen = shot(kSampleIssue, '');
      const large = await page.evaluate(() => document.getElementById('screen-large').toDataURL());
      const drawnLarge = decodePng(Buffer.from(large.slice(large.indexOf(',') + 1), 'base64'));
      assert.equal(differences(drawnLarge, scaledUp(screen, times)).at(-1), 0, 'pixel for pixel at the multiple');
      // Scaled down smoothly, each device pixel is close to the mean of the
      // screen it covers.
      const actual = await screenShot(page);
      const off = differences(actual, averagedDown(screen, actual.width, actual.height));
      const percentile99 = off[Math.floor(off.length * 0.99)];
      assert.ok(percentile99 <= kSmoothlyOff, `one in a hundred ${percentile99} levels off`);
    }));
  }
});

describe('a phone', () => {
  const kPhone = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
  for (const [name, viewport, sideways] of [
    ['upright is asked to turn sideways', kPhone, true],
    ['sideways is not', { ...kPhone, width: 844, height: 390 }, false],
  ]) {
    test(name, () => withPage(() => openReader(fixture.browser, fixture.server.url, viewport), async (page) => {
      await page.touchscreen.tap(5, 5);
      assert.equal(await page.$eval('#sideways', (line) => line.checkVisibility()), sideways);
      if (sideways) {
        assert.equal(await page.$eval('#sideways', (line) => line.textContent),
          'Turn the phone sideways for a larger screen.');
      }
      const shown = await drawn(page);
      assert.deepEqual([shown.canvas, shown.rendering], [[1280, 800], 'auto']);
    }));
  }
});
