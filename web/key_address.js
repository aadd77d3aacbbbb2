// The screen the reader is on, kept in the page's address as the keys that
// lead there from the start, in the key names of `vorne-issue shot`:
// #keys=right*2,enter,down*3. Anyone may write an address, so it is read
// only as those names, each with a count, no more keys than kMostKeys in
// all; an address with anything else in it gives no keys at all.
'use strict';

const vorneKeyAddress = (() => {
  const kPrefix = '#keys=';
  const kMostKeys = 5000;
  // Of an address longer than this nothing is read.
  const kLongest = 16384;
  // Each name, and the key value of a keydown event that types it.
  const kKeys = {
    up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft', right: 'ArrowRight',
    pgup: 'PageUp', pgdn: 'PageDown', enter: 'Enter', esc: 'Escape', space: ' ',
  };
  const kToken = /^([a-z]+)(?:\*([1-9][0-9]{0,4}))?$/;

  // The names the hash holds in order; null when it holds none, or
  // anything that is not a name.
  function keysOf(hash) {
    if (typeof hash !== 'string' || hash.length > kLongest || !hash.startsWith(kPrefix)) {
      return null;
    }
    let text;
    try {
      text = decodeURIComponent(hash.slice(kPrefix.length));
    } catch {
      return null;
    }
    const names = [];
    for (const token of text.split(',')) {
      // Names in any case, as `vorne-issue shot` takes them.
      const match = kToken.exec(token.toLowerCase());
      if (!match || !Object.hasOwn(kKeys, match[1])) return null;
      const count = Number(match[2] ?? 1);
      if (names.length + count > kMostKeys) return null;
      for (let k = 0; k < count; ++k) names.push(match[1]);
    }
    return names;
  }

  // The hash for the names, a run of one name as name*count; '' for none,
  // and null for more than the address keeps.
  function hashOf(names) {
    if (names.length === 0) return '';
    if (names.length > kMostKeys) return null;
    const tokens = [];
    for (let at = 0; at < names.length;) {
      let run = 1;
      while (names[at + run] === names[at]) ++run;
      tokens.push(run === 1 ? names[at] : `${names[at]}*${run}`);
      at += run;
    }
    return kPrefix + tokens.join(',');
  }

  return { keysOf, hashOf, keys: kKeys, mostKeys: kMostKeys };
})();
