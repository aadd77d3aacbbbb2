// Which folder the page reads its issue from: the URL parameter issue, when
// it is a relative path to a folder below the page's own (no scheme, no
// leading / or \, no .. however it is encoded), or an address in one of the
// places the page's setting allows (the meta element vorne-issue-places in
// index.html). Anything else is refused with a message that says what was
// refused, why, and what the page takes; the start script then fetches
// nothing. Its shown() gives any text of an address as a message quotes it.
'use strict';

// (value of the parameter or null, the page's address, the setting's text)
//   -> { folder } or { refusal }
const vorneIssueFolder = (() => {
  const kDefaultFolder = 'issue/';
  // Of a refused value the message shows this many characters at most.
  const kShownLength = 80;
  // What the URL parser drops or reads as a break: C0 controls, DEL, C1.
  const kControl = /[\u0000-\u001f\u007f-\u009f]/;
  // Shown escaped too: the controls above, and those that turn text around.
  const kShownEscaped =
    /[\u0000-\u001f\u007f-\u009f\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069]/g;

  // The value as a server may see it in the end: every percent escape
  // undone, however often it was encoded; null when one is malformed.
  function decoded(value) {
    for (let text = value; ;) {
      let next;
      try {
        next = decodeURIComponent(text);
      } catch {
        return null;
      }
      if (next === text) return text;
      text = next;
    }
  }

  // The places the setting names, each an origin and a path that ends in /.
  // Names relative to the page are taken from its address; a place without
  // an origin of its own (data:, say) is none.
  function placesOf(setting, pageAddress) {
    const places = [];
    for (const name of setting.split(/\s+/).filter(Boolean)) {
      let url;
      try {
        url = new URL(name, pageAddress);
      } catch {
        continue;
      }
      if (url.origin === 'null') continue;
      const path = url.pathname.endsWith('/') ? url.pathname : `${url.pathname}/`;
      places.push({ name, origin: url.origin, path });
    }
    return places;
  }

  function within(url, origin, path) {
    return url.origin === origin && url.pathname.startsWith(path) && !url.username && !url.password;
  }

  // Why the value is refused; null when the folder is taken.
  function refusalOf(value, folder, pageAddress, places) {
    const plain = decoded(value);
    if (plain === null) return 'it holds a malformed percent escape';
    if (kControl.test(plain)) return 'it holds a control character';
    if (plain.includes('\\')) return 'it holds a backslash, which browsers take as /';
    if (/[?#]/.test(plain)) return 'it holds ? or #, which end a folder\'s address';
    if (plain.split('/').includes('..')) return 'it goes up a folder with ..';
    let target;
    try {
      target = new URL(folder, pageAddress);
    } catch {
      return 'it is no address';
    }
    const page = new URL('.', pageAddress);
    const scheme = plain.split('/')[0].includes(':');
    const relative = !scheme && !plain.startsWith('/');
    if (relative && within(target, page.origin, page.pathname)) return null;
    if (!relative && places.some((place) => within(target, place.origin, place.path))) return null;
    if (target.host && target.origin !== page.origin) {
      return `it is on another site (${target.host})`;
    }
    if (scheme) return `it names a scheme (${target.protocol})`;
    if (plain.startsWith('/')) {
      return 'it starts at the top of the site, not in a folder below the page';
    }
    return 'it leads out of the page\'s folder';
  }

  function shown(value) {
    const escaped = value.replace(kShownEscaped,
      (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`);
    return escaped.length > kShownLength ? `${escaped.slice(0, kShownLength)}…` : escaped;
  }

  const folderOf = (value, pageAddress, setting) => {
    if (!value) return { folder: kDefaultFolder };
    const folder = value.endsWith('/') ? value : `${value}/`;
    const places = placesOf(setting, pageAddress);
    const reason = refusalOf(value, folder, pageAddress, places);
    if (reason === null) return { folder };
    const elsewhere = places.length === 0 ? ''
      : `, or from an address in ${places.map((place) => place.name).join(', ')}`;
    return {
      refusal: `The page does not open the issue at "${shown(value)}": ${reason}. ` +
        'It opens an issue from a folder below its own, named by a relative path such as ' +
        `?issue=myissue/ or ?issue=issues/2024/${elsewhere}.`,
    };
  };
  // A text of the address as a message quotes it: its controls escaped, cut.
  folderOf.shown = shown;
  return folderOf;
})();
