// The article viewer: one article of an article file in the frame, paged
// with Up, Down, PgUp and PgDown, left with Escape.
#pragma once

namespace app {

// Shows the article that starts at the line article_marker of article_file.
// Every scroll key rereads the file from its first line; nothing of the
// article is kept between keys.
void ShowArticle();

}  // namespace app
