// What the pointer gives the reader over the screen: as keys, the wheel (a
// row of movement or a line is Up or Down, a page PgUp or PgDn), one finger
// swiping (a row of movement is Up or Down) and the row of keys of a touch
// screen; as clicks on a cell, a click or a tap that neither swiped nor
// selected text. Two fingers zoom the page, which is the browser's: they
// send nothing, nor does the finger left once one is lifted. Over what a
// click acts on the pointer is a hand, else an arrow.
'use strict';

// ({ box, keyRow, rows, columns, press, click, onTarget, screen, touched }):
// the screen's element and its cells, the row of keys, what presses a key
// (its keydown key value), clicks a cell (row, column from 1) and tells
// whether a click there acts on what the cell shows, the number of the
// screen shown, and what is done at the first touch of the page.
const vorneScreenGestures = ({
  box, keyRow, rows, columns, press, click, onTarget, screen, touched,
}) => {
  keyRow.addEventListener('pointerdown', (event) => {
    const button = event.target.closest('button[data-key]');
    if (!button) return;
    event.preventDefault();
    press(button.dataset.key);
  });
  window.addEventListener('touchstart', touched, { passive: true, once: true });

  const rowHeight = () => box.clientHeight / rows;

  let wheelRest = 0;
  box.addEventListener('wheel', (event) => {
    event.preventDefault();
    const pages = event.deltaMode === WheelEvent.DOM_DELTA_PAGE;
    const turned = event.deltaMode === WheelEvent.DOM_DELTA_PIXEL
      ? event.deltaY / rowHeight() : event.deltaY;
    // Turning the wheel back starts afresh.
    if (Math.sign(turned) !== Math.sign(wheelRest)) wheelRest = 0;
    wheelRest += turned;
    for (; wheelRest >= 1; --wheelRest) press(pages ? 'PageDown' : 'ArrowDown');
    for (; wheelRest <= -1; ++wheelRest) press(pages ? 'PageUp' : 'ArrowUp');
  }, { passive: false });

  // The cell under the pointer, from 1; null off the screen.
  function cellAt(event) {
    const rect = box.getBoundingClientRect();
    const row = Math.floor(((event.clientY - rect.top) / rect.height) * rows) + 1;
    const column = Math.floor(((event.clientX - rect.left) / rect.width) * columns) + 1;
    if (row < 1 || row > rows || column < 1 || column > columns) return null;
    return { row, column };
  }

  let swiped = false; // the finger down now, or last, sent keys
  // Where the button or the finger went down: the first touch of the page
  // may move the screen before the click comes.
  let pressed = null;
  box.addEventListener('click', (event) => {
    // The second of a double click, the end of a swipe or of a selection of text.
    if (event.detail > 1 || swiped || !document.getSelection().isCollapsed) return;
    const cell = pressed ?? cellAt(event);
    if (cell) click(cell.row, cell.column);
  });

  // A lookup a cell and a screen: the program is asked only when either changed.
  let pointedAt = null;
  box.addEventListener('pointermove', (event) => {
    if (event.pointerType === 'touch') return;
    const cell = cellAt(event);
    const at = cell && `${cell.row},${cell.column},${screen()}`;
    if (at === pointedAt) return;
    pointedAt = at;
    box.classList.toggle('on-target', cell !== null && onTarget(cell.row, cell.column));
  });
  box.addEventListener('pointerleave', () => {
    pointedAt = null;
    box.classList.remove('on-target');
  });

  const fingers = new Set();
  let swipe = null; // { finger, y } while one finger alone is down
  box.addEventListener('pointerdown', (event) => {
    if (fingers.size === 0) {
      swiped = false;
      pressed = cellAt(event);
    }
    if (event.pointerType !== 'touch') return;
    fingers.add(event.pointerId);
    swipe = fingers.size === 1 ? { finger: event.pointerId, y: event.clientY } : null;
  });
  box.addEventListener('pointermove', (event) => {
    if (swipe === null || event.pointerId !== swipe.finger) return;
    const height = rowHeight();
    // A finger moving up brings the lines below into view.
    for (; event.clientY <= swipe.y - height; swipe.y -= height) {
      press('ArrowDown');
      swiped = true;
    }
    for (; event.clientY >= swipe.y + height; swipe.y += height) {
      press('ArrowUp');
      swiped = true;
    }
  });
  for (const type of ['pointerup', 'pointercancel']) {
    box.addEventListener(type, (event) => {
      // Two fingers are no tap either.
      if (fingers.size > 1) swiped = true;
      fingers.delete(event.pointerId);
      swipe = null;
    });
  }
};
