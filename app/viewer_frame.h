// The fixed frame of the article viewer: header rows 1-3 with the title,
// author and percent fields, and the key help on row 23.
#pragma once

namespace app {

inline constexpr int kPercentBarRow = 2;
inline constexpr int kPercentBarColumn = 62;
inline constexpr int kPercentBarSquares = 10;

// The cells of "[ESC] To Exit" in the key help.
bool on_exit_help(int row, int column);

// Expects a freshly cleared screen with the cursor at row 1, column 1.
// Leaves the colour set to 2 on 0 (green on black).
void DrawViewerFrame();

}  // namespace app
