// How large the screen stands in the window and how it is drawn, so that
// every pixel of the screen is as wide as every other and strokes look
// even: whole device pixels a screen pixel where that fills most of the
// room; elsewhere the screen drawn at the next whole multiple and scaled
// down to the room by the browser, smoothly.
'use strict';

// ({ width, height, optional, ratio }) -> { width, height, multiple, smooth, keepsOptional }
//   width, height: the room in CSS pixels, with what must stay under the
//     screen taken off already; optional: CSS pixels under the screen that
//     may go (the line of hints) where they alone stop a whole multiple;
//     ratio: device pixels to a CSS pixel.
//   The answer: the screen's size in CSS pixels (whole device pixels each
//   way); multiple: the screen is
//   drawn at this many pixels a screen pixel (1: as it is); smooth: the
//   browser scales it smoothly (else pixel for pixel).
const vorneScreenScale = (() => {
  const kWidth = 640;
  const kHeight = 400;
  // A whole multiple is taken when it fills at least this share of the room.
  const kMostOfTheRoom = 0.9;
  // What a ratio such as 1.25 * 1.6 misses of a whole number.
  const kRounding = 1e-9;

  // Screen pixels to device pixels, as the room allows.
  function devicePixels(width, height, ratio) {
    return Math.max(Math.min(width / kWidth, height / kHeight), 0) * ratio;
  }

  function whole(devices) {
    return Math.floor(devices + kRounding);
  }

  function fillsMost(multiple, devices) {
    return multiple >= 1 && multiple / devices >= kMostOfTheRoom;
  }

  // In whole device pixels, each way.
  function sized(devices, ratio) {
    return {
      width: Math.round(kWidth * devices) / ratio, height: Math.round(kHeight * devices) / ratio,
    };
  }

  return ({ width, height, optional = 0, ratio = 1 }) => {
    const kept = devicePixels(width, height - optional, ratio);
    const all = devicePixels(width, height, ratio);
    if (optional > 0 && whole(all) > whole(kept) && fillsMost(whole(all), all)) {
      return { ...sized(whole(all), ratio), multiple: 1, smooth: false, keepsOptional: false };
    }
    if (fillsMost(whole(kept), kept)) {
      return { ...sized(whole(kept), ratio), multiple: 1, smooth: false, keepsOptional: true };
    }
    return {
      ...sized(kept, ratio), multiple: Math.max(1, Math.ceil(kept - kRounding)), smooth: true,
      keepsOptional: true,
    };
  };
})();
