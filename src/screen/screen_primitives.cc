#include "screen/screen_primitives.h"

#include <cmath>

#include "platform/dos.h"
#include "platform/run_error.h"

namespace {

// Frame characters of code page 437.
constexpr char kTopLeft = '\xC9';
constexpr char kTopRight = '\xBB';
constexpr char kBottomLeft = '\xC8';
constexpr char kBottomRight = '\xBC';
constexpr char kVertical = '\xBA';
constexpr char kHorizontal = '\xCD';

int RoundHalfEven(float x) { return static_cast<int>(std::nearbyint(x)); }

}  // namespace

void DrawBox(Dos& dos, const int16_t& left, const int16_t& right,
             const int16_t& top, const int16_t& bottom) {
  dos.MoveCursor(top, left);
  dos.WriteLine(std::string(1, kTopLeft));
  dos.MoveCursor(top, right);
  dos.WriteLine(std::string(1, kTopRight));
  dos.MoveCursor(bottom, left);
  dos.WriteText(std::string(1, kBottomLeft));
  dos.MoveCursor(bottom, right);
  dos.WriteText(std::string(1, kBottomRight));
  for (int r = top + 1; r <= bottom - 1; ++r) {
    dos.MoveCursor(r, left);
    dos.WriteText(std::string(1, kVertical));
    dos.MoveCursor(r, right);
    dos.WriteText(std::string(1, kVertical));
  }
  int edge = right - left - 1;
  if (edge < 0) throw RunError{kIllegalFunctionCall};
  std::string edge_text(static_cast<size_t>(edge), kHorizontal);
  dos.MoveCursor(top, left + 1);
  dos.WriteLine(edge_text);
  dos.MoveCursor(bottom, left + 1);
  dos.WriteText(edge_text);
}

void CenterOnScreen(Dos& dos, const float& row, const float& column,
                    const std::string& text) {
  long half = static_cast<long>(text.size()) / 2;
  float start = column - static_cast<float>(half);
  dos.MoveCursor(RoundHalfEven(row), RoundHalfEven(start));
  dos.WriteLine(text);
}
