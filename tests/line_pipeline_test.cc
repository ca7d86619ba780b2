// The pass reads and classifies its source on other threads, ahead of the
// layout. Whatever it leaves behind must be what a pass that reads each
// line just before formatting it leaves: the same work file, the same
// error at the same point.
#include <gtest/gtest.h>

#include <string>

#include "indent/line_reindenter.h"
#include "driver/format_pass.h"
#include "platform/fake/memory_file_system.h"
#include "platform/run_error.h"
#include "platform/text_reader.h"
#include "test_support.h"

namespace {

struct Outcome {
  std::string work_file;
  int error = 0;
};

// One line at a time, as the pass is specified; a read fails after
// `reads_before_fault` reads that succeed (negative: none fails).
Outcome OneLineAtATime(const std::string& source, int reads_before_fault) {
  MemoryFileSystem files;
  files.Put("F", source);
  if (reads_before_fault >= 0) files.faults.push_back({"read", "F", kDeviceIoError, reads_before_fault});
  TextReader reader(files, files.OpenRead("F"));
  Outcome outcome;
  const auto emit = [&](std::string_view text) {
    outcome.work_file.append(text);
    outcome.work_file += "\r\n";
  };
  LineReindenter reindenter(4);
  std::string line;
  try {
    for (;;) {
      reader.ReadLine(line);
      emit(reindenter.ReindentLine(ClassifyLine(line)));
      const bool last = reader.AtEnd();
      if (reindenter.CheckNesting(last)) emit(kNestingErrorMarker);
      if (last) break;
    }
  } catch (const RunError& e) {
    outcome.error = e.number;
  }
  return outcome;
}

Outcome WholeRun(const std::string& source, int reads_before_fault) {
  FakeRun run;
  run.fake.files.Put("PROG.BAS", source);
  if (reads_before_fault >= 0)
    run.fake.files.faults.push_back({"read", "PROG.BAS", kDeviceIoError, reads_before_fault});
  Outcome outcome;
  if (run.Run("PROG") != 0) {
    outcome.work_file = run.fake.files.Data("PROG.@$@");
    // The report names the error; only a read error in the pass counts.
    for (const std::string& row : run.Rows())
      if (row == "Device I/O error in line 0 of module ZUNDREL  at address 0000:0007")
        outcome.error = kDeviceIoError;
    if (outcome.error == 0) outcome.error = -1;
  } else {
    outcome.work_file = run.fake.files.Data("PROG.BAS");
  }
  return outcome;
}

// About 600 KB: many batches and 64 KiB blocks, lines across block
// boundaries, and blocks that close more than they open, so that the
// marker line comes up in the middle.
std::string LargeSource() {
  std::string source;
  for (int i = 0; source.size() < 600000; ++i) {
    source += "FOR i = 1 TO " + std::to_string(i) + "   ' loop " + std::to_string(i) + "\r\n";
    source += "  PRINT \"" + std::string(static_cast<size_t>(i % 300), 'x') + "\"\r\n";
    if (i % 97 == 0) source += "NEXT\r\nNEXT\r\n";  // one too many: a marker
    source += "NEXT i\r\n";
    if (i % 13 == 0) source += "\n";  // a bare LF line end now and then
  }
  return source;
}

}  // namespace

TEST(LineFeed, SameAsReadingEachLineJustBeforeFormattingIt) {
  const std::string source = LargeSource();
  const Outcome whole = WholeRun(source, -1);
  const Outcome reference = OneLineAtATime(source, -1);
  EXPECT_EQ(whole.error, 0);
  EXPECT_TRUE(whole.work_file == reference.work_file);
  EXPECT_NE(whole.work_file.find(kNestingErrorMarker), std::string::npos);
}

TEST(LineFeed, AReadErrorStopsThePassWhereOneLineAtATimeWould) {
  const std::string source = LargeSource();
  // The first read; reads in the middle; the one that finds the end.
  const int blocks = static_cast<int>(source.size() / 65536) + 1;
  for (int passes : {0, 1, 3, 7, blocks}) {
    const Outcome whole = WholeRun(source, passes);
    const Outcome reference = OneLineAtATime(source, passes);
    EXPECT_EQ(whole.error, kDeviceIoError) << passes;
    EXPECT_EQ(reference.error, kDeviceIoError) << passes;
    EXPECT_TRUE(whole.work_file == reference.work_file)
        << passes << ": " << whole.work_file.size() << " bytes against " << reference.work_file.size();
  }
}
