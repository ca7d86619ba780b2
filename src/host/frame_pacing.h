#ifndef ZUNDREL_HOST_FRAME_PACING_H_
#define ZUNDREL_HOST_FRAME_PACING_H_

#include <chrono>
#include <cstdint>

// How often a terminal draws a screen that keeps changing: a screen the
// program is about to wait on or end with at once, and so the first
// frame; otherwise at most one frame each 40 ms. During the pass the
// screen changes millions of times a second, and looking at the clock for
// every change would cost more than drawing, so the clock is looked at
// only every 64 changes.
class FramePacing {
 public:
  // True when the screen at `version` is to be drawn now. `drawing` tells
  // whether the terminal shows the program's screen already.
  bool DrawNow(uint64_t version, bool settled, bool drawing) {
    if (!settled && drawing && version - clock_version_ < kChangesPerClockLook) return false;
    clock_version_ = version;
    const auto now = std::chrono::steady_clock::now();
    if (!settled && drawing && now - last_draw_ < kFrameInterval) return false;
    last_draw_ = now;
    return true;
  }

 private:
  static constexpr auto kFrameInterval = std::chrono::milliseconds(40);
  static constexpr uint64_t kChangesPerClockLook = 64;

  // The screen's version when the clock was last looked at.
  uint64_t clock_version_ = 0;
  std::chrono::steady_clock::time_point last_draw_{};
};

#endif  // ZUNDREL_HOST_FRAME_PACING_H_
