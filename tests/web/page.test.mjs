// The reader's web page in headless chromium: every screen of a tour of the
// sample issue pixel for pixel equal to `vorne-issue shot` of the same keys,
// and its text layer glyph for glyph; the same where the browser has no JSPI;
// an issue with its own catalog file, and one whose catalog file cannot be
// used; the report of a missing file and a new start after it; blinking; the
// keys the browser keeps for itself; the touch screen's keys and the wheel;
// which issue addresses the page takes, and its setting of other places.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from './browser.mjs';
import { kBlinkRow, kImageHeader, withBlinkingRow } from './page_fixture.mjs';
import { startServer } from './page_server.mjs';
import { decodePng } from './png.mjs';
import {
  canvasPixels, copiedRows, firstDifference, hideJspi, kIssueTool, kPageDirectory, kReader, kSampleIssue,
  kSecondIssue, openReader, settle, shot, textRows, typeKeys,
} from './reader_page.mjs';

// The VGA text palette, colour numbers 0-15.
const kVga = [
  [0x00, 0x00, 0x00], [0x00, 0x00, 0xaa], [0x00, 0xaa, 0x00], [0x00, 0xaa, 0xaa],
  [0xaa, 0x00, 0x00], [0xaa, 0x00, 0xaa], [0xaa, 0x55, 0x00], [0xaa, 0xaa, 0xaa],
  [0x55, 0x55, 0x55], [0x55, 0x55, 0xff], [0x55, 0xff, 0x55], [0x55, 0xff, 0xff],
  [0xff, 0x55, 0x55], [0xff, 0x55, 0xff], [0xff, 0xff, 0x55], [0xff, 0xff, 0xff],
];

let scratch;
let server;
let otherSite; // a server of another origin, whose files any page may fetch
let chromium;
// The page again, its setting naming a folder of its own site and one of the other.
let placesPage;

// Beside the sample issue, in issues/ of the scratch folder (which the server
// serves as /issues/): one without its introduction articles, one whose
// title screen blinks on one row, one whose files a case-sensitive server has
// under other letter cases, the second issue with its own catalog file, and
// that issue with a catalog file that cannot be used (an unknown key, and a
// bar entry past column 80), with one whose article is outside its folder,
// in a file the server has, and the sample issue two folders down.
function makeIssues() {
  scratch = mkdtempSync(join(tmpdir(), 'vorne-page-test-'));
  const folder = (name) => join(scratch, 'issues', name);
  const missing = folder('missing');
  cpSync(kSampleIssue, missing, { recursive: true });
  rmSync(join(missing, 'vrnintro.dat'));
  const blinking = folder('blinking');
  cpSync(kSampleIssue, blinking, { recursive: true });
  withBlinkingRow(blinking);
  const cases = folder('cases');
  cpSync(kSampleIssue, cases, { recursive: true });
  renameSync(join(cases, 'vorne1.dat'), join(cases, 'VORNE1.DAT'));
  renameSync(join(cases, 'Vornepin.dat'), join(cases, 'vornepin.dat'));
  const second = folder('second');
  cpSync(kSecondIssue, second, { recursive: true });
  const broken = folder('broken');
  cpSync(kSecondIssue, broken, { recursive: true });
  const catalog = readFileSync(join(broken, 'vorne.toml'), 'utf8');
  writeFileSync(join(broken, 'vorne.toml'),
    catalog.replace('quit_column = 72', 'quit_column = 79\ncolour = "blue"'));
  const leaving = folder('leaving');
  cpSync(kSecondIssue, leaving, { recursive: true });
  writeFileSync(join(leaving, 'vorne.toml'),
    catalog.replace('article = "tides.dat"', 'article = "../tides.dat"'));
  cpSync(join(kSecondIssue, 'tides.dat'), join(scratch, 'issues', 'tides.dat'));
  cpSync(kSampleIssue, folder('sub/dir'), { recursive: true });
  const deep = folder('deep');
  cpSync(kSecondIssue, deep, { recursive: true });
  writeFileSync(join(deep, 'vorne.toml'), `a${'.a'.repeat(3000)} = 1\n${catalog}`);
  return { missing, blinking, cases, second, broken, leaving, deep };
}

