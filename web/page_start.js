// From the page's first bytes: what keeps the reader from starting here (a
// page opened from a file, a browser without WebAssembly, an issue address
// the page does not take); else the issue's catalog file asked for first,
// then the one program the issue needs and its title image side by side,
// every byte counted as it comes in for the loading line. Keys typed before
// the host script is there are kept for it. host.js takes over from there.
// A page that holds its files within (vorne-issue publish --single-file
// defines vorneFilesWithin before this script) reads them from there and
// fetches nothing, so that it opens from a file too.
'use strict';

window.vorneStart = (() => {
  const { issue: kIssue, programs: kPrograms } = vornePageFacts;
  // Of a catalog file, what is read ahead for the name of its title image.
  const kLookAhead = 4096;
  // The keys the reader answers to, kept from the browser, which would
  // scroll or find with them, until the program says what it keeps.
  const kReaderKeys = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp',
    'PageDown', 'Enter', 'Escape']);

  // Whether a key is kept from the browser before the program is there.
  function keptEarly(key, alt, ctrl, meta) {
    return !alt && !ctrl && !meta && (kReaderKeys.has(key) || [...key].length === 1);
  }
  // Keys typed before the host takes them: [key, shift, alt, ctrl, meta, time].
  const typed = [];
  function keep(event) {
    if (event.isComposing) return;
    typed.push([event.key, event.shiftKey, event.altKey, event.ctrlKey, event.metaKey,
      performance.now()]);
    if (keptEarly(event.key, event.altKey, event.ctrlKey, event.metaKey)) event.preventDefault();
  }
  window.addEventListener('keydown', keep);
  function takeTyped() {
    window.removeEventListener('keydown', keep);
    return typed.splice(0);
  }

  const unable = (why) => ({ unable: why, takeTyped, keptEarly });
  const within = typeof vorneFilesWithin === 'object' ? vorneFilesWithin : null;
  if (location.protocol === 'file:' && !within) {
    const folder = vorneIssueFolder.shown(decodeURIComponent(
      location.pathname.slice(0, location.pathname.lastIndexOf('/') + 1)));
    return unable('This page is opened from a file, and a browser lets such a page read no ' +
      'other file, so it cannot read the issue. Serve its folder with a web server, such as ' +
      `python3 -m http.server -d "${folder}" 8000, and open http://localhost:8000/ instead.`);
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    return unable('The reader is a WebAssembly program, and this browser runs none: it may be ' +
      'switched off, as in some browsers\' safest or lockdown modes. Allow WebAssembly for this ' +
      'site, or open the page in another browser.');
  }
  const places = document.querySelector('meta[name="vorne-issue-places"]');
  // The issue within is the page's own, whatever the address says.
  const issue = within ? vorneIssueFolder(null, document.baseURI, '')
    : vorneIssueFolder(new URLSearchParams(location.search).get('issue'), document.baseURI,
      places ? places.content : '');
  if (issue.refusal) return unable(issue.refusal);

  // JSPI where the browser has it, which suspends the program in its waits.
  const wait = typeof WebAssembly.Suspending === 'function' &&
    typeof WebAssembly.promising === 'function' ? 'jspi' : 'asyncify';
  const directory = issue.folder;
  const address = (name) => directory + name.split('/').map(encodeURIComponent).join('/');
  // The program's fetches, which stop when the issue turns out not to be there.
  const programFetches = new AbortController();

  // A file within the page as a server would answer for it: its bytes, or 404.
  const kTypes = { js: 'text/javascript', wasm: 'application/wasm' };
  function fromWithin(url) {
    const name = decodeURIComponent(url);
    if (!Object.hasOwn(within, name)) return Promise.resolve(new Response(null, { status: 404 }));
    const text = atob(within[name]);
    const bytes = new Uint8Array(text.length);
    for (let at = 0; at < text.length; ++at) bytes[at] = text.charCodeAt(at);
    const type = kTypes[name.split('.').pop()] ?? 'application/octet-stream';
    return Promise.resolve(new Response(bytes,
      { headers: { 'Content-Type': type, 'Content-Length': String(bytes.length) } }));
  }
  const fetch = within ? fromWithin : window.fetch.bind(window);

  // Bytes come in and are counted; expected is what the servers said they
  // would send, unknown when one did not say or sent them compressed.
  const progress = { received: 0, expected: 0, unknown: false, changed: null };
  function counted(response) {
    const length = Number(response.headers.get('Content-Length'));
    if (length > 0 && !response.headers.get('Content-Encoding')) {
      progress.expected += length;
    } else {
      progress.unknown = true;
    }
    if (!response.body) return response;
    const reader = response.body.getReader();
    const body = new ReadableStream({
      async pull(controller) {
        const { done, value } = await reader.read();
        if (done) {
          controller.close();
          return;
        }
        progress.received += value.byteLength;
        progress.changed?.();
        controller.enqueue(value);
      },
      cancel: (reason) => reader.cancel(reason),
    });
    return new Response(body, { status: response.status, headers: response.headers });
  }
  const bytesOf = async (name, response) =>
    ({ name, bytes: new Uint8Array(await counted(response).arrayBuffer()) });

  // A name as the program asks for it, else in lower or upper case (the
  // reader finds its files without regard to letter case; a server may not).
  async function fetchFile(name) {
    for (const candidate of new Set([name, name.toLowerCase(), name.toUpperCase()])) {
      const response = await fetch(address(candidate));
      if (response.ok) return bytesOf(candidate, response);
    }
    return null;
  }
  // Each name's fetch, and what it found once it is done (null: nothing).
  const files = new Map();
  const found = new Map();
  const file = (name) => {
    if (!files.has(name)) {
      files.set(name, fetchFile(name).then((result) => {
        found.set(name, result);
        return result;
      }));
    }
    return files.get(name);
  };
  const codes = new Map();
  const code = (url) => {
    if (!codes.has(url)) {
      const { signal } = programFetches;
      codes.set(url, fetch(url, { signal }).then((response) => {
        if (!response.ok) throw new Error(`${url}: the server answered ${response.status}`);
        return WebAssembly.compileStreaming(counted(response))
          .catch(() => fetch(url, { signal }).then((again) => again.arrayBuffer())
            .then((bytes) => WebAssembly.compile(bytes)));
      }));
    }
    return codes.get(url);
  };
  // The program's JavaScript, run once it is in.
  async function script(url) {
    const response = await fetch(url, { signal: programFetches.signal });
    if (!response.ok) throw new Error(`${url}: the server answered ${response.status}`);
    const element = document.createElement('script');
    element.textContent = await counted(response).text();
    document.head.appendChild(element);
  }

  // The title image a catalog file names, read ahead of the program so that
  // its fetch goes beside the program's: a plain name on a line of its own
  // before the first table. The program reads the catalog itself and asks
  // for what it finds there; this only starts the likely fetch early.
  function titleImageOf(catalogFile) {
    const text = new TextDecoder().decode(catalogFile.bytes.subarray(0, kLookAhead));
    const plainName = new RegExp(
      `^\\s*${kIssue.titleImageKey}\\s*=\\s*"([\\w.-]+(?:/[\\w.-]+)*)"\\s*(?:#.*)?$`);
    for (const line of text.split(/\r?\n/)) {
      if (/^\s*\[/.test(line)) break;
      const match = plainName.exec(line);
      if (match && !match[1].split('/').some((part) => part === '.' || part === '..')) {
        return match[1];
      }
    }
    return null;
  }

  // Both spellings at once, so that an issue without one waits for no
  // second answer: not found under either, the issue has none.
  const catalog = Promise.all([kIssue.catalogFile, kIssue.catalogFile.toUpperCase()]
    .map(async (name) => {
      const response = await fetch(address(name));
      if (response.ok) return bytesOf(name, response);
      if (response.status === 404) return null;
      throw new Error(`vorne: ${directory}${name}: the server answered ${response.status} ` +
        `${response.statusText}; try again later`.trimEnd());
    })).then((spellings) => {
      const result = spellings.find(Boolean) ?? null;
      found.set(kIssue.catalogFile, result);
      return result;
    });

  // Then the program of Vorne #1's catalog built in, or the one that reads
  // the issue's own, with the title image beside it.
  const chosen = catalog.then((catalogFile) => {
    const kind = catalogFile ? 'catalog' : 'builtin';
    const build = kPrograms[kind][wait];
    code(build.code).catch(() => {});
    const title = catalogFile ? titleImageOf(catalogFile) : kIssue.titleImage;
    return { kind, build, ran: script(build.script), title: title && file(title) };
  });

  // What a fetch found, once it is done; undefined until then.
  const atHand = (name) => found.get(name);
  const catalogAtHand = () => found.get(kIssue.catalogFile);
  const abandon = () => programFetches.abort();
  return {
    directory, file, atHand, code, catalog, catalogAtHand, chosen, abandon, progress, wait,
    takeTyped, keptEarly, issue: kIssue,
  };
})();
