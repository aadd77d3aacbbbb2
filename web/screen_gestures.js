// What the pointer gives the reader over the screen, as keys: the wheel (a
// row of movement or a line is Up or Down, a page PgUp or PgDn), one finger
// swiping (a row of movement is Up or Down) and the row of keys of a touch
// screen. Two fingers zoom the page, which is the browser's: they send
// nothing, nor does the finger left once one is lifted.
'use strict';

// ({ box, keyRow, rows, press, touched }): the screen's element and its row
// count, the row of keys, what presses a key (its keydown key value), and
// what is done at the first touch of the page.
const vorneScreenGestures = ({ box, keyRow, rows, press, touched }) => {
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

  const fingers = new Set();
  let swipe = null; // { finger, y } while one finger alone is down
  box.addEventListener('pointerdown', (event) => {
    if (event.pointerType !== 'touch') return;
    fingers.add(event.pointerId);
    swipe = fingers.size === 1 ? { finger: event.pointerId, y: event.clientY } : null;
  });
  box.addEventListener('pointermove', (event) => {
    if (swipe === null || event.pointerId !== swipe.finger) return;
    const height = rowHeight();
    // A finger moving up brings the lines below into view.
    for (; event.clientY <= swipe.y - height; swipe.y -= height) press('ArrowDown');
    for (; event.clientY >= swipe.y + height; swipe.y += height) press('ArrowUp');
  });
  for (const type of ['pointerup', 'pointercancel']) {
    box.addEventListener(type, (event) => {
      fingers.delete(event.pointerId);
      swipe = null;
    });
  }
};
