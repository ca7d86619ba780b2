// The DOS screens on a Windows console: the console terminal over a
// console in memory (tests/fakes/fake_console_calls.h), driven by whole
// runs of the program (the usage screen, both help pages, the pass over a
// program with its final screen). A frame is one screen update (one Show):
// its cells go to the console in one call, so that no one looking between
// two calls sees rows of two frames, and the cursor is set only where it
// moves, shows or hides. After every settled frame the window shows the
// screen: the cells of code page 437 as the characters written out here,
// the rest of the window blank.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dos/dos.h"
#include "driver/run.h"
#include "fakes/fake_console_calls.h"
#include "fakes/fake_machine.h"
#include "host/screen.h"
#include "host/windows/console_terminal.h"

namespace {

// What a cell of the screen looks like on the console: printable ASCII as
// itself, the box and rule characters the screens draw as their Unicode
// characters; 0 for any other (then only "written" is checked).
wchar_t Looks(unsigned char code) {
  if (code >= 32 && code < 127) return static_cast<wchar_t>(code);
  static const std::map<unsigned char, wchar_t> kBoxes = {
      {0xB3, L'\u2502'}, {0xBA, L'\u2551'}, {0xBF, L'\u2510'}, {0xC0, L'\u2514'}, {0xC4, L'\u2500'},
      {0xC8, L'\u255A'}, {0xC9, L'\u2554'}, {0xBB, L'\u2557'}, {0xBC, L'\u255D'}, {0xCD, L'\u2550'},
      {0xD9, L'\u2518'}, {0xDA, L'\u250C'},
  };
  const auto it = kBoxes.find(code);
  return it == kBoxes.end() ? 0 : it->second;
}

constexpr wchar_t kOld = L'#';  // what the console showed before the run

struct Frame {
  int cell_writes, cursor_moves, cursor_shows;
  bool settled;
  int row, column;  // the screen's cursor
};

// The console terminal, each of its frames counted and, when settled,
// compared with the console. With `every_update`, each screen update is
// passed on as settled, so that the terminal draws every one (else it
// drops the frames of a pass that runs faster than it draws).
class CountingTerminal : public Terminal {
 public:
  CountingTerminal(FakeConsole& console, bool every_update)
      : console_(console), terminal_(console.calls()), every_update_(every_update) {}

  void Show(const Screen& screen, bool settled) override {
    settled = settled || every_update_;
    const int writes = console_.cell_writes, moves = console_.cursor_moves, shows = console_.cursor_shows;
    terminal_.Show(screen, settled);
    frames.push_back({console_.cell_writes - writes, console_.cursor_moves - moves, console_.cursor_shows - shows,
                      settled, screen.row, screen.column});
    if (settled) CheckShown(screen);
  }
  void Stream(const std::string& text) override { terminal_.Stream(text); }
  std::string PollKey() override { return terminal_.PollKey(); }
  void WaitForKey() override { terminal_.WaitForKey(); }
  void PlayTone(int frequency, int ticks) override { terminal_.PlayTone(frequency, ticks); }
  void Bell() override { terminal_.Bell(); }
  void Pause(int) override {}
  bool IsConsole() override { return terminal_.IsConsole(); }

  std::vector<Frame> frames;
  int mismatches = 0;

 private:
  void CheckShown(const Screen& screen) {
    for (int r = 1; r <= console_.rows(); ++r) {
      for (int c = 1; c <= console_.columns(); ++c) {
        const wchar_t shown = console_.At(r, c);
        bool right;
        if (r > Screen::kRows || c > Screen::kColumns) {
          right = shown == L' ';
        } else {
          const wchar_t looks = Looks(static_cast<unsigned char>(screen.Row(r)[static_cast<size_t>(c - 1)]));
          right = looks != 0 ? shown == looks : shown != kOld;
        }
        if (!right && ++mismatches <= 5)
          ADD_FAILURE() << "row " << r << ", column " << c << " shows U+" << std::hex << static_cast<int>(shown);
      }
    }
    const int column = std::min(screen.column, static_cast<int>(Screen::kColumns));
    const bool visible = screen.row <= console_.rows() && column <= console_.columns();
    EXPECT_EQ(console_.cursor_visible(), visible);
    if (visible) {
      EXPECT_EQ(console_.cursor_row(), screen.row);
      EXPECT_EQ(console_.cursor_column(), column);
    }
  }

