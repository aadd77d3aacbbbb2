// The article viewer: one article of an article file in the frame, paged
// with Up, Down, PgUp and PgDown, left with Escape.
#pragma once

#include "app/reader_state.h"

namespace app {

// Shows the article that starts at the line article_marker of article_file.
// Every scroll key opens the file afresh and reads it again. Between keys
// only the places where a few of its lines start are kept, and only while
// the file is unchanged (console/line_places.h).
void ShowArticle();

// How the redraws to come reach their window (see RedrawPath).
void SetRedrawPath(RedrawPath path);

}  // namespace app
