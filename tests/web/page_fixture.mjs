// What each file of page tests shares: the built page served with the
// issues of the tests beside it in issues/ (the second issue, one whose
// catalog names no issue, one whose title screen blinks on a row), and a
// fresh browser, from the file's first test to its last.
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before } from 'node:test';
import { launchBrowser } from './browser.mjs';
import { startServer } from './page_server.mjs';
import { kPageDirectory, kSampleIssue, kSecondIssue } from './reader_page.mjs';

export const kImageHeader = 7;
const kBlinkBit = 0x80;
export const kBlinkRow = 24; // 1-based: a row of the title screen that no menu covers

// The title image of the issue with one row blinking.
export function withBlinkingRow(folder) {
  const file = join(folder, 'vorne1.dat');
  const title = readFileSync(file);
  for (let column = 1; column <= 80; ++column) {
    title[kImageHeader + 2 * ((kBlinkRow - 1) * 80 + column - 1) + 1] |= kBlinkBit;
  }
  writeFileSync(file, title);
}

// fixture.server, .browser (puppeteer's), .scratch and .issues (folders by
// name) once the file's tests begin.
export function pageFixture() {
  const fixture = {};
  let chromium = null;
  before(async () => {
    fixture.scratch = mkdtempSync(join(tmpdir(), 'vorne-page-test-'));
    const folder = (name) => join(fixture.scratch, 'issues', name);
    const second = folder('second');
    cpSync(kSecondIssue, second, { recursive: true });
    const unnamed = folder('unnamed');
    cpSync(kSecondIssue, unnamed, { recursive: true });
    const catalog = readFileSync(join(unnamed, 'vorne.toml'), 'utf8');
    writeFileSync(join(unnamed, 'vorne.toml'), catalog.replace(/^name = .*\n/m, ''));
    const blinking = folder('blinking');
    cpSync(kSampleIssue, blinking, { recursive: true });
    withBlinkingRow(blinking);
    fixture.issues = { sample: kSampleIssue, second, unnamed, blinking };
    fixture.server = await startServer({ '/': kPageDirectory, '/issues/': join(fixture.scratch, 'issues') });
    chromium = await launchBrowser();
    fixture.browser = chromium.browser;
  });
  after(async () => {
    await chromium?.close();
    await fixture.server?.close();
    if (fixture.scratch) rmSync(fixture.scratch, { recursive: true, force: true });
  });
  return fixture;
}

// The page for the test: closed after it, whatever it does.
export async function withPage(open, use) {
  const { page, ...rest } = await open();
  try {
    return await use(page, rest);
  } finally {
    await page.close();
  }
}
