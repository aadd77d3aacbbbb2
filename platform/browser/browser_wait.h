// A wait of the page's program on its host script: the program goes on when
// the promise a JavaScript expression gives resolves. Built for JSPI, the
// host hands the import to the browser to suspend the program on (it finds
// such imports by their name, host_wait_...); built for ASYNCIFY, the
// program unwinds and is wound up again.
#pragma once

#include <emscripten.h>

#if VORNE_PAGE_JSPI
#define VORNE_HOST_WAIT(name, params, promise) EM_JS(void, name, params, { return promise; })
#else
#define VORNE_HOST_WAIT(name, params, promise) EM_ASYNC_JS(void, name, params, { await promise; })
#endif
