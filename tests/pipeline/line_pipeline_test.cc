// The pass reads and classifies its source on other threads, ahead of the
// layout. Whatever it leaves behind must be what a pass that reads each
// line just before formatting it leaves: the same work file, the same
// error at the same point.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/run_error.h"
#include "dos/dos_host_error.h"
#include "base/text_reader.h"
#include "dos/console.h"
#include "dos/text_writer.h"
#include "driver/format_pass.h"
#include "fakes/fake_terminal.h"
#include "fakes/memory_file_system.h"
#include "host/screen.h"
#include "indent/format_error.h"
#include "indent/line_reindenter.h"
#include "indent/reindent_line.h"
#include "support/test_support.h"

namespace {

struct Outcome {
  std::string work_file;
  int error = 0;
};

// One line at a time, the plain order of the pass; a read fails after
// `reads_before_fault` reads that succeed (negative: none fails).
Outcome OneLineAtATime(const std::string& source, int reads_before_fault) {
  MemoryFileSystem files;
  files.Put("F", source);
  if (reads_before_fault >= 0) files.faults.push_back({"read", "F", kDeviceIoError, reads_before_fault});
  // The host's files as the DOS run sees them: failures as its run errors.
  DosHostFiles dos(files);
  TextReader reader(ReadsFrom(dos, dos.OpenRead("F")));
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
      emit(ReindentLine(reindenter, ClassifyLine(line)));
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
    // The work file goes when the run fails: what it held then.
    EXPECT_FALSE(run.fake.files.Has("PROG.@$@"));
    outcome.work_file = run.fake.files.removed.at(MemoryFileSystem::Normalize("PROG.@$@"));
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

TEST(LinePipeline, SameAsReadingEachLineJustBeforeFormattingIt) {
  const std::string source = LargeSource();
  const Outcome whole = WholeRun(source, -1);
  const Outcome reference = OneLineAtATime(source, -1);
  EXPECT_EQ(whole.error, 0);
  EXPECT_TRUE(whole.work_file == reference.work_file);
  EXPECT_NE(whole.work_file.find(kNestingErrorMarker), std::string::npos);
}

TEST(LinePipeline, AReadErrorStopsThePassWhereOneLineAtATimeWould) {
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

// The pass hands its lines between threads: read in batches, classified and
// laid out from a level carried over from the batch before, put out by the
// pass a batch at a time, the window fed only the rows it keeps. Each case
// puts one hand-over under strain; whatever the user is left with must be
// what putting out one line at a time leaves.
namespace {

struct Seen {
  int status = 0;
  std::string work_file;
  std::vector<std::string> window;  // rows 3 to 21 when the run stops
  std::vector<std::pair<int, int>> tones;
  int bells = 0;
};

struct Case {
  const char* name;
  std::string source;
  int width;
  const char* fault_op;  // "read" of the source, "write" of the work file, or ""
  int fault_pass;
};

constexpr const char* kWorkFile = "PROG.@$@";

std::string FaultFile(const std::string& op) { return op == "read" ? "PROG.BAS" : kWorkFile; }
// Not a full disk for the write: that takes the work file away, and what
// got through is what is compared.
int FaultError(const std::string& op) { return op == "read" ? kDeviceIoError : kPermissionDenied; }

std::vector<std::string> WindowRows(const Screen& screen) {
  std::vector<std::string> rows;
  for (int r = 3; r <= 21; ++r) rows.push_back(TrimRight(std::string(screen.Row(r))));
  return rows;
}

// One line at a time, the plain order of the pass: each line shown in the
// window, then written to the work file; after a line that breaks the
// nesting two tones, then the marker line, shown and written. A line that
// cannot be laid out stops the run with "Overflow" when its indentation
// is too deep, else "Out of string space"; the report follows in the window.
Seen OneLineAtATime(const Case& c) {
  MemoryFileSystem files;
  files.Put("PROG.BAS", c.source);
  const std::string op = c.fault_op;
  if (!op.empty()) files.faults.push_back({op, FaultFile(op), FaultError(op), c.fault_pass});
  FakeTerminal terminal;
  Console console(terminal);
  console.ClearScreen();
  console.SetTextWindow(3, 21);
  DosHostFiles dos(files);
  TextReader reader(ReadsFrom(dos, dos.OpenRead("PROG.BAS")));
  TextWriter writer(dos, dos.CreateNew(kWorkFile));
  const auto emit = [&](std::string_view text) {
    console.WriteLine(text);
    writer.WriteLine(text);
  };
  Seen seen;
  LineReindenter reindenter(c.width);
  std::string line;
  try {
    for (;;) {
      reader.ReadLine(line);
      std::string text;
      try {
        text = ReindentLine(reindenter, ClassifyLine(line));
      } catch (const FormatError& error) {
        throw RunError{error.kind == FormatError::kOverflow ? kOverflow : kOutOfStringSpace};
      }
      emit(text);
      const bool last = reader.AtEnd();
      if (reindenter.CheckNesting(last)) {
        console.PlayTone(555, 5);
        console.PlayTone(333, 9);
        emit(kNestingErrorMarker);
      }
      if (last) break;
    }
    writer.Flush();
  } catch (const RunError& error) {
    seen.status = 1;
    console.WriteLine("");
    console.WriteLine(std::string(RunErrorMessage(error.number)) +
                      " in line 0 of module ZUNDREL  at address 0000:0007");
    try {
      writer.Flush();  // as the files are closed at the end
    } catch (const RunError&) {
    }
  }
  seen.work_file = files.Data(kWorkFile);
  seen.window = WindowRows(console.screen());
  seen.tones = terminal.tones;
  seen.bells = terminal.bells;
  return seen;
}

Seen WholeRunOf(const Case& c) {
  FakeRun run;
  run.fake.files.Put("PROG.BAS", c.source);
  const std::string op = c.fault_op;
  if (!op.empty())
    run.fake.files.faults.push_back({op, FaultFile(op), FaultError(op), c.fault_pass});
  Seen seen;
  seen.status = run.Run("PROG " + std::to_string(c.width));
  // A failed run removes its work file: what it held then is compared.
  if (seen.status != 0) {
    EXPECT_FALSE(run.fake.files.Has(kWorkFile)) << c.name;
  }
  seen.work_file = seen.status == 0 ? run.fake.files.Data("PROG.BAS")
                                    : run.fake.files.removed.at(MemoryFileSystem::Normalize(kWorkFile));
  // A finished run clears the screen; a failed one leaves the window.
  if (seen.status != 0) seen.window = WindowRows(run.dos->console.screen());
  seen.tones = run.fake.terminal.tones;
  seen.bells = run.fake.terminal.bells;
  return seen;
}

std::string Repeat(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

// `text` cut or padded with blanks at its end to `size` bytes.
std::string ToSize(std::string text, size_t size) {
  text.resize(size, ' ');
  return text;
}

// Blocks nested `depth` deep around `body`.
std::string Nested(int depth, const std::string& body) {
  return Repeat("FOR i = 1 TO 2\r\n", depth) + body + Repeat("NEXT i\r\n", depth);
}

// Lines the window cannot take as one plain row: a bell, a tab, a line
// longer than a row, a form feed (clears the window), a vertical tab
// (cursor home), and an ordinary one after them.
std::string Unplain() {
  return "PRINT \"\a\" ' rings\r\n"
         "PRINT a,\tb ' tab\r\n"
         "PRINT \"" + std::string(150, 'w') + "\"\r\n"
         "' page\f\r\n"
         "x = 1 ' home\v\r\n"
         "PRINT \"plain\"\r\n";
}

std::vector<Case> Cases() {
  const std::string statements = Repeat("  PRINT i ' count\r\nLabel:\r\n\r\nIF i THEN x = 1\r\n", 6000);
  const std::string closers = Repeat("NEXT\r\n", 70000);  // a marker after every line
  std::vector<Case> cases = {
      {"blocks open across many batches", Nested(40, statements + Nested(3, statements)), 4, "", 0},
      {"a marker on every line, so on the last of every batch", closers, 4, "", 0},
      {"markers, then a read fails", closers + Nested(5, statements), 4, "read", 3},
      {"deep open blocks, then a read fails", Nested(30, statements + statements), 4, "read", 6},
      {"the read that looks for the end fails", Nested(8, statements), 4, "read",
       static_cast<int>(Nested(8, statements).size() / 65536) + 1},
      {"a work file block fails after a marker", closers + statements, 4, "write", 2},
      {"a work file block fails inside deep blocks", Nested(20, statements + Unplain()), 4, "write", 1},
      {"lines that are not plain rows, then a read fails", Repeat(Unplain() + statements.substr(0, 3000), 60),
       4, "read", 2},
      {"blank lines only", Repeat("\r\n", 300000), 4, "", 0},
      // Layouts larger than a batch holds, laid out where the pass is.
      {"nesting so deep a batch's layout does not fit at once", Nested(1500, "PRINT 1\r\n"), 8, "", 0},
      {"too deep to lay out, in the middle of a batch", statements + Nested(40, "PRINT 2\r\n"), 1000, "", 0},
      {"too long once laid out", statements + Nested(3, "PRINT \"" + std::string(30000, 'y') + "\"\r\n"),
       1000, "", 0},
      // Stretches the plain rule (a line ends at LF, with the CR before it)
      // cannot cut, far into the file, and the cut between two reads.
      {"a NUL, a lone CR and a Ctrl-Z after many reads",
       Nested(4, statements + "PRINT 1\0\r\n" + statements + "x = 1\ry = 2\r\n" + statements) + "\x1a", 4, "",
       0},
      {"a CR and its LF in two reads", ToSize(statements, 65535) + "\r\n" + statements, 4, "", 0},
      {"bare LF line ends, then a read fails", Repeat("FOR i = 1 TO 2\nPRINT i ' x\n\nNEXT\n", 40000), 4, "read",
       5},
      {"a line too long to read, far into the file",
       statements + "PRINT \"" + std::string(40000, 'z') + "\"\r\n" + statements, 4, "", 0},
      {"a lone CR and tabs far into the file", statements + "x = 1\ry = 2 ' a\tb\r\n\tPRINT\r\n" + statements, 4, "",
       0},
      {"a line just too long to read, well inside a chunk",
       statements.substr(0, 70000) + "\r\n'" + std::string(32767, 'q') + "\r\n" + statements, 4, "", 0},
      {"the longest line that can be read, well inside a chunk",
       statements.substr(0, 70000) + "\r\n'" + std::string(32766, 'q') + "\r\n" + statements, 1, "", 0},
      {"the file ends where a read ends", ToSize(statements, 4 * 65536 - 2) + "\r\n", 4, "", 0},
      {"the file ends where a read ends, and the read after fails", ToSize(statements, 4 * 65536 - 2) + "\r\n", 4,
       "read", 4},
      {"a read fails right after a line end", ToSize(statements, 3 * 65536 - 2) + "\r\n" + statements, 4, "read",
       3},
  };
  return cases;
}

}  // namespace

TEST(LinePipeline, EveryHandOverBetweenThreadsLeavesWhatOneLineAtATimeLeaves) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Seen reference = OneLineAtATime(c);
    const Seen seen = WholeRunOf(c);
    EXPECT_EQ(seen.status, reference.status);
    EXPECT_TRUE(seen.work_file == reference.work_file)
        << seen.work_file.size() << " bytes against " << reference.work_file.size();
    if (seen.status != 0) {
      EXPECT_EQ(seen.window, reference.window);
    }
    EXPECT_EQ(seen.tones, reference.tones);
    EXPECT_EQ(seen.bells, reference.bells);
  }
}
