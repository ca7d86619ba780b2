#include "screen/screen_primitives.h"

#include "base/run_error.h"
#include "dos/console.h"

namespace {

// Frame characters of code page 437.
constexpr char kTopLeft = '\xC9';
constexpr char kTopRight = '\xBB';
constexpr char kBottomLeft = '\xC8';
constexpr char kBottomRight = '\xBC';
constexpr char kVertical = '\xBA';
constexpr char kHorizontal = '\xCD';

}  // namespace

void DrawBox(Console& console, int left, int right, int top, int bottom) {
  console.MoveCursor(top, left);
  console.WriteLine(std::string(1, kTopLeft));
  console.MoveCursor(top, right);
  console.WriteLine(std::string(1, kTopRight));
  console.MoveCursor(bottom, left);
  console.WriteText(std::string(1, kBottomLeft));
  console.MoveCursor(bottom, right);
  console.WriteText(std::string(1, kBottomRight));
  for (int r = top + 1; r <= bottom - 1; ++r) {
    console.MoveCursor(r, left);
    console.WriteText(std::string(1, kVertical));
    console.MoveCursor(r, right);
    console.WriteText(std::string(1, kVertical));
  }
  int edge = right - left - 1;
  if (edge < 0) throw RunError{kIllegalFunctionCall};
  std::string edge_text(static_cast<size_t>(edge), kHorizontal);
  console.MoveCursor(top, left + 1);
  console.WriteLine(edge_text);
  console.MoveCursor(bottom, left + 1);
  console.WriteText(edge_text);
}

void CenterOnScreen(Console& console, int row, int column, const std::string& text) {
  const int half = static_cast<int>(text.size() / 2);
  console.MoveCursor(row, column - half);
  console.WriteLine(text);
}
