#ifndef ZUNDREL_SCREEN_SCREEN_PRIMITIVES_H_
#define ZUNDREL_SCREEN_SCREEN_PRIMITIVES_H_

#include <string>

class Console;

// A double-line frame. Only its top row is written with line ends, so a
// frame may end on the window's last row without scrolling. The cursor is
// left on the bottom row, in the right column.
void DrawBox(Console& console, int left, int right, int top, int bottom);

// Writes the text with a line end so that its middle character (the right
// one of two) stands in `column` of `row`.
void CenterOnScreen(Console& console, int row, int column, const std::string& text);

#endif  // ZUNDREL_SCREEN_SCREEN_PRIMITIVES_H_
