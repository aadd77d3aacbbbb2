// The address that keeps the screen: the names of the keys the program took
// since it started, or since it was last back on its first screen with
// nothing to do, written into the address in place (no new history entry),
// no more often than browsers allow.
'use strict';

const vorneAddressKeeper = (() => {
  // The least time between two changes of the address: browsers refuse many at once.
  const kInterval = 250;

  let keys = [];
  let first = null; // the first screen the program waited on: { text, visible }
  let written = location.hash;
  let lastWrite = -Infinity;
  let timer = null;

  function sameScreen(a, b) {
    if (a.text !== b.text || a.visible.length !== b.visible.length) return false;
    for (let at = 0; at < a.visible.length; ++at) if (a.visible[at] !== b.visible[at]) return false;
    return true;
  }

  // now: at once, else once the interval since the last change is over.
  function write(now) {
    clearTimeout(timer);
    timer = null;
    // More keys than the address keeps: it keeps none.
    const hash = vorneKeyAddress.hashOf(keys) ?? '';
    if (hash === written || (hash === '' && !written)) return;
    const wait = lastWrite + kInterval - performance.now();
    if (!now && wait > 0) {
      timer = setTimeout(() => write(true), wait);
      return;
    }
    history.replaceState(history.state, '', `${location.pathname}${location.search}${hash}`);
    written = location.hash;
    lastWrite = performance.now();
  }

  window.addEventListener('pagehide', () => write(true));

  return {
    // A key the program took, by its name in the address.
    taken(name) {
      keys.push(name);
    },
    // The program waits for a key with every key it was given done with,
    // the screen ({ text, visible }) shown; the address follows unless keys
    // are still to come.
    atRest(screen, keysToCome) {
      if (first === null) {
        first = screen;
      } else if (keys.length > 0 && sameScreen(screen, first)) {
        keys = [];
      }
      if (!keysToCome) write(false);
    },
    // A new run of the program: no keys yet.
    forget() {
      keys = [];
      first = null;
    },
    // The program ended: no keys, at once.
    clear() {
      keys = [];
      first = null;
      write(true);
    },
    // An address written elsewhere (a link, the address bar): its keys, or
    // undefined for the one the keeper wrote itself.
    changed() {
      if (location.hash === written) return undefined;
      written = location.hash;
      return vorneKeyAddress.keysOf(location.hash);
    },
  };
})();
