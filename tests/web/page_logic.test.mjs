// The page's rules that need no browser, in node: how large the screen
// stands and how it is drawn for a room and a device pixel ratio, what a
// screen reader is told of a new screen, and how the address keeps keys.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageScript } from './page_scripts.mjs';

const scaleOf = pageScript('screen_scale.js', 'vorneScreenScale');
const speech = pageScript('screen_speech.js', 'vorneScreenSpeech');
const address = pageScript('key_address.js', 'vorneKeyAddress');

describe('the screen\'s scale', () => {
  // The room (CSS pixels, with what must stay under the screen taken off),
  // the hint line that may go, the device pixel ratio; then the device
  // pixels a screen pixel gets, whole (pixel for pixel) or drawn at a whole
  // multiple and scaled down smoothly, and whether the hint line stays.
  const kCases = [
    // Where the 24 px of the hint line alone stop 2×, they go.
    ['1280×800, the hint line in the way of 2×', [1280, 800, 24, 1], { whole: 2, keeps: false }],
    ['1280×800 with no line to drop: 1.94', [1280, 776, 0, 1], { smooth: 1.94, from: 2 }],
    ['1024×600: 1.44', [1024, 600, 24, 1], { smooth: 1.44, from: 2 }],
    ['1.61', [1280, 644 + 24, 24, 1], { smooth: 1.61, from: 2 }],
    ['1.69', [1280, 676 + 24, 24, 1], { smooth: 1.69, from: 2 }],
    ['1.86', [1280, 744 + 24, 24, 1], { smooth: 1.86, from: 2 }],
    ['a phone upright at 2 device pixels: 1.22', [390, 700, 0, 2], { smooth: 1.21875, from: 2 }],
    ['a phone upright at 3 device pixels: 1.83', [390, 700, 0, 3], { smooth: 1.828125, from: 2 }],
    ['1.5 device pixels, the screen\'s own size', [640, 400, 0, 1.5], { smooth: 1.5, from: 2 }],
    ['a whole multiple exactly', [640, 400, 0, 2], { whole: 2, keeps: true }],
    ['just over a whole multiple, which fills most', [1344, 840, 0, 1], { whole: 2, keeps: true }],
    ['over a whole multiple by a tenth, which still fills most', [1408, 880, 0, 1],
      { whole: 2, keeps: true }],
    ['too far over a whole multiple', [1472, 920, 0, 1], { smooth: 2.3, from: 3 }],
    ['a large screen at 2 device pixels: 5.28', [1920, 1080, 24, 2], { whole: 5, keeps: true }],
    ['less than a device pixel a screen pixel', [320, 200, 0, 1], { smooth: 0.5, from: 1 }],
  ];
  for (const [name, [width, height, optional, ratio], expected] of kCases) {
    test(name, () => {
      const scale = scaleOf({ width, height, optional, ratio });
      // The size in whole device pixels, rounded from the scale.
      const devices = expected.whole ?? expected.smooth;
      assert.equal(scale.width * ratio, Math.round(640 * devices), JSON.stringify(scale));
      assert.equal(scale.height * ratio, Math.round(400 * devices), JSON.stringify(scale));
      if (expected.whole) {
        assert.deepEqual([scale.multiple, scale.smooth, scale.keepsOptional],
          [1, false, expected.keeps]);
      } else {
        assert.deepEqual([scale.multiple, scale.smooth, scale.keepsOptional],
          [expected.from, true, true]);
      }
    });
  }
});

