// The issue's files in a page: fetched from beside it into the program's
// current directory before the reader starts.
#pragma once

namespace web {

// Every file the reader's menus name, each once, the title image first; a
// file the server does not have is left out, and the reader reports it when
// it opens it. Returns with the title image in; the page holds keys back
// until the other files are in as well.
void fetch_issue_files();

}  // namespace web
