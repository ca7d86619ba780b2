#ifndef ZUNDREL_SCREEN_SCREEN_PRIMITIVES_H_
#define ZUNDREL_SCREEN_SCREEN_PRIMITIVES_H_

#include <cstdint>
#include <string>

class Dos;

// A double-line frame. Only its top row is written with line ends, so a
// frame may end on the window's last row without scrolling. The cursor is
// left on the bottom row, in the right column.
void DrawBox(Dos& dos, const int16_t& left, const int16_t& right,
             const int16_t& top, const int16_t& bottom);

// Writes the text with a line end so that its middle character (the right
// one of two) stands in `column`.
void CenterOnScreen(Dos& dos, const float& row, const float& column,
                    const std::string& text);

#endif  // ZUNDREL_SCREEN_SCREEN_PRIMITIVES_H_
