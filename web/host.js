// The page around the reader: it starts the program the issue needs (the
// start script fetches it and the issue's files), hands it the files, paints
// the screens it presents on the canvas, keeps their glyphs in a text layer
// and tells screen readers what changed, hands it the keys, and does its
// waits, so that the page is idle while the program waits for a key. The
// address keeps the keys that lead to the screen shown (address_keeper.js),
// the pointer gives keys and clicks too (screen_gestures.js).
'use strict';

(function () {
  const kScreenWidth = 640;
  const kScreenHeight = 400;
  const kRows = 25;
  const kColumns = 80;

  const box = document.getElementById('screen-box');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const largeCanvas = document.getElementById('screen-large');
  const largeContext = largeCanvas.getContext('2d', { alpha: false });
  const textLayer = document.getElementById('screen-text');
  const teller = document.getElementById('told');
  const heading = document.getElementById('issue-name');
  const loadingLine = document.getElementById('loading');
  const keyRow = document.getElementById('keys');
  const hints = document.getElementById('hints');
  const sideways = document.getElementById('sideways');
  const fullScreenButton = document.getElementById('full-screen');
  const endPanel = document.getElementById('ended');
  const endText = document.getElementById('ended-text');
  const restartButton = document.getElementById('restart');
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');

  // What tests and benchmarks watch: counters and times, no timers.
  const state = {
    runs: 0, // programs started
    presented: 0, // screens the program presented
    painted: 0, // the last presented screen painted on the canvas, by its number
    described: 0, // the last presented screen in the text layer, by its number
    keys: 0, // keys the program got, of clicks too
    clicks: 0, // clicks the program took as keys
    waiting: false, // the program waits for a key
    resting: false, // and without a time limit: nothing more happens until one comes
    waits: 0, // times it began to wait
    ended: false,
    firstPaintMs: null, // after the start of navigation
    keyToPaintMs: null, // from the last key's event to the paint of the screen it made
    blinking: false, // the blink timer runs
    blinkPhase: 'visible', // the phase on the canvas
    told: [], // the lines last told to screen readers
    tellings: 0, // times something was told
    scale: null, // how the screen is drawn: vorneScreenScale's answer
    loading: false, // files the issue needs are still coming
    error: null,
    refused: null, // why the page does not start the reader here
  };
  window.vorne = state;

  let program = null; // the running module
  let screens = { visible: null, hidden: null };
  let screenText = null; // { text, lit, number } of a screen the text layer does not show yet
  let lastPresented = null; // { text, visible } of the last screen presented
  let lastTold = null; // the screen as last told: { rows, lit }
  let hiddenPhase = false;
  let blinkTimer = null;
  let blinkPhaseMilliseconds = 0;
  let paintRequested = false;
  let endWait = null; // ends the program's wait for a key
  let keyTime = null; // the event time of a key whose screen is not painted yet
  const fitPending = new Set(); // text rows to fit to the screen's width
  let heldKeys = null; // keys given before the issue's files are all in
  let wordNames = null; // the key names of the address by the key word they give

  // The program's imports that wait, by their name, which the browser
  // suspends the program on where it has JSPI.
  const kWaitPrefix = 'host_wait_';

  // What the program's issue files and catalog file come through: a file
  // the server had goes among the program's files.
  function storeFile(module, file) {
    const name = encoder.encode(file.name);
    const at = module._vorne_file_space(name.length, file.bytes.length);
    module.HEAPU8.set(name, at);
    module.HEAPU8.set(file.bytes, at + name.length);
    module._vorne_file_stored();
  }

  // What the program waits for when a file it asked for was not at hand.
  let filesComing = Promise.resolve();

  // Stores the first file, which is all the program's first screen needs:
  // at once when it is at hand (true), else once it is in (filesComing).
  // The others are asked for once that screen is painted, so that their
  // requests do not hold it up; keys are held back until they are in too.
  function fetchIssue(names, module) {
    const run = state.runs;
    const store = (file) => {
      if (file) storeFile(module, file);
    };
    const fetchTheRest = () => afterNextPaint(() => {
      Promise.all(names.slice(1).map((name) => vorneStart.file(name).then(store))).then(() => {
        if (run === state.runs) releaseKeys();
      });
    });
    const first = vorneStart.atHand(names[0]);
    if (first !== undefined) {
      store(first);
      fetchTheRest();
      return true;
    }
    filesComing = vorneStart.file(names[0]).then((file) => {
      store(file);
      fetchTheRest();
    });
    return false;
  }

  // The catalog file the same way.
  function fetchCatalog(module) {
    const atHand = vorneStart.catalogAtHand();
    if (atHand !== undefined) {
      if (atHand) storeFile(module, atHand);
      return true;
    }
    filesComing = vorneStart.catalog.then((file) => {
      if (file) storeFile(module, file);
    });
    return false;
  }

  // What stands under the screen, when it is shown, in CSS pixels with the gap before it.
  function heightUnder(element) {
    if (element.hidden || getComputedStyle(element).display === 'none') return 0;
    return element.offsetHeight + parseFloat(getComputedStyle(box.parentElement).rowGap || 0);
  }

  // The screen as large as the window lets it be with even pixels; the
  // line of hints may go where it alone would keep the screen smaller.
  let laidOut = false;
  function layout() {
    laidOut = true;
    document.body.classList.remove('no-room-for-hints');
    const ratio = window.devicePixelRatio || 1;
    const scale = vorneScreenScale({
      width: window.innerWidth,
      height: window.innerHeight - heightUnder(keyRow) - heightUnder(sideways) -
        heightUnder(endPanel),
      optional: heightUnder(hints),
      ratio,
    });
    state.scale = scale;
    document.body.classList.toggle('no-room-for-hints', !scale.keepsOptional);
    box.style.width = `${scale.width}px`;
    box.style.height = `${scale.height}px`;
    alignToDevicePixels(ratio);
    box.classList.toggle('smooth', scale.smooth);
    const drawnLarger = scale.multiple > 1;
    box.classList.toggle('drawn-larger', drawnLarger);
    if (drawnLarger && largeCanvas.width !== kScreenWidth * scale.multiple) {
      largeCanvas.width = kScreenWidth * scale.multiple;
      largeCanvas.height = kScreenHeight * scale.multiple;
      largeContext.imageSmoothingEnabled = false;
    }
    if (drawnLarger) drawLarger();
    const rowHeight = scale.height / kRows;
    textLayer.style.fontSize = `${rowHeight}px`;
    textLayer.style.lineHeight = `${rowHeight}px`;
    textLayer.style.setProperty('--row-height', `${rowHeight}px`);
    for (const row of textLayer.children) fitPending.add(row);
    fitRows();
  }

  // The screen's corner on a device pixel, wherever centring puts it, so that
  // each of its pixels covers whole device pixels.
  function alignToDevicePixels(ratio) {
    box.style.left = box.style.top = '';
    const { left, top } = box.getBoundingClientRect();
    const offset = (at) => (Math.round(at * ratio) - at * ratio) / ratio;
    box.style.left = `${offset(left)}px`;
    box.style.top = `${offset(top)}px`;
  }

  // The screen pixel for pixel on the larger canvas, which the browser scales down smoothly.
  function drawLarger() {
    largeContext.drawImage(canvas, 0, 0, largeCanvas.width, largeCanvas.height);
  }

  // Each text row as wide as its cells on the screen, whatever the font's glyph widths.
  function fitRows() {
    const cellWidth = box.clientWidth / kColumns;
    for (const row of fitPending) {
      const natural = row.offsetWidth;
      const cells = [...row.textContent].length;
      if (natural > 0) row.style.transform = `scaleX(${(cells * cellWidth) / natural})`;
    }
    fitPending.clear();
  }

  // Rows without their trailing spaces, for copying; rows that only draw
  // are kept from screen readers.
  function showText(rows) {
    while (textLayer.children.length < rows.length) {
      textLayer.appendChild(document.createElement('div'));
    }
    rows.forEach((line, index) => {
      const row = textLayer.children[index];
      const text = line.replace(/ +$/, '');
      if (row.textContent !== text) {
        row.textContent = text;
        fitPending.add(row);
      }
      row.toggleAttribute('aria-hidden', vorneScreenSpeech.drawnOnly(line));
    });
  }

  // What changed, to screen readers, as a paragraph a line.
  function tell(lines) {
    if (lines.length === 0) return;
    teller.replaceChildren(...lines.map((line) => {
      const paragraph = document.createElement('p');
      paragraph.textContent = line;
      return paragraph;
    }));
    state.told = lines;
    ++state.tellings;
  }

  // Once the next frame is drawn.
  function afterNextPaint(then) {
    requestAnimationFrame(() => setTimeout(then));
  }

  function requestPaint() {
    if (paintRequested) return;
    paintRequested = true;
    requestAnimationFrame(paint);
  }

  // The text layer follows once the frame is out, so that its layout never holds up the canvas.
  function describe() {
    if (screenText === null) return;
    const rows = screenText.text.split('\n');
    showText(rows);
    const screen = { rows, lit: screenText.lit };
    tell(vorneScreenSpeech.told(lastTold, screen));
    lastTold = screen;
    state.described = screenText.number;
    screenText = null;
    fitRows();
  }

  function paint() {
    paintRequested = false;
    // Laid out with the first frame, so that nothing before it waits for a layout.
    if (!laidOut) layout();
    const hidden = hiddenPhase && screens.hidden !== null;
    const image = hidden ? screens.hidden : screens.visible;
    if (image) {
      context.putImageData(image, 0, 0);
      if (state.scale.multiple > 1) drawLarger();
    }
    state.blinkPhase = hidden ? 'hidden' : 'visible';
    if (state.painted === state.presented) return;
    setTimeout(describe);
    state.painted = state.presented;
    const now = performance.now();
    if (state.firstPaintMs === null) state.firstPaintMs = now;
    if (keyTime !== null) {
      state.keyToPaintMs = now - keyTime;
      keyTime = null;
    }
    showLoading();
  }

  function stopBlinking() {
    clearInterval(blinkTimer);
    blinkTimer = null;
    state.blinking = false;
    if (hiddenPhase) {
      hiddenPhase = false;
      requestPaint();
    }
  }

  // A timer only while blinking cells are on the screen, the tab is seen
  // and motion is welcome; else they hold their visible phase.
  function blink() {
    if (!screens.hidden || document.hidden || reducedMotion.matches) {
      stopBlinking();
      return;
    }
    if (blinkTimer !== null) return;
    state.blinking = true;
    blinkTimer = setInterval(() => {
      hiddenPhase = !hiddenPhase;
      requestPaint();
    }, blinkPhaseMilliseconds);
  }
  document.addEventListener('visibilitychange', blink);
  reducedMotion.addEventListener('change', blink);

  function imageOf(pixels) {
    return pixels && new ImageData(new Uint8ClampedArray(pixels.buffer), kScreenWidth, kScreenHeight);
  }

  function endTheWait() {
    if (endWait) endWait();
  }

  // The highlighted bar entry or menu item the program sees on its screen, or null.
  function litChoice(module) {
    const at = module._vorne_lit_choice();
    const end = module.HEAPU8.indexOf(0, at);
    const answer = decoder.decode(module.HEAPU8.subarray(at, end));
    if (!answer) return null;
    const [position, count, ...label] = answer.split('\n');
    return { label: label.join('\n'), position: Number(position), count: Number(count) };
  }

  // What the program's back end calls, for the program (module) of one run.
  function hostFor(run, module) {
    const current = () => run === state.runs;
    return {
      fetchIssue,
      fetchCatalog,
      filesIn: () => filesComing,
      issueDirectory: () => vorneStart.directory,
      issueNamed(name) {
        if (current()) showName(name || vorneStart.directory);
      },
      present(visible, hidden, text, phaseMilliseconds) {
        if (!current()) return;
        ++state.presented;
        screens = { visible: imageOf(visible), hidden: imageOf(hidden) };
        screenText = { text, lit: litChoice(module), number: state.presented };
        lastPresented = { text, visible };
        blinkPhaseMilliseconds = phaseMilliseconds;
        blink();
        requestPaint();
      },
      // Until a key comes, or the time is up when it is not negative.
      waitForKey(milliseconds) {
        if (current() && lastPresented) vorneAddressKeeper.atRest(lastPresented, heldKeys !== null);
        return new Promise((resolve) => {
          let timer = null;
          state.waiting = true;
          state.resting = milliseconds < 0;
          ++state.waits;
          endWait = () => {
            clearTimeout(timer);
            endWait = null;
            state.waiting = false;
            state.resting = false;
            resolve();
          };
          if (milliseconds >= 0) timer = setTimeout(endTheWait, milliseconds);
        });
      },
      pause(milliseconds) {
        return new Promise((resolve) => setTimeout(resolve, milliseconds));
      },
      keyArrived() {
        ++state.keys;
        endTheWait();
      },
      clickArrived: endTheWait,
      // The key words a click stood for: the address keeps them as keys.
      clickKeys(words) {
        if (!current()) return;
        ++state.clicks;
        state.keys += words.length;
        for (const word of words) vorneAddressKeeper.taken(nameOfWord(word));
      },
      finished() {
        if (!current()) return;
        stopBlinking();
        requestPaint();
        state.ended = true;
        program = null;
        vorneAddressKeeper.clear();
        showEnd('The program has ended.');
      },
    };
  }

  function showName(name) {
    document.title = name;
    heading.textContent = name;
    box.setAttribute('aria-label', name);
  }

  function showEnd(message) {
    endText.textContent = message;
    endPanel.hidden = false;
    state.loading = false;
    showLoading();
    layout();
    restartButton.focus();
  }

  // Where the reader cannot start: why, and what to do; no program nor screen.
  function refuse(why) {
    state.refused = why;
    state.ended = true;
    box.hidden = true;
    restartButton.hidden = true;
    showEnd(why);
  }

  function failed(error) {
    state.error = String(error);
    showEnd(`The reader could not be loaded: ${error.message || error}. Reload the page to try ` +
      'again.');
  }

  function aborted(what) {
    state.error = String(what);
    state.ended = true;
    program = null;
    stopBlinking();
    showEnd('The program stopped unexpectedly.');
  }

  // The loading line: how much has come, while the screen is still empty or
  // keys typed wait for the rest of the issue's files.
  let loadingShownFor = null;
  function showLoading() {
    const { received, expected, unknown } = vorneStart.progress ?? {};
    const waiting = state.painted === 0 || (heldKeys !== null && heldKeys.length > 0);
    loadingLine.hidden = !state.loading || !waiting;
    if (loadingLine.hidden) return;
    const kib = (bytes) => Math.round(bytes / 1024);
    const amount = unknown || !expected ? `${kib(received)} KiB`
      : `${kib(Math.min(received, expected))} of ${kib(expected)} KiB`;
    const text = state.painted === 0 ? `Loading… ${amount}`
      : `Loading the issue's files… ${amount}; the keys typed meanwhile wait for them`;
    if (text !== loadingShownFor) loadingLine.textContent = loadingShownFor = text;
  }
  let loadingRequested = false;
  function loadingChanged() {
    if (loadingRequested) return;
    loadingRequested = true;
    requestAnimationFrame(() => {
      loadingRequested = false;
      showLoading();
    });
  }

  // An issue with neither a catalog file nor the title image: as the
  // terminal's reader reports a directory it cannot enter, with the folder
  // and the files looked for.
  function noIssueThere() {
    const folder = vorneIssueFolder.shown(vorneStart.directory);
    const { catalogFile, titleImage } = vorneStart.issue;
    return `vorne: ${folder}: no issue there: the server has neither ${catalogFile} nor ` +
      `${titleImage} in it. Put the issue's files in the folder ${folder} beside the page, or ` +
      'name the folder that holds them, as in ?issue=myissue/.';
  }

  async function start(replay) {
    if (vorneStart.unable) {
      vorneStart.takeTyped();
      refuse(vorneStart.unable);
      return;
    }
    const run = ++state.runs;
    state.ended = false;
    state.loading = true;
    endPanel.hidden = true;
    program = null;
    endWait = null;
    wordNames = null;
    lastTold = null;
    lastPresented = null;
    vorneAddressKeeper.forget();
    heldKeys = [...(replay ?? []).map((name) => [vorneKeyAddress.keys[name], false, false,
      false, false, performance.now()]), ...vorneStart.takeTyped()];
    laidOut = false;
    if (run === 1 && location.search) showName(vorneStart.directory);
    box.focus({ preventScroll: true });
    showLoading();
    try {
      const { kind, build, ran, title } = await vorneStart.chosen;
      if (kind === 'builtin' && (await title) === null) {
        vorneStart.abandon();
        ran.catch(() => {});
        refuse(noIssueThere());
        return;
      }
      await ran;
      const module = {
        onAbort: aborted,
        // The code that the start script began to compile, the same for every start.
        instantiateWasm(imports, receive) {
          if (vorneStart.wait === 'jspi') suspendOnWaits(imports);
          vorneStart.code(build.code).then((code) => WebAssembly.instantiate(code, imports))
            .then((instance) => receive(vorneStart.wait === 'jspi' ? mainSuspends(instance) : instance))
            .catch(failed);
          return {};
        },
      };
      module.host = hostFor(run, module);
      await window[build.factory](module);
      if (run === state.runs && !state.ended) program = module;
    } catch (error) {
      failed(error);
    }
  }

  // With JSPI the waits suspend the program, which main, as a promise, can be.
  function suspendOnWaits(imports) {
    for (const [name, wait] of Object.entries(imports.env)) {
      if (name.startsWith(kWaitPrefix)) imports.env[name] = new WebAssembly.Suspending(wait);
    }
  }
  function mainSuspends(instance) {
    return { exports: { ...instance.exports, main: WebAssembly.promising(instance.exports.main) } };
  }

  function releaseKeys() {
    const keys = heldKeys;
    heldKeys = null;
    state.loading = false;
    showLoading();
    for (const key of keys) deliverKey(...key);
  }

  // Where the program reads a key's name; false when no key has one so long.
  function writeKeyName(key) {
    const bytes = encoder.encode(key);
    const at = program._vorne_key_name_buffer(bytes.length);
    if (!at) return false;
    program.HEAPU8.set(bytes, at);
    program.HEAPU8[at + bytes.length] = 0;
    return true;
  }

  // The address's name of the key the program reads now: the one that
  // gives the same key word, or space for any other key, which the reader
  // takes as "any key" alone.
  function addressName(shift, alt, ctrl, meta) {
    return nameOfWord(program._vorne_key_word(shift, alt, ctrl, meta));
  }
  function nameOfWord(word) {
    if (wordNames === null) {
      wordNames = new Map();
      for (const [name, key] of Object.entries(vorneKeyAddress.keys)) {
        if (writeKeyName(key)) wordNames.set(program._vorne_key_word(false, false, false, false), name);
      }
    }
    return wordNames.get(word) ?? 'space';
  }

  // A key for the program: true when the browser must not act on it too.
  // One typed before the issue's files are all in waits for them; the
  // program's key table says already what the browser may do with it.
  function deliverKey(key, shift, alt, ctrl, meta, time) {
    if (heldKeys) {
      heldKeys.push([key, shift, alt, ctrl, meta, time]);
      loadingChanged();
      if (!program) return vorneStart.keptEarly(key, alt, ctrl, meta);
      return writeKeyName(key) && program._vorne_key_kept(shift, alt, ctrl, meta);
    }
    if (!program || !writeKeyName(key)) return false;
    const keysBefore = state.keys;
    const name = addressName(shift, alt, ctrl, meta);
    writeKeyName(key);
    const keepFromBrowser = program._vorne_key(shift, alt, ctrl, meta);
    if (state.keys !== keysBefore) {
      keyTime = time;
      vorneAddressKeeper.taken(name);
    }
    return keepFromBrowser;
  }

  function pressKey(key) {
    deliverKey(key, false, false, false, false, performance.now());
  }

  // A click on a cell of the screen, which the program takes as the keys it
  // stands for there; none while the issue's files are still coming.
  function click(row, column) {
    if (!program || heldKeys || state.ended) return;
    keyTime = performance.now();
    program._vorne_click(row, column);
  }

  // Whether a click on the cell acts on what it shows: asked once a cell and screen.
  function onTarget(row, column) {
    return program !== null && !heldKeys && program._vorne_click_on_target(row, column);
  }

  // Keys go to the reader unless another control of the page has the focus.
  function forTheReader(target) {
    return !(target instanceof Element) || target === document.body ||
      target === document.documentElement || box.contains(target);
  }

  window.addEventListener('keydown', (event) => {
    if (event.isComposing || state.ended || !forTheReader(event.target)) return;
    if (deliverKey(event.key, event.shiftKey, event.altKey, event.ctrlKey, event.metaKey,
                   performance.now())) {
      event.preventDefault();
    }
  });

  vorneScreenGestures({
    box, keyRow, rows: kRows, columns: kColumns, press: pressKey, click, onTarget,
    screen: () => state.presented,
    touched() {
      document.body.classList.add('touch');
      layout();
    },
  });

  fullScreenButton.hidden = !document.fullscreenEnabled;
  fullScreenButton.addEventListener('click', () => {
    const change = document.fullscreenElement ? document.exitFullscreen()
      : document.documentElement.requestFullscreen();
    change.catch(() => {}).finally(() => box.focus({ preventScroll: true }));
  });
  document.addEventListener('fullscreenchange', () => {
    fullScreenButton.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
    layout();
  });

  // An address with other keys, written or gone back to, is another screen.
  window.addEventListener('hashchange', () => {
    const keys = vorneAddressKeeper.changed();
    if (keys !== undefined) start(keys);
  });

  if (vorneStart.progress) vorneStart.progress.changed = loadingChanged;
  restartButton.addEventListener('click', () => start(null));
  window.addEventListener('resize', layout);
  start(vorneKeyAddress.keysOf(location.hash));
})();