// A copy of the page in places/ of the scratch folder, its setting of other
// places naming these.
function makePlacesPage(places) {
  const folder = join(scratch, 'places');
  cpSync(kPageDirectory, folder, { recursive: true });
  const index = join(folder, 'index.html');
  const html = readFileSync(index, 'utf8');
  const setting = '<meta name="vorne-issue-places" content="">';
  writeFileSync(index,
    html.replace(setting, `<meta name="vorne-issue-places" content="${places}">`));
  return folder;
}

let issues;

before(async () => {
  issues = makeIssues();
  otherSite = await startServer({ '/issues/': join(scratch, 'issues') }, { otherSites: true });
  placesPage = makePlacesPage(`/issues/second/ ${otherSite.url}issues/`);
  server = await startServer({
    '/': kPageDirectory, '/issues/': join(scratch, 'issues'), '/places/': placesPage,
  });
  chromium = await launchBrowser();
});

after(async () => {
  await chromium?.close();
  await server?.close();
  await otherSite?.close();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

async function expectScreen(page, issue, keys) {
  const expected = shot(issue, keys);
  const difference = firstDifference(await canvasPixels(page), expected);
  assert.equal(difference, null, `after "${keys}": ${difference}`);
  assert.deepEqual(await textRows(page), copiedRows(expected.rows), `text layer after "${keys}"`);
}

// Each step's keys come after those of the steps before it.
const kTour = [
  ['the title screen', ''],
  ['the Introduction menu', 'enter'],
  ['the Articles menu', 'esc right enter'],
  ['an article', 'enter'],
  ['the article paged down', 'pgdn pgdn'],
  ['the article paged up', 'pgup'],
  ['the article a line down and up', 'down down up'],
  ['back in the menu', 'esc'],
  ['the picture before the story', 'down*5 enter'],
  ['the story after the picture', 'space'],
  ['the Pinion menu', 'esc esc right enter'],
  ['the Art menu', 'esc right enter'],
  ['an Art background', 'down enter esc'],
  ['the Member List menu', 'right enter'],
  ['Quit', 'esc right enter'],
];

describe('a tour of the sample issue', () => {
  let page;
  let problems;
  let typed = '';

  before(async () => {
    ({ page, problems } = await openReader(chromium.browser, server.url));
  });
  after(() => page?.close());

  for (const [name, keys] of kTour) {
    test(name, async () => {
      if (keys) await typeKeys(page, keys);
      typed = `${typed} ${keys}`.trim();
      await expectScreen(page, kSampleIssue, typed);
      assert.deepEqual(problems, []);
    });
  }

  test('after Quit the page says the program has ended and offers a new start', async () => {
    assert.equal(await page.evaluate(() => vorne.ended), true);
    assert.equal(await page.$eval('#ended', (panel) => panel.hidden), false);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'restart');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => vorne.runs === 2 && !vorne.ended);
    await settle(page, 0);
    await expectScreen(page, kSampleIssue, '');
  });
});

