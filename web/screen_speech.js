// What a screen reader is told of a new screen, beside the text layer that
// holds all of it: where the eye sees the highlight move, the highlighted
// bar entry or menu item ("Articles, 2 of 6"); where it sees lines scroll
// in, those lines; otherwise the rows that changed. Of a row only its words
// are read out: not what it draws with box lines, blocks and shades, nor
// runs of dots, dashes and stars without a letter or digit.
'use strict';

const vorneScreenSpeech = (() => {
  // Box lines, blocks and shades, and the square of the viewer's bar.
  const kDrawing = /[\u2500-\u259f\u25a0]+/g;
  const kBlank = /[\s\u00a0]+/;
  const kWordly = /[\p{L}\p{N}]/u;
  // Rows whose text alone changed where the highlight moved: the
  // highlighted label over the label, and the label back.
  const kRowsOfAMove = 2;

  // The row's words, without what it draws.
  function spoken(row) {
    return row.replace(kDrawing, ' ').split(kBlank).filter((word) => kWordly.test(word))
      .join(' ');
  }

  // A row with nothing to read: blank, or drawn only.
  function drawnOnly(row) {
    return spoken(row) === '';
  }

  function choiceText(lit) {
    return `${lit.label}, ${lit.position} of ${lit.count}`;
  }

  function sameChoice(a, b) {
    return a === b || (a !== null && b !== null && a.label === b.label &&
      a.position === b.position && a.count === b.count);
  }

  // The shift (rows down; negative: up) that brings most of the rows that
  // changed from where they were, and the rows it does not explain.
  function rowsIn(before, after, changed) {
    let best = { shift: 0, explained: 0 };
    for (let shift = 1 - after.length; shift < after.length; ++shift) {
      if (shift === 0) continue;
      const explained = changed.filter((row) => !drawnOnly(after[row]) &&
        before[row + shift] === after[row]).length;
      if (explained > best.explained) best = { shift, explained };
    }
    if (best.explained === 0) return changed;
    return changed.filter((row) => before[row + best.shift] !== after[row]);
  }

  // (before, after) -> the lines to tell, in order; before is null for the
  // first screen. A screen: { rows: [text of each row], lit: the
  // highlighted choice ({ label, position, count }) or null }.
  function told(before, after) {
    const lines = [];
    const litChanged = !sameChoice(before?.lit ?? null, after.lit);
    const changed = after.rows.map((_, row) => row)
      .filter((row) => before === null || before.rows[row] !== after.rows[row]);
    const moved = litChanged && before?.lit && after.lit && changed.length <= kRowsOfAMove;
    if (!moved) {
      const rows = before === null ? changed : rowsIn(before.rows, after.rows, changed);
      for (const row of rows) {
        const words = spoken(after.rows[row]);
        if (words) lines.push(words);
      }
    }
    if (litChanged && after.lit) lines.push(choiceText(after.lit));
    return lines;
  }

  return { told, spoken, drawnOnly, choiceText };
})();