describe('what screen readers are told', () => {
  const blank = ' '.repeat(80);
  // A screen of 25 rows: blank but for the rows given, by their index.
  const screen = (rows, lit = null) => ({
    rows: Array.from({ length: 25 }, (_, row) => (rows[row] ?? blank).padEnd(80)),
    lit,
  });
  const entry = (label, position, count = 6) => ({ label, position, count });
  const art = '▄▄▄▄▄▄░░▒▒▓▓████▀▀▀▀';
  const bar = '  ∙  Introduction  ∙  Articles  ∙  Quit  ∙';
  // A viewer showing body lines first..first+17 in rows 4-21, the frame around.
  const viewer = (first) => {
    const rows = { 1: '  Title ▌History Of Quar  ▐  1% ▌■■■■■■■■■■▐', 22: '▀█▓▒░  Up, Down To Scroll' };
    for (let line = 0; line < 18; ++line) rows[3 + line] = `line ${first + line} of the article`;
    return screen(rows);
  };
  const lines = (from, to) => Array.from({ length: to - from + 1 }, (_, k) => `line ${from + k} of the article`);

  const kCases = [
    ['the first screen: its words, then the highlighted entry', null,
      screen({ 0: art, 1: bar, 2: art, 10: '  - the art collective -  ', 11: '~ ~ · ∙ ~' },
        entry('Introduction', 1, 3)),
      ['Introduction Articles Quit', 'the art collective', 'Introduction, 1 of 3']],
    ['the highlight moved along the bar: only the entry',
      screen({ 1: bar }, entry('Introduction', 1)), screen({ 1: bar }, entry('Articles', 2)),
      ['Articles, 2 of 6']],
    ['the highlight moved to an item printed otherwise when lit: only the item',
      screen({ 4: ' Night Ferry ', 5: ' THE PIER ' }, entry('The Pier', 2)),
      screen({ 4: ' NIGHT FERRY ', 5: ' The Pier ' }, entry('Night Ferry', 1)),
      ['Night Ferry, 1 of 6']],
    ['a menu opened over the bar: its rows, then the item',
      screen({ 1: bar }, entry('Articles', 2)),
      screen({ 0: ' ▄▄▄▄▄▄ ', 1: '  ∙  Introduct █ Articles █ Quit  ∙', 3: '█ History Of Quar █',
        4: '█ Buisness As Usual █', 6: ' ▀▀▀▀▀▀ ' }, entry('History Of Quar', 1)),
      ['Introduct Articles Quit', 'History Of Quar', 'Buisness As Usual', 'History Of Quar, 1 of 6']],
    ['one line down: the line that came in', viewer(1), viewer(2), ['line 19 of the article']],
    ['one line up: the line that came in at the top', viewer(5), viewer(4), ['line 4 of the article']],
    ['a page down, which keeps one line: the lines of the new page', viewer(1), viewer(18),
      lines(19, 35)],
    ['a line down to a blank line: nothing', screen({ 3: 'one', 4: 'two' }), screen({ 3: 'two' }), []],
    ['only drawing changed: nothing', screen({ 2: '■■■■ ' }), screen({ 2: '■■■■■■' }), []],
    ['the highlight gone with the menus: the new rows alone',
      screen({ 1: bar }, entry('Articles', 2)), screen({ 3: 'Buisness As Usual' }),
      ['Buisness As Usual']],
  ];
  for (const [name, before, after, told] of kCases) {
    test(name, () => assert.deepEqual(speech.told(before, after), told));
  }

  test('a row of drawing, dots and dashes alone has nothing to read', () => {
    assert.equal(speech.drawnOnly(`${art} · ∙ ~ -- ... ☼`), true);
    assert.equal(speech.drawnOnly('--[ 1991: The Quarry ]--'), false);
    assert.equal(speech.spoken('--[ 1991: The Quarry ]-----'), '1991: The Quarry');
    assert.equal(speech.spoken('Long distance ....... $38'), 'Long distance $38');
  });
});

describe('keys in the address', () => {
  const kRead = [
    ['names with counts', '#keys=right*2,enter,down*3',
      ['right', 'right', 'enter', 'down', 'down', 'down']],
    ['every name', '#keys=up,down,left,right,pgup,pgdn,enter,esc,space',
      ['up', 'down', 'left', 'right', 'pgup', 'pgdn', 'enter', 'esc', 'space']],
    ['names in any case, as shot takes them', '#keys=Right,ENTER', ['right', 'enter']],
    ['percent-encoded', '#keys=right%2A2%2Center', ['right', 'right', 'enter']],
    ['as many keys as it keeps', `#keys=down*${address.mostKeys}`,
      Array(address.mostKeys).fill('down')],
    ['another hash', '#top', null],
    ['no keys', '#keys=', null],
    ['an unknown name', '#keys=right,home', null],
    ['a name of shot the page does not write', '#keys=x', null],
    ['a count of nought', '#keys=down*0', null],
    ['a count with a leading nought', '#keys=down*07', null],
    ['a count without a name', '#keys=*3', null],
    ['more keys than it keeps', `#keys=down*${address.mostKeys},up`, null],
    ['a count too large to read', '#keys=down*99999999999999999999', null],
    ['a malformed escape', '#keys=right%E0', null],
    ['an empty name between commas', '#keys=right,,enter', null],
    ['too long to read at all', `#keys=${'up,'.repeat(6000)}up`, null],
    ['a name of the object\'s own', '#keys=constructor', null],
  ];
  for (const [name, hash, keys] of kRead) {
    test(`read: ${name}`, () => assert.deepEqual(address.keysOf(hash), keys));
  }

  test('written: a run of one name as name*count, none as no hash, too many as none', () => {
    assert.equal(address.hashOf(['right', 'right', 'enter', 'down', 'down', 'down']),
      '#keys=right*2,enter,down*3');
    assert.equal(address.hashOf(['down', 'up', 'down']), '#keys=down,up,down');
    assert.equal(address.hashOf([]), '');
    assert.equal(address.hashOf(Array(address.mostKeys + 1).fill('up')), null);
    const keys = ['esc', 'space', 'space', 'pgdn', 'left', 'left', 'left'];
    assert.deepEqual(address.keysOf(address.hashOf(keys)), keys);
  });
});
