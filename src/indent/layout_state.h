#ifndef ZUNDREL_INDENT_LAYOUT_STATE_H_
#define ZUNDREL_INDENT_LAYOUT_STATE_H_

#include <span>

#include "indent/kept_regions.h"
#include "indent/line_reindenter.h"

// What the lines before a line leave for its layout: the level, and
// whether a region kept as written is open. 0 and none at the start of a
// file.
struct LayoutState {
  int level = 0;          // 0 to 32767
  bool in_region = false;
  bool operator==(const LayoutState&) const = default;
};

// Above any level a line can be laid out at: the state after lines that
// could not be laid out may be given it, and nothing is laid out from it.
constexpr long kHighestLevel = 32767;

// What a run of lines does to the state, for any state before it, nesting
// breaks included: a level below 0 after a line starts again from 0, so
// the level after the run is max(level before + rise, floor); a region is
// open after the run according to whether one was open before it. Shifts
// add up in order, which lets each part of a file be laid out once the
// parts before it are classified.
struct LayoutShift {
  long rise = 0;
  long floor = 0;
  bool region_after_outside = false;  // open after the run, when none was before it
  bool region_after_inside = true;    // open after the run, when one was before it

  // With `regions` kNone the markers are comment lines like any other.
  void Add(const ClassifiedLine& line, KeptRegions regions) {
    const long change = LevelChange(line);
    rise += change;
    floor = floor + change < 0 ? 0 : floor + change;
    if (regions == KeptRegions::kMarked) {
      // What the line is to the regions, found once for both states.
      const RegionMarker marker = RegionMarkerOf(line);
      KeptAsWritten(marker, region_after_outside);
      KeptAsWritten(marker, region_after_inside);
    }
  }
  // The same for lines one after another: the level's part counted in
  // locals, which the regions' references would keep in memory.
  void AddLines(std::span<const ClassifiedLine> lines, KeptRegions regions) {
    if (regions == KeptRegions::kMarked) {
      for (const ClassifiedLine& line : lines) Add(line, regions);
      return;
    }
    long up = rise, low = floor;
    for (const ClassifiedLine& line : lines) {
      const long change = LevelChange(line);
      up += change;
      low = low + change < 0 ? 0 : low + change;
    }
    rise = up;
    floor = low;
  }
  // The level, kept to kHighestLevel.
  LayoutState After(const LayoutState& before) const {
    long level = before.level + rise > floor ? before.level + rise : floor;
    if (level > kHighestLevel) level = kHighestLevel;
    return {static_cast<int>(level), before.in_region ? region_after_inside : region_after_outside};
  }
};

#endif  // ZUNDREL_INDENT_LAYOUT_STATE_H_
