// The page around the reader: it starts the program's build for the issue,
// hands it the issue's files (index.html's start script fetches them),
// paints the screens the program presents on the canvas (and their glyphs in
// a text layer), hands it the keys, and does its waits, so that the page is
// idle while the program waits for a key.
'use strict';

(function () {
  const kScreenWidth = 640;
  const kScreenHeight = 400;
  const kRows = 25;
  // From this many device pixels to a screen pixel on, whole numbers keep every pixel square.
  const kWholeScaleFrom = 2;

  const box = document.getElementById('screen-box');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const textLayer = document.getElementById('screen-text');
  const keyRow = document.getElementById('keys');
  const endPanel = document.getElementById('ended');
  const endText = document.getElementById('ended-text');
  const restartButton = document.getElementById('restart');
  const encoder = new TextEncoder();

  // What tests and benchmarks watch: counters and times, no timers.
  const state = {
    runs: 0, // programs started
    presented: 0, // screens the program presented
    painted: 0, // the last presented screen painted on the canvas, by its number
    described: 0, // the last presented screen in the text layer, by its number
    keys: 0, // keys the program got
    waiting: false, // the program waits for a key
    waits: 0, // times it began to wait
    ended: false,
    firstPaintMs: null, // after the start of navigation
    keyToPaintMs: null, // from the last key's event to the paint of the screen it made
    blinking: false, // the blink timer runs
    blinkPhase: 'visible', // the phase on the canvas
    error: null,
    refused: null, // why the page does not take the issue's address
  };
  window.vorne = state;

  let program = null; // the running module
  let screens = { visible: null, hidden: null };
  let screenText = null; // { text, number } of a screen the text layer does not show yet
  let hiddenPhase = false;
  let blinkTimer = null;
  let paintRequested = false;
  let endWait = null; // ends the program's wait for a key
  let keyTime = null; // the event time of a key whose screen is not painted yet
  const fitPending = new Set(); // text rows to fit to the screen's width
  let scale = 1;
  let heldKeys = null; // keys typed before the issue's files are all in

  // The program's imports that wait, by their name, which the browser
  // suspends the program on where it has JSPI.
  const kWaitPrefix = 'host_wait_';

  function loadScript(source) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = source;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`${source} could not be loaded`));
      document.head.appendChild(script);
    });
  }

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

  // Scales the screen to the window: whole device pixels where there are
  // enough of them, smoothing where there are fewer than screen pixels.
  let laidOut = false;
  function layout() {
    laidOut = true;
    const ratio = window.devicePixelRatio || 1;
    const spare = keyRow.offsetHeight + endPanel.offsetHeight + 24;
    const fit = Math.min(window.innerWidth / kScreenWidth,
                         Math.max(window.innerHeight - spare, kScreenHeight / 4) / kScreenHeight);
    const devicePixels = fit * ratio;
    scale = devicePixels >= kWholeScaleFrom ? Math.floor(devicePixels) / ratio : fit;
    box.style.width = `${kScreenWidth * scale}px`;
    box.style.height = `${kScreenHeight * scale}px`;
    box.classList.toggle('smooth', devicePixels < 1);
    const rowHeight = (kScreenHeight / kRows) * scale;
    textLayer.style.fontSize = `${rowHeight}px`;
    textLayer.style.lineHeight = `${rowHeight}px`;
    for (const row of textLayer.children) fitPending.add(row);
    fitRows();
  }

  // Each text row as wide as the screen, whatever the font's glyph widths.
  function fitRows() {
    const width = kScreenWidth * scale;
    for (const row of fitPending) {
      const natural = row.offsetWidth;
      if (natural > 0) row.style.transform = `scaleX(${width / natural})`;
    }
    fitPending.clear();
  }

  function showText(text) {
    const lines = text.split('\n');
    while (textLayer.children.length < lines.length) {
      textLayer.appendChild(document.createElement('div'));
    }
    lines.forEach((line, index) => {
      const row = textLayer.children[index];
      // Only rows that changed are announced.
      if (row.textContent !== line) {
        row.textContent = line;
        fitPending.add(row);
      }
    });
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
    showText(screenText.text);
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
    if (image) context.putImageData(image, 0, 0);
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
  }

  function stopBlinking() {
    clearInterval(blinkTimer);
    blinkTimer = null;
    hiddenPhase = false;
    state.blinking = false;
  }

  // A timer only while blinking cells are on the screen.
  function blink(phaseMilliseconds) {
    if (!screens.hidden) {
      if (blinkTimer !== null) stopBlinking();
      return;
    }
    if (blinkTimer !== null) return;
    hiddenPhase = false;
    state.blinking = true;
    blinkTimer = setInterval(() => {
      hiddenPhase = !hiddenPhase;
      requestPaint();
    }, phaseMilliseconds);
  }

  function imageOf(pixels) {
    return pixels && new ImageData(new Uint8ClampedArray(pixels.buffer), kScreenWidth, kScreenHeight);
  }

  function endTheWait() {
    if (endWait) endWait();
  }

  // What the program's back end calls, for the program of one run.
  function hostFor(run) {
    const current = () => run === state.runs;
    return {
      fetchIssue,
      fetchCatalog,
      filesIn: () => filesComing,
      issueDirectory: () => vorneStart.directory,
      present(visible, hidden, text, blinkPhaseMilliseconds) {
        if (!current()) return;
        ++state.presented;
        screens = { visible: imageOf(visible), hidden: imageOf(hidden) };
        screenText = { text, number: state.presented };
        blink(blinkPhaseMilliseconds);
        requestPaint();
      },
      // Until a key comes, or the time is up when it is not negative.
      waitForKey(milliseconds) {
        return new Promise((resolve) => {
          let timer = null;
          state.waiting = true;
          ++state.waits;
          endWait = () => {
            clearTimeout(timer);
            endWait = null;
            state.waiting = false;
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
      finished() {
        if (!current()) return;
        stopBlinking();
        requestPaint();
        state.ended = true;
        program = null;
        showEnd('The program has ended.');
      },
    };
  }

  function showEnd(message) {
    endText.textContent = message;
    endPanel.hidden = false;
    layout();
    restartButton.focus();
  }

  // An issue address the page does not take: why, and no program nor screen.
  function refuse(refusal) {
    state.refused = refusal;
    state.ended = true;
    box.hidden = true;
    restartButton.hidden = true;
    showEnd(refusal);
  }

  function failed(error) {
    state.error = String(error);
    showEnd('The reader could not be loaded from this address.');
  }

  function aborted(what) {
    state.error = String(what);
    state.ended = true;
    program = null;
    stopBlinking();
    showEnd('The program stopped unexpectedly.');
  }

  async function start() {
    if (vorneStart.refusal) {
      refuse(vorneStart.refusal);
      return;
    }
    const run = ++state.runs;
    state.ended = false;
    endPanel.hidden = true;
    program = null;
    endWait = null;
    heldKeys = [];
    laidOut = false;
    try {
      // Vorne #1's catalog built in, or the program that reads the issue's own.
      const kind = (await vorneStart.catalog) ? 'catalog' : 'builtin';
      const build = vorneStart.programs[kind][vorneStart.wait];
      if (build.script && !window[build.factory]) await loadScript(build.script);
      const module = await window[build.factory]({
        host: hostFor(run),
        onAbort: aborted,
        // The code that index.html began to compile, the same for every start.
        instantiateWasm(imports, receive) {
          if (vorneStart.wait === 'jspi') suspendOnWaits(imports);
          vorneStart.code(build.code).then((code) => WebAssembly.instantiate(code, imports))
            .then((instance) => receive(vorneStart.wait === 'jspi' ? mainSuspends(instance) : instance))
            .catch(failed);
          return {};
        },
      });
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

  // A key for the program: true when the browser must not act on it too.
  // One typed before the issue's files are all in waits for them; the
  // program's key table says already what the browser may do with it.
  function deliverKey(key, shift, alt, ctrl, meta, time) {
    if (heldKeys) {
      heldKeys.push([key, shift, alt, ctrl, meta, time]);
      if (!program) return !ctrl && !meta;
      return writeKeyName(key) && program._vorne_key_kept(shift, alt, ctrl, meta);
    }
    if (!program || !writeKeyName(key)) return false;
    const keysBefore = state.keys;
    const keepFromBrowser = program._vorne_key(shift, alt, ctrl, meta);
    if (state.keys !== keysBefore) keyTime = time;
    return keepFromBrowser;
  }

  function pressKey(key) {
    deliverKey(key, false, false, false, false, performance.now());
  }

  window.addEventListener('keydown', (event) => {
    if (event.isComposing || state.ended) return;
    if (deliverKey(event.key, event.shiftKey, event.altKey, event.ctrlKey, event.metaKey,
                   performance.now())) {
      event.preventDefault();
    }
  });

  // The on-screen keys, for a touch screen.
  keyRow.addEventListener('pointerdown', (event) => {
    const button = event.target.closest('button[data-key]');
    if (!button) return;
    event.preventDefault();
    pressKey(button.dataset.key);
  });
  window.addEventListener('touchstart', () => {
    if (!document.body.classList.contains('touch')) {
      document.body.classList.add('touch');
      layout();
    }
  }, { passive: true, once: true });

  // The wheel and a vertical swipe over the screen: a row of movement is Up or Down.
  let wheelRest = 0;
  box.addEventListener('wheel', (event) => {
    event.preventDefault();
    const rowHeight = box.clientHeight / kRows;
    const rows = event.deltaMode === WheelEvent.DOM_DELTA_PIXEL ? event.deltaY / rowHeight
                                                                : Math.sign(event.deltaY);
    // Turning the wheel back starts afresh.
    if (Math.sign(rows) !== Math.sign(wheelRest)) wheelRest = 0;
    wheelRest += rows;
    for (; wheelRest >= 1; --wheelRest) pressKey('ArrowDown');
    for (; wheelRest <= -1; ++wheelRest) pressKey('ArrowUp');
  }, { passive: false });

  let swipeY = null;
  box.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'touch') swipeY = event.clientY;
  });
  box.addEventListener('pointermove', (event) => {
    if (swipeY === null || event.pointerType !== 'touch') return;
    const rowHeight = box.clientHeight / kRows;
    // A finger moving up brings the lines below into view.
    for (; event.clientY <= swipeY - rowHeight; swipeY -= rowHeight) pressKey('ArrowDown');
    for (; event.clientY >= swipeY + rowHeight; swipeY += rowHeight) pressKey('ArrowUp');
  });
  for (const type of ['pointerup', 'pointercancel']) {
    box.addEventListener(type, () => { swipeY = null; });
  }

  restartButton.addEventListener('click', start);
  window.addEventListener('resize', layout);
  start();
})();
