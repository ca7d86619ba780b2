#include "host/posix/tty_terminal.h"

#include <errno.h>
#include <linux/kd.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "host/code_page_437.h"
#include "host/posix/write_all.h"
#include "host/screen.h"

namespace {

// Kept where a signal handler can reach them.
struct termios g_saved_mode;
volatile sig_atomic_t g_mode_saved = 0;
volatile sig_atomic_t g_output_fd = -1;
volatile sig_atomic_t g_drawing = 0;

constexpr double kTicksPerSecond = 18.2;

std::string RowText(const Screen& screen, int row, size_t max_columns) {
  std::string_view cells = screen.Row(row);
  size_t end = cells.find_last_not_of(' ');
  size_t used = end == std::string_view::npos ? 0 : end + 1;
  if (used > max_columns) used = max_columns;
  std::string text;
  for (size_t i = 0; i < used; ++i)
    text += Cp437Glyph(static_cast<unsigned char>(cells[i]));
  return text;
}

}  // namespace

TtyTerminal::TtyTerminal(int input_fd, int output_fd)
    : in_(input_fd),
      out_(output_fd),
      in_tty_(isatty(input_fd) != 0),
      out_tty_(isatty(output_fd) != 0) {
  if (out_tty_) {
    char type = 0;
    on_virtual_console_ = ioctl(out_, KDGKBTYPE, &type) == 0;
  }
  if (in_tty_ && tcgetattr(in_, &g_saved_mode) == 0) {
    g_mode_saved = 1;
    struct termios raw = g_saved_mode;
    // Keys arrive one at a time without echo; Ctrl-C still interrupts.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    raw_ = tcsetattr(in_, TCSANOW, &raw) == 0;
  }
  g_output_fd = out_tty_ ? out_ : -1;
}

TtyTerminal::~TtyTerminal() { Finish(); }

void TtyTerminal::Out(const std::string& bytes) {
  WriteAll(out_, bytes.data(), bytes.size());
}

void TtyTerminal::Show(const Screen& screen, bool settled) {
  if (screen.version == shown_version_) return;
  if (!out_tty_) {
    // Plain output shows only the states the program waits on or ends in.
    if (settled) DumpText(screen);
    return;
  }
  if (!pacing_.DrawNow(screen.version, settled, drawing_)) return;
  Draw(screen);
}

void TtyTerminal::DumpText(const Screen& screen) {
  shown_version_ = screen.version;
  std::string text;
  for (int r = 1; r <= Screen::kRows; ++r) {
    std::string row = RowText(screen, r, Screen::kColumns);
    if (!row.empty()) text += row + "\n";
  }
  Out(text);
}

void TtyTerminal::Draw(const Screen& screen) {
  shown_version_ = screen.version;
  struct winsize size {};
  int rows = Screen::kRows, columns = Screen::kColumns;
  if (ioctl(out_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows = std::min<int>(size.ws_row, Screen::kRows);
    columns = std::min<int>(size.ws_col, Screen::kColumns);
  }
  std::string frame;
  if (!drawing_) {
    // Autowrap off, so that a narrow terminal clips instead of garbling.
    frame += "\x1b[?7l\x1b[H\x1b[2J";
    drawing_ = true;
    g_drawing = 1;
    drawn_rows_.assign(Screen::kRows, std::string());
  }
  frame += "\x1b[?25l";
  last_content_row_ = 0;
  for (int r = 1; r <= Screen::kRows; ++r) {
    std::string text = RowText(screen, r, static_cast<size_t>(columns));
    if (!text.empty()) last_content_row_ = r;
    if (r > rows || text == drawn_rows_[r - 1]) continue;
    drawn_rows_[r - 1] = text;
    // Erased before it is written: an erase after a text that fills the
    // last column would take that column with it.
    frame += "\x1b[" + std::to_string(r) + ";1H\x1b[2K" + text;
  }
  int column = std::min(screen.column, Screen::kColumns);
  if (screen.row <= rows && column <= columns) {
    frame += "\x1b[" + std::to_string(screen.row) + ";" +
             std::to_string(column) + "H\x1b[?25h";
  }
  Out(frame);
}

void TtyTerminal::Stream(const std::string& text) {
  std::string bytes;
  for (char c : text) {
    unsigned char code = static_cast<unsigned char>(c);
    if (code == 13) {
      if (out_tty_) bytes += '\r';
    } else if (code == 10 || code == 7) {
      bytes += c;
    } else if (code != 0) {
      bytes += Cp437Glyph(code);
    }
  }
  Out(bytes);
}

std::string TtyTerminal::PollKey() {
  if (input_ended_) return " ";
  struct pollfd p {in_, POLLIN, 0};
  int ready = poll(&p, 1, 0);
  if (ready < 0 && errno != EINTR) {
    input_ended_ = true;
    return " ";
  }
  if (ready <= 0) return "";
  if (p.revents & POLLNVAL) {
    input_ended_ = true;
    return " ";
  }
  char c;
  ssize_t n = read(in_, &c, 1);
  if (n == 1) return std::string(1, c);
  if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
    input_ended_ = true;
    return " ";
  }
  return "";
}

void TtyTerminal::WaitForKey() {
  if (input_ended_) return;
  struct pollfd p {in_, POLLIN, 0};
  while (poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
}

void TtyTerminal::PlayTone(int frequency, int ticks) {
  if (on_virtual_console_ && frequency > 0) {
    std::this_thread::sleep_until(tone_end_);
    int milliseconds = static_cast<int>(ticks * 1000 / kTicksPerSecond);
    int period = 1193180 / frequency;
    if (ioctl(out_, KDMKTONE, (milliseconds << 16) | (period & 0xFFFF)) == 0) {
      tone_end_ = std::chrono::steady_clock::now() +
                  std::chrono::milliseconds(milliseconds);
      return;
    }
  }
  if (out_tty_) Out("\a");
}

void TtyTerminal::Bell() {
  std::this_thread::sleep_until(tone_end_);
  if (out_tty_) Out("\a");
}

bool TtyTerminal::IsConsole() { return in_tty_ && out_tty_; }

void TtyTerminal::Warn(const std::string& text) { warnings_ += "zundrel: " + text + "\n"; }

void TtyTerminal::Finish() {
  if (drawing_) {
    // Below what the program left, so the shell's prompt does not cover it.
    int row = std::min(last_content_row_ + 1, Screen::kRows);
    Out("\x1b[" + std::to_string(row) + ";1H\x1b[?7h\x1b[?25h");
    drawing_ = false;
    g_drawing = 0;
  }
  if (raw_) {
    tcsetattr(in_, TCSANOW, &g_saved_mode);
    raw_ = false;
    g_mode_saved = 0;
  }
  if (!warnings_.empty()) {
    WriteAll(STDERR_FILENO, warnings_.data(), warnings_.size());
    warnings_.clear();
  }
}

void TtyTerminal::RestoreFromSignal() {
  if (g_mode_saved) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_mode);
  if (g_output_fd >= 0 && g_drawing) {
    static const char kRestore[] = "\x1b[?7h\x1b[?25h\r\n";
    WriteAll(g_output_fd, kRestore, sizeof kRestore - 1);
  }
}

void TtyTerminal::Pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