// Where the browser has no JSPI the page runs the program built for ASYNCIFY.
describe('a browser without JSPI', () => {
  test('shows the same screens', async () => {
    const { page, problems } = await openReader(chromium.browser, server.url, undefined, hideJspi);
    try {
      assert.equal(await page.evaluate(() => vorneStart.wait), 'asyncify');
      let typed = '';
      for (const keys of ['', 'right enter', 'enter', 'pgdn', 'esc esc right*4 enter']) {
        if (keys) await typeKeys(page, keys);
        typed = `${typed} ${keys}`.trim();
        await expectScreen(page, kSampleIssue, typed);
      }
      assert.equal(await page.evaluate(() => vorne.ended), true);
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });
});

describe('an issue with its own catalog file', () => {
  test('shows its title, its menus and the files its items name, as the reader does', async () => {
    const { page, problems } = await openReader(chromium.browser, `${server.url}?issue=issues/second/`);
    try {
      await expectScreen(page, issues.second, '');
      // Its Stories menu, the picture before a story, the story.
      let typed = '';
      for (const keys of ['enter', 'down*3 enter', 'space']) {
        await typeKeys(page, keys);
        typed = `${typed} ${keys}`.trim();
        await expectScreen(page, issues.second, typed);
      }
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });

  // The lines as the console writes them from the top row: each cut into
  // rows of 80, in light grey on black.
  function consoleScreen(lines) {
    const rows = lines.flatMap((line) => line.match(/.{1,80}/g)).map((row) => row.padEnd(80));
    while (rows.length < 25) rows.push(' '.repeat(80));
    const image = Buffer.alloc(kImageHeader + 4000);
    Buffer.from([0xfd, 0x00, 0xb8, 0x00, 0x00, 0xa0, 0x0f]).copy(image);
    rows.forEach((row, r) => [...row].forEach((c, column) => {
      image[kImageHeader + 2 * (r * 80 + column)] = c.charCodeAt(0);
      image[kImageHeader + 2 * (r * 80 + column) + 1] = 0x07;
    }));
    const file = join(scratch, 'messages.dat');
    const png = join(scratch, 'messages.png');
    writeFileSync(file, image);
    execFileSync(kIssueTool, ['render', file, '--png', '-o', png]);
    return { rows, ...decodePng(readFileSync(png)) };
  }

  // Each issue's folder, how many messages the reader gives, and one of
  // them. The broken issue has an unknown key and a bar entry past column 80;
  // the deep one a key of 3,000 parts, more than the page's stack would hold.
  for (const [issue, count, message] of [
    ['broken', 2, /unknown key "colour"/],
    ['leaving', 1, /article "\.\.\/tides\.dat" leads out of the issue's folder/],
    ['deep', 1, /64/],
  ]) {
    test(`that cannot be used (${issue}) shows the reader's messages on the screen, then the end`, async () => {
      // The reader started where the page's issues are, on the same directory.
      const reader = spawnSync(kReader, [`issues/${issue}/`], { cwd: scratch, input: '' });
      assert.equal(reader.status, 2);
      const messages = reader.stderr.toString('utf8').trimEnd().split('\n');
      assert.equal(messages.length, count);
      for (const line of messages) {
        assert.match(line, new RegExp(`^issues/${issue}/vorne\\.toml:\\d+:\\d+: error: \\S`));
      }
      assert.ok(messages.some((line) => message.test(line)), messages.join('\n'));
      const expected = consoleScreen(messages);
      const { page } = await openReader(chromium.browser, `${server.url}?issue=issues/${issue}/`);
      try {
        assert.deepEqual(await textRows(page), copiedRows(expected.rows));
        assert.equal(firstDifference(await canvasPixels(page), expected), null);
        assert.equal(await page.evaluate(() => vorne.ended), true);
        assert.equal(await page.$eval('#ended', (panel) => panel.hidden), false);
      } finally {
        await page.close();
      }
    });
  }
});

describe('a missing file', () => {
  test('gives the reader\'s report on the screen, then the end and a new start', async () => {
    const { page } = await openReader(chromium.browser, `${server.url}?issue=issues/missing/`);
    try {
      await typeKeys(page, 'enter enter');
      await expectScreen(page, issues.missing, 'enter enter');
      assert.match((await textRows(page)).join('\n'), /File not found in module TEMP {5}at address/);
      await typeKeys(page, 'space');
      assert.equal(await page.evaluate(() => vorne.ended), true);
      await page.click('#restart');
      await page.waitForFunction(() => vorne.runs === 2);
      await settle(page, 0);
      await expectScreen(page, issues.missing, '');
    } finally {
      await page.close();
    }
  });
});

describe('letter case', () => {
  test('a file under its name in lower or upper case is found, as the reader finds it', async () => {
    const { page } = await openReader(chromium.browser, `${server.url}?issue=issues/cases/`);
    try {
      await expectScreen(page, kSampleIssue, '');
      await typeKeys(page, 'right*2 enter enter');
      await expectScreen(page, kSampleIssue, 'right*2 enter enter');
    } finally {
      await page.close();
    }
  });
});

describe('blinking', () => {
  // The hidden phase: the blinking cells in their background colour alone.
  function hiddenPhase(visible, issue) {
    const title = readFileSync(join(issue, 'vorne1.dat'));
    const rgba = Uint8Array.from(visible.rgba);
    for (let column = 0; column < 80; ++column) {
      const attribute = title[kImageHeader + 2 * ((kBlinkRow - 1) * 80 + column) + 1];
      const background = kVga[(attribute >> 4) & 0x07];
      for (let y = (kBlinkRow - 1) * 16; y < kBlinkRow * 16; ++y) {
        for (let x = column * 8; x < column * 8 + 8; ++x) {
          rgba.set([...background, 0xff], (y * 640 + x) * 4);
        }
      }
    }
    return { ...visible, rgba };
  }

  test('shows both phases while blinking cells are on the screen, and no timer after', async () => {
    const { page } = await openReader(chromium.browser, `${server.url}?issue=issues/blinking/`);
    try {
      const visible = shot(issues.blinking, '');
      const hidden = hiddenPhase(visible, issues.blinking);
      assert.equal(await page.evaluate(() => vorne.blinking), true);
      for (const [phase, expected] of [['hidden', hidden], ['visible', visible]]) {
        assert.equal(firstDifference(await canvasPixels(page, phase), expected), null, `${phase} phase`);
      }
      // The viewer clears the screen: nothing blinks, and the timer stops.
      await typeKeys(page, 'enter enter');
      assert.equal(await page.evaluate(() => vorne.blinking), false);
      await expectScreen(page, issues.blinking, 'enter enter');
    } finally {
      await page.close();
    }
  });
});

// Which keydown events the page keeps from the browser (prevents), and which it leaves to it.
async function keptFromTheBrowser(page) {
  return page.evaluate(() => {
    const press = (key, modifiers = {}) => !window.dispatchEvent(
      new KeyboardEvent('keydown', { key, cancelable: true, ...modifiers }));
    return {
      down: press('ArrowDown'), space: press(' '), backspace: press('Backspace'),
      slash: press('/'), pageDown: press('PageDown'), copy: press('c', { ctrlKey: true }),
      reload: press('F5'), shift: press('Shift', { shiftKey: true }),
      tab: press('Tab'), backTab: press('Tab', { shiftKey: true }),
      back: press('ArrowLeft', { altKey: true }), forward: press('ArrowRight', { altKey: true }),
      addressBar: press('d', { altKey: true }), nextPane: press('F6'),
    };
  });
}
const kKeptFromTheBrowser = {
  down: true, space: true, backspace: true, slash: true, pageDown: true, copy: false,
  reload: false, shift: false, tab: false, backTab: false, back: false, forward: false,
  addressBar: false, nextPane: false,
};

describe('keys', () => {
  let page;
  before(async () => {
    ({ page } = await openReader(chromium.browser, server.url));
  });
  after(() => page?.close());

  test('scrolling, paging and finding are the program\'s; copying and reloading the browser\'s', async () => {
    assert.deepEqual(await keptFromTheBrowser(page), kKeptFromTheBrowser);
  });

  // Keys typed while the title shows and the other files are still coming
  // wait for them, and the browser keeps its own keys meanwhile too.
  test('the same while the issue\'s other files are still coming', async () => {
    const loading = await chromium.browser.newPage();
    try {
      await loading.setRequestInterception(true);
      const held = [];
      loading.on('request', (request) => {
        const name = new URL(request.url()).pathname.split('/').pop().toLowerCase();
        if (name.endsWith('.dat') && name !== 'vorne1.dat') {
          held.push(request);
        } else {
          request.continue();
        }
      });
      await loading.goto(server.url);
      await settle(loading, 0);
      assert.ok(held.length > 0);
      assert.deepEqual(await keptFromTheBrowser(loading), kKeptFromTheBrowser);
      for (const request of held) request.continue();
      // The keys typed meanwhile reach the program once the files are in.
      await loading.waitForFunction(() => vorne.keys >= 5);
    } finally {
      await loading.close();
    }
  });
});

// Where the screen is on the page, and the height of one of its rows.
async function screenBox(page) {
  const box = await page.$eval('#screen-box', (element) => {
    const { x, y, width, height } = element.getBoundingClientRect();
    return { x, y, width, height };
  });
  return { ...box, row: box.height / 25, middleX: box.x + box.width / 2, middleY: box.y + box.height / 2 };
}

describe('a touch screen', () => {
  test('has on-screen keys, and a swipe scrolls the viewer', async () => {
    const viewport = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
    const { page } = await openReader(chromium.browser, server.url, viewport);
    try {
      // The keys show where the pointer is coarse, and on any screen once it is touched.
      const box = await screenBox(page);
      await page.touchscreen.tap(box.middleX, box.middleY);
      assert.equal(await page.$eval('#keys', (row) => getComputedStyle(row).display), 'flex');
      const tap = async (key) => {
        const before = await page.evaluate(() => vorne.keys);
        await page.tap(`#keys button[data-key="${key}"]`);
        await settle(page, before + 1);
      };
      for (const key of ['ArrowRight', 'Enter', 'Enter']) await tap(key);
      await expectScreen(page, kSampleIssue, 'right enter enter');

      // A finger moving up two rows brings two lines into view.
      const swipe = await screenBox(page);
      const before = await page.evaluate(() => vorne.keys);
      await page.touchscreen.touchStart(swipe.middleX, swipe.middleY);
      await page.touchscreen.touchMove(swipe.middleX, swipe.middleY - swipe.row * 2 - 1);
      await page.touchscreen.touchEnd();
      await settle(page, before + 2);
      await expectScreen(page, kSampleIssue, 'right enter enter down*2');
      await tap('Escape');
      await expectScreen(page, kSampleIssue, 'right enter enter down*2 esc');
    } finally {
      await page.close();
    }
  });
});

describe('the wheel', () => {
  test('scrolls the viewer a line for each row of movement', async () => {
    const { page } = await openReader(chromium.browser, server.url);
    try {
      await typeKeys(page, 'right enter enter');
      const box = await screenBox(page);
      const before = await page.evaluate(() => vorne.keys);
      await page.mouse.move(box.middleX, box.middleY);
      await page.mouse.wheel({ deltaY: Math.ceil(box.row * 3) });
      await settle(page, before + 3);
      await expectScreen(page, kSampleIssue, 'right enter enter down*3');
      await page.mouse.wheel({ deltaY: -Math.ceil(box.row) });
      await settle(page, before + 4);
      await expectScreen(page, kSampleIssue, 'right enter enter down*3 up');
    } finally {
      await page.close();
    }
  });
});

// The page at an address, with every request it makes from the start.
async function openPage(url, until) {
  const page = await chromium.browser.newPage();
  const requests = [];
  const problems = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(url);
  await page.waitForFunction(until, { timeout: 10000 });
  return { page, requests, problems };
}

// What the page says of an issue address it does not take; it must ask for
// nothing but itself.
async function refusal(url) {
  const { page, requests, problems } = await openPage(url, () => window.vorne?.refused);
  try {
    assert.deepEqual(problems, []);
    assert.deepEqual(requests.filter((request) => /^https?:/.test(request)), [url]);
    assert.equal(await page.evaluate(() => vorne.runs), 0);
    assert.equal(await page.$eval('#ended', (panel) => panel.hidden), false);
    assert.equal(await page.$eval('#restart', (button) => button.hidden), true);
    assert.equal(await page.$eval('#screen-box', (box) => box.hidden), true);
    const said = await page.$eval('#ended-text', (text) => text.textContent);
    assert.equal(said, await page.evaluate(() => vorne.refused));
    return said;
  } finally {
    await page.close();
  }
}

// The title screen of the issue, every file from the sites allowed.
async function expectTitleScreen(url, issue, sites) {
  const { page, requests, problems } = await openPage(url, () => window.vorne?.painted > 0);
  try {
    await settle(page, 0);
    await expectScreen(page, issue, '');
    assert.deepEqual(problems, []);
    const elsewhere = requests.filter((request) => /^https?:/.test(request) &&
      !sites.some((site) => request.startsWith(site)));
    assert.deepEqual(elsewhere, []);
  } finally {
    await page.close();
  }
}

// The issue parameter's value as the page gets it (the address carries it
// percent-encoded), and what the refusal must say.
const kRefused = [
  ['another site', 'http://other.example/evil/', /another site \(other\.example\)/],
  ['another site without a scheme', '//other.example/evil/', /another site \(other\.example\)/],
  ['another site after a space', ' //other.example/evil/', /another site \(other\.example\)/],
  ['a data: address', 'data:,Your%20issue%20is%20gone', /a scheme \(data:\)/],
  ['a javascript: address', 'javascript:alert(1)//', /a scheme \(javascript:\)/],
  ['its own scheme before a relative path', 'http:issues/second/', /a scheme \(http:\)/],
  ['the top of the site', '/issues/second/', /the top of the site/],
  ['a folder up', '../issue/', /goes up a folder/],
  ['a folder up in the middle', 'issues/../issue/', /goes up a folder/],
  ['a folder up encoded', '%2e%2E/issue/', /goes up a folder/],
  ['a folder up encoded half', 'issues/.%2e/issue/', /goes up a folder/],
  ['a folder up encoded twice', '%252e%252e/issue/', /goes up a folder/],
  ['a folder up behind an encoded slash', 'issues%2f..%2fissue/', /goes up a folder/],
  ['backslashes for slashes', '\\\\other.example\\evil\\', /backslash/],
  ['a backslash after a slash', '/\\other.example/evil/', /backslash/],
  ['a tab the address parser drops', '/\t/other.example/evil/', /control character/],
  ['a newline', 'issue/\n', /control character/],
  ['a query', 'issue/?x=1', /\? or #/],
  ['a malformed escape', 'issue%/', /malformed percent escape/],
];

describe('issue addresses the page refuses', () => {
  for (const [name, value, reason] of kRefused) {
    test(name, async () => {
      const said = await refusal(`${server.url}?issue=${encodeURIComponent(value)}`);
      assert.match(said, reason);
      // What was refused, and what the page takes instead.
      assert.ok(said.startsWith('The page does not open the issue at "'), said);
      assert.match(said, /a relative path such as \?issue=myissue\/ or \?issue=issues\/2024\/\.$/);
    });
  }

  test('shows the refused address with its controls escaped, and cut', async () => {
    const said = await refusal(
      `${server.url}?issue=${encodeURIComponent(`/\u202e${'x'.repeat(200)}/`)}`);
    assert.ok(said.startsWith('The page does not open the issue at "/\\u202exxx'), said);
    assert.ok(!said.includes('\u202e'));
    assert.match(said, /x{73}…": it starts at the top of the site/);
  });
});

describe('issue addresses the page takes', () => {
  const kTaken = [
    ['a folder below the page', 'issues/second/', () => issues.second],
    ['a folder without its last slash', 'issues/second', () => issues.second],
    ['a folder two down', 'issues/sub/dir/', () => kSampleIssue],
    ['the sample issue named', 'issue/', () => kSampleIssue],
  ];
  for (const [name, value, issue] of kTaken) {
    test(name, async () => {
      await expectTitleScreen(`${server.url}?issue=${encodeURIComponent(value)}`, issue(),
        [server.url]);
    });
  }
});

describe('the page\'s setting of other places', () => {
  test('takes a folder of its own site that it names', async () => {
    await expectTitleScreen(`${server.url}places/?issue=/issues/second/`, issues.second,
      [server.url]);
  });

  test('takes a folder of another site that it names, and its subfolders', async () => {
    await expectTitleScreen(
      `${server.url}places/?issue=${encodeURIComponent(`${otherSite.url}issues/sub/dir/`)}`,
      kSampleIssue, [server.url, otherSite.url]);
  });

  const kStillRefused = [
    ['a folder of its site beside the one named', '/issues/blinking/', /the top of the site/],
    ['a folder up from the one named', '/issues/second/../blinking/', /goes up a folder/],
    ['a folder of the other site outside the one named', 'OTHERelsewhere/', /another site/],
    ['a site it does not name', 'http://other.example/evil/', /another site \(other\.example\)/],
  ];
  for (const [name, value, reason] of kStillRefused) {
    test(`refuses ${name}, and says which places it takes`, async () => {
      const address = value.replace('OTHER', otherSite.url);
      const said = await refusal(`${server.url}places/?issue=${encodeURIComponent(address)}`);
      assert.match(said, reason);
      assert.ok(said.endsWith(`, or from an address in /issues/second/, ${otherSite.url}issues/.`),
        said);
    });
  }
});
