// The pictures of the page in the README: docs/web-page.png at a laptop's
// size with an article open and the line of keys under it, docs/web-phone.png
// on a phone held upright, with its keys and the title.
// Usage: node tests/web/screenshots.mjs   (the page built by tools/build_page.sh)
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from './browser.mjs';
import { startServer } from './page_server.mjs';
import { kPageDirectory, openReader, settle, typeKeys } from './reader_page.mjs';

const kDocs = resolve(dirname(fileURLToPath(import.meta.url)), '../../docs');
const kShots = [
  { file: 'web-page.png', viewport: { width: 1280, height: 720 }, keys: 'right enter enter' },
  {
    file: 'web-phone.png',
    viewport: { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
    keys: '',
  },
];

const server = await startServer({ '/': kPageDirectory });
const chromium = await launchBrowser();
try {
  for (const { file, viewport, keys } of kShots) {
    const { page } = await openReader(chromium.browser, server.url, viewport);
    if (keys) await typeKeys(page, keys);
    // No focus ring in the picture.
    await page.evaluate(() => document.activeElement.blur());
    await settle(page, 0);
    await page.screenshot({ path: join(kDocs, file) });
    await page.close();
  }
} finally {
  await chromium.close();
  await server.close();
}
