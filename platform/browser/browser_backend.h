// The back end in a web page (the Emscripten build): the display drawn on
// the page's canvas, keys from its keydown events, and waits that give the
// page back to the browser until a key or the time comes. The page's host
// script (web/host.js) does the drawing and the waiting.
#pragma once

namespace platform {

// Makes the page's back end the one in use.
void install_browser_backend();

}  // namespace platform
