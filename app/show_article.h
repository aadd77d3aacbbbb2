// The article viewer: one article of an article file in the frame, paged
// with Up, Down, PgUp and PgDown, left with Escape.
#pragma once

namespace app {

// Shows the article that starts at the line article_marker of article_file.
// Every scroll key opens the file afresh and reads it again; of the article
// only where a few lines start is kept between keys, and only while the
// file is unchanged (see article_positions.h).
void ShowArticle();

// How a redraw reaches its window, all with the same result: from a place
// kept from earlier keys (the default), from the first line passing over
// lines outside the window, or reading and handling every line in turn.
enum class RedrawPath { kFromKeptPlace, kFromFirstLine, kLineByLine };
void SetRedrawPath(RedrawPath path);

}  // namespace app
