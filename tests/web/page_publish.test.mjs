// vorne-issue publish: the sample issue and the second one published as a
// site and as one file, opened in the browser from a web server and from a
// file, each reaching its title and an article as the native reader shows
// them; refused on an issue with an error and on a folder it did not make.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from './browser.mjs';
import { startServer } from './page_server.mjs';
import {
  canvasPixels, firstDifference, kIssueTool, kPageDirectory, kSampleIssue, kSecondIssue, openReader,
  typeKeys, shot,
} from './reader_page.mjs';

const kArticleKeys = 'enter enter';

function publish(...args) {
  return spawnSync(kIssueTool, ['publish', ...args, '--page', kPageDirectory], { encoding: 'utf8' });
}

let scratch;
let chromium;
before(async () => {
  scratch = mkdtempSync(join(tmpdir(), 'vorne-publish-test-'));
  chromium = await launchBrowser();
});
after(async () => {
  await chromium?.close();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

// The title, then the article the keys open, as the native reader shows them.
async function readsAsNative(url, issue) {
  const { page, problems } = await openReader(chromium.browser, url);
  try {
    assert.equal(firstDifference(await canvasPixels(page), shot(issue, '')), null, 'the title');
    await typeKeys(page, kArticleKeys);
    assert.equal(firstDifference(await canvasPixels(page), shot(issue, kArticleKeys)), null,
      'the article');
    assert.deepEqual(problems, []);
  } finally {
    await page.close();
  }
}

const kIssues = [['the sample issue', kSampleIssue, 'sample'], ['the second issue', kSecondIssue, 'second']];

describe('a published site', () => {
  for (const [name, issue, folder] of kIssues) {
    test(`${name} from a web server`, async () => {
      const site = join(scratch, `site-${folder}`);
      const run = publish(issue, '-o', site);
      assert.equal(run.status, 0, run.stderr);
      assert.ok(existsSync(join(site, 'index.html')) && existsSync(join(site, '.vorne-publish')));
      const server = await startServer({ '/': site });
      try {
        await readsAsNative(server.url, issue);
      } finally {
        await server.close();
      }
    });
  }

  test('published again over the first: what it wrote goes, a file of the maker\'s stays', () => {
    const site = join(scratch, 'again');
    assert.equal(publish(kSampleIssue, '-o', site).status, 0);
    writeFileSync(join(site, 'notes.txt'), 'mine');
    const run = publish(kSecondIssue, '-o', site);
    assert.equal(run.status, 0, run.stderr);
    const issueFiles = readdirSync(join(site, 'issue'));
    assert.ok(issueFiles.includes('vorne.toml'));
    assert.ok(!issueFiles.includes('vrnintro.dat'), issueFiles.join(' '));
    assert.ok(existsSync(join(site, 'notes.txt')));
  });
});

describe('a single file', () => {
  for (const [name, issue, folder] of kIssues) {
    test(`${name} opened from the disk, with no server`, async () => {
      const file = join(scratch, `${folder}.html`);
      const run = publish(issue, '--single-file', '-o', file);
      assert.equal(run.status, 0, run.stderr);
      assert.match(run.stdout, /\(\d+ KiB\)/);
      await readsAsNative(pathToFileURL(file).href, issue);
    });
  }
});

describe('refused', () => {
  test('an issue that check finds an error in, saying so; nothing is written', () => {
    const broken = join(scratch, 'broken');
    cpSync(kSampleIssue, broken, { recursive: true });
    rmSync(join(broken, 'vrnintro.dat'));
    for (const output of [['-o', join(scratch, 'broken-site')],
      ['--single-file', '-o', join(scratch, 'broken.html')]]) {
      const run = publish(broken, ...output);
      assert.equal(run.status, 1);
      assert.match(run.stderr, /vrnintro\.dat.*error|error.*vrnintro\.dat/i);
      assert.match(run.stderr, /not published: check finds errors in it/);
      assert.equal(existsSync(output[output.length - 1]), false);
    }
  });

  test('a folder with files that publish did not make, which stay as they were', () => {
    const folder = join(scratch, 'mine');
    cpSync(kSampleIssue, folder, { recursive: true });
    const run = publish(kSecondIssue, '-o', folder);
    assert.equal(run.status, 1);
    assert.match(run.stderr, /not empty and not made by publish/);
    assert.equal(existsSync(join(folder, 'index.html')), false);
  });
});