  FakeConsole& console_;
  ConsoleTerminal terminal_;
  bool every_update_;
};

// About 9,000 lines, so that the pass screen changes many times.
std::string Program() {
  std::string text;
  for (int i = 0; i < 3000; ++i)
    text += "FOR i = 1 TO " + std::to_string(i) + "\r\nPRINT i ' line " + std::to_string(i) + "\r\nNEXT i\r\n";
  return text;
}

}  // namespace

TEST(WindowsConsoleFrames, EachFrameIsOneCallOfTheConsole) {
  struct Window {
    const char* what;
    int buffer_columns, buffer_rows, left, top, columns, rows;
    size_t block_limit;
  } windows[] = {
      {"80 by 25", 80, 300, 0, 0, 80, 25, 0},
      {"120 by 40, scrolled down the buffer", 120, 300, 0, 50, 120, 40, 0},
      {"70 by 20, smaller than the screen", 100, 100, 5, 3, 70, 20, 0},
      // A console that takes at most 64 KB a call: the first frame, the
      // whole window, goes a row at a time; the rest one call each.
      {"300 by 80 on an older console", 300, 100, 0, 0, 300, 80, 1u << 16},
  };
  for (const Window& w : windows) {
    for (const bool every_update : {false, true}) {
    for (const std::string arguments : {"", "/H", "PROG"}) {
      SCOPED_TRACE(std::string(w.what) + ", arguments \"" + arguments + "\"" +
                   (every_update ? ", every update drawn" : ""));
      FakeConsole console(w.buffer_columns, w.buffer_rows, w.left, w.top, w.columns, w.rows, kOld);
      console.block_limit = w.block_limit;
      MemoryFileSystem files;
      files.Put("PROG.BAS", Program());
      FakePrinter printer;
      FakeInterruptions interruptions;
      {
        CountingTerminal terminal(console, every_update);
        const Machine machine{&files,
                              &terminal,
                              &printer,
                              arguments,
                              [] { return std::string("12-22-2026"); },
                              [](std::function<void()> body) { return std::thread(std::move(body)); },
                              &interruptions,
                              2};
        {
          Dos dos(machine);
          RunProgram(dos);
        }
        const size_t whole = static_cast<size_t>(w.columns) * static_cast<size_t>(w.rows) * sizeof(CHAR_INFO);
        const int first_frame_writes = w.block_limit > 0 && whole > w.block_limit ? w.rows : 1;
        int drawn = 0, settled = 0;
        bool placed = false, shown_known = false, shown = false;
        int row = 0, column = 0;
        for (size_t i = 0; i < terminal.frames.size(); ++i) {
          const Frame& f = terminal.frames[i];
          SCOPED_TRACE("frame " + std::to_string(i));
          settled += f.settled;
          EXPECT_LE(f.cell_writes, drawn == 0 ? first_frame_writes : 1);
          if (drawn == 0 && f.cell_writes > 0) {
            EXPECT_EQ(f.cell_writes, first_frame_writes);
          }
          const bool drew = f.cell_writes + f.cursor_moves + f.cursor_shows > 0;
          if (!drew) continue;
          ++drawn;
          // The cursor: set where it moved since the last frame drawn, shown
          // or hidden where that changed.
          const int at = std::min(f.column, static_cast<int>(Screen::kColumns));
          const bool visible = f.row <= w.rows && at <= w.columns;
          EXPECT_EQ(f.cursor_moves, visible && (!placed || f.row != row || at != column) ? 1 : 0);
          EXPECT_EQ(f.cursor_shows, !shown_known || shown != visible ? 1 : 0);
          if (visible) {
            placed = true;
            row = f.row;
            column = at;
          }
          shown_known = true;
          shown = visible;
        }
        EXPECT_GE(drawn, arguments == "/H" || (every_update && arguments == "PROG") ? 3 : 1);
        EXPECT_GE(settled, 1);
        EXPECT_EQ(terminal.mismatches, 0);
      }
    }
    }
  }
}
