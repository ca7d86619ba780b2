// Every file and printer operation of a run made to fail with each run
// error it can raise, on the fake machine: what the user sees, the exit
// status, and what each file holds afterwards. The table of outcomes is
// docs/reliability.md.
#include <gtest/gtest.h>

#include <map>

#include "base/run_error.h"
#include "support/doc_table.h"
#include "support/test_support.h"

namespace {

using Lines = std::vector<std::string>;

struct Fault {
  std::string op;    // the operation of the memory file system, or printer
  std::string name;  // the file it acts on
  int pass;          // calls that succeed first
  int error;
  bool print;        // a run with /P
  bool no_links;     // on a disk without hard links
  bool no_exchange;  // on a disk that cannot exchange two names
  // Expected outcome.
  std::string shown;  // "opening", "none", "no printer" or the report's location
  int status;
  std::string bas, bak, work, toc;  // "source", "formatted", "old", "partial", "kept", "-"
};

// A source large enough that the work file is written during the pass, and
// what it becomes, by the layout rules: a level is 4 blanks and the top
// level is the first; a trailing comment starts on the 16-column grid, here
// column 17, just after the code; a SUB line and its END SUB stand at column
// 1 while their body is two levels in.
std::string Source(bool formatted) {
  Lines lines;
  for (int i = 0; i < 4000; ++i) {
    const std::string n = std::to_string(i);
    lines.push_back(formatted ? "    FOR i = 1 TO " + n : "FOR i = 1 TO " + n);
    lines.push_back(formatted ? "        PRINT i ' line " + n : "PRINT i ' line " + n);
    lines.push_back(formatted ? "    NEXT i" : "NEXT i");
  }
  lines.push_back("SUB Show");
  lines.push_back(formatted ? "        PRINT 1" : "PRINT 1");
  lines.push_back("END SUB");
  return CrLf(lines);
}

const std::string kOldBackup = "old backup\r\n";

struct Outcome {
  std::string shown;
  int status;
  std::string bas, bak, work, toc;
};

std::string StateOf(const MemoryFileSystem& fs, const std::string& name,
                    const std::string& source, const std::string& formatted) {
  if (!fs.Has(name)) return "-";
  const std::string& data = fs.Data(name);
  if (data == source) return "source";
  if (data == formatted) return "formatted";
  if (data == kOldBackup) return "old";
  if (formatted.compare(0, data.size(), data) == 0) return "partial";
  return "kept";  // the contents file: present, whatever it holds
}

Outcome Observe(FakeRun& run, const std::string& source, const std::string& formatted) {
  Outcome o;
  o.status = run.status;
  o.shown = "none";
  const std::string marker = " in line 0 of module ZUNDREL  at address ";
  for (const std::string& row : run.Rows()) {
    size_t at = row.find(marker);
    if (at != std::string::npos) o.shown = row.substr(0, at) + " @" + row.substr(at + marker.size() + 5);
    if (row.find("No Printer Installed") != std::string::npos) o.shown = "no printer";
  }
  if (run.fake.terminal.streamed.find("Error while opening files.") != std::string::npos)
    o.shown = "opening";
  const MemoryFileSystem& fs = run.fake.files;
  o.bas = StateOf(fs, "PROG.BAS", source, formatted);
  o.bak = StateOf(fs, "PROG.BAK", source, formatted);
  o.work = StateOf(fs, "PROG.@$@", source, formatted);
  o.toc = fs.Has("PROG.TOC") ? "kept" : "-";
  return o;
}

std::vector<Fault> Cases() {
  std::vector<Fault> cases;
  bool no_links = false, no_exchange = false;
  auto add = [&](std::string op, std::string name, int pass, std::vector<int> errors, bool print,
                 std::string shown, int status, std::string bas, std::string bak, std::string work,
                 std::string toc) {
    for (int e : errors)
      cases.push_back({op, name, pass, e, print, no_links, no_exchange, shown, status, bas, bak, work, toc});
  };
  // Opening the two files: caught, nothing changes.
  add("open", "PROG.BAS", 0, {kFileNotFound, kPathNotFound, kPathFileAccessError, kPermissionDenied,
                              kDiskNotReady, kDiskMediaError},
      false, "opening", 1, "source", "old", "-", "-");
  // The lock that keeps a second run out, taken before the work file is made.
  add("lock", "PROG.BAS", 0, {kPathFileAccessError, kTooManyFiles}, false, "opening", 1, "source",
      "old", "-", "-");
  add("create", "PROG.@$@", 0, {kPathFileAccessError, kPermissionDenied, kDiskFull, kTooManyFiles,
                                kPathNotFound},
      false, "opening", 1, "source", "old", "-", "-");
  // The pass: the source stays, and the work file goes with the failed
  // run, whatever got into it.
  add("read", "PROG.BAS", 0, {kDeviceIoError, kDiskNotReady, kDiskMediaError}, false, "@0007", 1,
      "source", "old", "-", "-");
  add("write", "PROG.@$@", 0, {kDiskFull, kDeviceIoError, kPermissionDenied}, false, "@0007", 1, "source",
      "old", "-", "-");
  // Closing: the work file was complete but not in place; it goes.
  add("sync", "PROG.@$@", 0, {kDiskFull, kDeviceIoError}, false, "@0008", 1, "source", "old", "-", "-");
  add("close", "PROG.@$@", 0, {kDeviceIoError}, false, "@0008", 1, "source", "old", "-", "-");
  add("close", "PROG.BAS", 0, {kDeviceIoError}, false, "@0008", 1, "source", "old", "-", "-");
  // The swap.
  add("remove", "PROG.BAK", 0, {kPathFileAccessError, kFileAlreadyOpen}, false, "@0008", 1, "source",
      "old", "-", "-");
  // The source becomes the backup by a second name, then the formatted
  // file and the source exchange their names in one step, and the source's
  // name as the work file goes: PROG.BAS is never missing.
  add("link", "PROG.BAS", 0, {kFileAlreadyExists, kPathFileAccessError, kDiskFull}, false, "@0008",
      1, "source", "-", "-", "-");
  // A failed swap takes back the backup's name it gave the source.
  add("exchange", "PROG.@$@", 0, {kPathFileAccessError, kDeviceIoError}, false, "@0008", 1, "source",
      "-", "-", "-");
  // Undone when the file that left PROG.BAS cannot be looked at; the work
  // file, which cannot be looked at either, is not known to be the run's
  // own, and stays.
  add("look", "PROG.@$@", 0, {kDeviceIoError}, false, "@0008", 1, "source", "-", "formatted", "-");
  // Once the exchange is made the file is formatted: the old text's
  // second name that cannot go is a warning, and stays for the next run.
  add("remove", "PROG.@$@", 0, {kPathFileAccessError}, false, "none", 0, "formatted", "source",
      "source", "-");
  // A disk that cannot exchange: the formatted file is renamed over the
  // source in one step.
  no_exchange = true;
  add("replace", "PROG.@$@", 0, {kPathFileAccessError, kRenameAcrossDisks, kDeviceIoError}, false,
      "@0008", 1, "source", "-", "-", "-");
  no_exchange = false;
  // A disk without hard links renames twice, with a moment between.
  no_links = true;
  add("rename", "PROG.BAS", 0, {kFileAlreadyExists, kRenameAcrossDisks, kIllegalFunctionCall,
                                kPathNotFound},
      false, "@0008", 1, "source", "-", "-", "-");
  // The second refused, the old text goes back to its name.
  add("rename", "PROG.@$@", 0, {kFileAlreadyExists, kRenameAcrossDisks, kIllegalFunctionCall},
      false, "@0008", 1, "source", "-", "-", "-");
  no_links = false;
  // Printing: the formatted file and its backup are in place.
  add("open", "PROG.BAS", 1, {kFileNotFound, kDeviceIoError}, true, "@0009", 1, "formatted",
      "source", "-", "-");
  add("create", "PROG.TOC", 0, {kPathFileAccessError, kDiskFull, kTooManyFiles}, true, "@0009", 1,
      "formatted", "source", "-", "-");
  add("write", "PROG.TOC", 0, {kDiskFull, kDeviceIoError}, true, "@0009", 1, "formatted", "source",
      "-", "kept");
  add("close", "PROG.TOC", 0, {kDeviceIoError}, true, "@0009", 1, "formatted", "source", "-", "kept");
  add("open", "PROG.TOC", 0, {kFileNotFound, kDeviceIoError}, true, "@0009", 1, "formatted",
      "source", "-", "kept");
  add("read", "PROG.TOC", 0, {kDeviceIoError}, true, "@0009", 1, "formatted", "source", "-", "kept");
  add("remove", "PROG.TOC", 0, {kPathFileAccessError}, true, "@0009", 1, "formatted", "source", "-",
      "kept");
  add("printer", "", 0, {kDeviceTimeout, kDeviceFault, kOutOfPaper, kDeviceIoError}, true, "@0009",
      1, "formatted", "source", "-", "kept");
  add("finish", "", 0, {kDeviceFault}, true, "@0009", 1, "formatted", "source", "-", "kept");
  return cases;
}

std::string Shown(const std::string& shown, int error) {
  if (shown == "opening") return "\"Error while opening files.\"";
  if (shown == "none") return "nothing";
  if (shown == "no printer") return "the no-printer box";
  return "report \"" + std::string(RunErrorMessage(error)) + "\" at " + shown.substr(shown.find('@') + 1);
}

std::string Describe(const std::string& state) {
  static const std::map<std::string, std::string> words = {
      {"source", "the source"}, {"formatted", "formatted text"}, {"old", "the old backup"},
      {"partial", "what was written"}, {"kept", "kept"}, {"-", "none"}};
  return words.at(state);
}

}  // namespace

TEST(Reliability, EveryFileAndPrinterFault) {
  const std::string source = Source(false);
  const std::string formatted = Source(true);
  {
    // A run without faults makes just that text.
    FakeRun clean;
    clean.fake.files.Put("PROG.BAS", source);
    ASSERT_EQ(clean.Run("PROG"), 0);
    ASSERT_TRUE(SameBytes(clean.fake.files.Data("PROG.BAS"), formatted));
    ASSERT_TRUE(SameBytes(clean.fake.files.Data("PROG.BAK"), source));
  }
  std::string doc =
      "# What a run leaves behind when an operation fails\n\n"
      "Generated by `tests/driver/fault_table_test.cc`, which makes each operation fail on the\n"
      "test machine and checks the outcome; do not edit by hand.\n\n"
      "Every run starts with `PROG.BAS` (the source) and an old `PROG.BAK`. The columns\n"
      "give what each file holds afterwards. The work file `PROG.@$@` goes with every failed\n"
      "run, whatever it held; only a name that holds no file of the run's making stays.\n\n"
      "| operation | file | run error | shown | exit | PROG.BAS | PROG.BAK | PROG.@$@ | PROG.TOC |\n"
      "|---|---|---|---|---|---|---|---|---|\n";
  for (const Fault& f : Cases()) {
    FakeRun run;
    run.fake.files.Put("PROG.BAS", source);
    run.fake.files.Put("PROG.BAK", kOldBackup);
    run.fake.files.hard_links = !f.no_links;
    run.fake.files.exchange = !f.no_exchange;
    if (f.op == "printer") {
      run.fake.printer.fail_error = f.error;
      run.fake.printer.fail_after = 4000;
    } else if (f.op == "finish") {
      run.fake.printer.finish_error = f.error;
    } else {
      run.fake.files.faults.push_back({f.op, f.name, f.error, f.pass});
    }
    run.Run(f.print ? "PROG /P" : "PROG");
    Outcome o = Observe(run, source, formatted);
    std::string label = f.op + " " + f.name + " " + std::to_string(f.error);
    std::string expected_shown = f.shown;
    if (expected_shown[0] == '@')
      expected_shown = std::string(RunErrorMessage(f.error)) + " " + f.shown;
    if (f.op == "remove" && f.name == "PROG.BAK")  // the refused delete shows as the rename's error
      expected_shown = "File already exists " + f.shown;
    EXPECT_EQ(o.shown, expected_shown) << label;
    EXPECT_EQ(o.status, f.status) << label;
    EXPECT_EQ(o.bas, f.bas) << label;
    EXPECT_EQ(o.bak, f.bak) << label;
    EXPECT_EQ(o.work, f.work) << label;
    EXPECT_EQ(o.toc, f.toc) << label;
    // A run that ends well with a name it could not remove says so.
    const bool warned = !run.fake.terminal.warnings.empty();
    EXPECT_EQ(warned, f.status == 0 && f.op == "remove") << label;
    std::string op = f.op == "printer" ? "printer write" : f.op == "finish" ? "printer job end" : f.op;
    if (f.pass) op += " (call " + std::to_string(f.pass + 1) + ")";
    if (f.no_links) op += ", no hard links";
    if (f.no_exchange) op += ", no exchange";
    std::string shown_text = f.op == "remove" && f.name == "PROG.BAK"
                                 ? "report \"File already exists\" at 0008 (the delete is ignored)"
                                 : Shown(f.shown, f.error);
    if (warned) shown_text += ", a warning on standard error";
    doc += "| " + op + (f.print ? ", with /P" : "") + " | " + (f.name.empty() ? "-" : "`" + f.name + "`") +
           " | " + std::to_string(f.error) + " " + RunErrorMessage(f.error) + " | " + shown_text + " | " +
           std::to_string(o.status) + " | " + Describe(o.bas) + " | " + Describe(o.bak) + " | " +
           Describe(o.work) + " | " + Describe(o.toc) + " |\n";
  }

  // The disk filling up part way through the pass.
  FakeRun full;
  full.fake.files.Put("PROG.BAS", source);
  full.fake.files.Put("PROG.BAK", kOldBackup);
  full.fake.files.space_left = 100000;
  full.Run("PROG");
  Outcome o = Observe(full, source, formatted);
  EXPECT_EQ(o.shown, "Disk full @0007");
  EXPECT_EQ(o.bas, "source");
  EXPECT_EQ(o.work, "-");
  doc += "| write, disk full after 100,000 bytes | `PROG.@$@` | 61 Disk full | report \"Disk full\" at 0007 | " +
         std::to_string(o.status) + " | " + Describe(o.bas) + " | " + Describe(o.bak) + " | " +
         Describe(o.work) + " | " + Describe(o.toc) + " |\n";

  // Another run holds the lock: this one stops before it touches a file.
  FakeRun second;
  second.fake.files.Put("PROG.BAS", source);
  second.fake.files.Put("PROG.BAK", kOldBackup);
  const int held = second.fake.files.Lock("PROG.BAS");
  second.Run("PROG");
  second.fake.files.Unlock(held);
  o = Observe(second, source, formatted);
  EXPECT_EQ(o.shown, "opening");
  EXPECT_EQ(o.work, "-");
  doc += "| lock, held by another run | `PROG.BAS` | - | \"Error while opening files.\" | " +
         std::to_string(o.status) + " | " + Describe(o.bas) + " | " + Describe(o.bak) + " | " +
         Describe(o.work) + " | " + Describe(o.toc) + " |\n";

  // The source saved over (a new file under its name) or rewritten in
  // place while the pass ran, the same size with its modification time put
  // back too (only the change time shows it): the new text stays, and the
  // formatted old text goes with the work file.
  enum Save { kNewFile, kInPlace, kTimeKept };
  for (Save save : {kNewFile, kInPlace, kTimeKept}) {
    FakeRun changed;
    changed.fake.files.Put("PROG.BAS", source);
    changed.fake.files.Put("PROG.BAK", kOldBackup);
    const std::string saved = save == kTimeKept ? std::string(source.size(), 'x') : "new text\r\n";
    bool done = false;
    changed.fake.files.on_call = [&](const std::string& op, const std::string& path) {
      if (done || op != "sync" || path != "PROG.@$@") return;
      done = true;
      if (save == kNewFile) changed.fake.files.Put("PROG.BAS", saved);
      if (save == kInPlace) changed.fake.files.Rewrite("PROG.BAS", saved);
      if (save == kTimeKept) changed.fake.files.RewriteKeepingTime("PROG.BAS", saved);
    };
    changed.Run("PROG");
    o = Observe(changed, source, formatted);
    EXPECT_EQ(o.shown, "Path/File access error @0008") << save;
    EXPECT_EQ(o.status, 1) << save;
    EXPECT_EQ(changed.fake.files.Data("PROG.BAS"), saved) << save;
    EXPECT_EQ(o.bak, "old") << save;
    EXPECT_EQ(o.work, "-") << save;
    const char* how[] = {"saved over by a new file", "rewritten in place",
                         "rewritten in place, the same size, its modification time put back"};
    doc += std::string("| the source ") + how[save] +
           " during the pass | `PROG.BAS` | - | report \"Path/File access error\" at 0008 | " +
           std::to_string(o.status) + " | the new text | " + Describe(o.bak) + " | " +
           Describe(o.work) + " | " + Describe(o.toc) + " |\n";
  }
  {
    // Saved over just before the exchange: the file that leaves PROG.BAS is
    // not the one that was read, and the exchange is undone.
    FakeRun changed;
    changed.fake.files.Put("PROG.BAS", source);
    changed.fake.files.Put("PROG.BAK", kOldBackup);
    bool done = false;
    changed.fake.files.on_call = [&](const std::string& op, const std::string&) {
      if (done || op != "exchange") return;
      done = true;
      changed.fake.files.Put("PROG.BAS", "new text\r\n");
    };
    changed.Run("PROG");
    o = Observe(changed, source, formatted);
    EXPECT_EQ(o.shown, "Path/File access error @0008");
    EXPECT_EQ(changed.fake.files.Data("PROG.BAS"), "new text\r\n");
    EXPECT_EQ(o.bak, "source");
    EXPECT_EQ(o.work, "-");
    doc += "| the source saved over by a new file at the moment of the exchange | `PROG.BAS` | - | "
           "report \"Path/File access error\" at 0008 | " +
           std::to_string(o.status) + " | the new text | " + Describe(o.bak) + " | " +
           Describe(o.work) + " | " + Describe(o.toc) + " |\n";
  }

  {
    // The same, and the exchange back fails: the save is under the work
    // file's name, which is then no file of the run's and stays.
    FakeRun changed;
    changed.fake.files.Put("PROG.BAS", source);
    changed.fake.files.Put("PROG.BAK", kOldBackup);
    changed.fake.files.faults.push_back({"exchange", "PROG.@$@", kDeviceIoError, 1});
    bool done = false;
    changed.fake.files.on_call = [&](const std::string& op, const std::string&) {
      if (done || op != "exchange") return;
      done = true;
      changed.fake.files.Put("PROG.BAS", "new text\r\n");
    };
    changed.Run("PROG");
    o = Observe(changed, source, formatted);
    EXPECT_EQ(o.shown, "Device I/O error @0008");
    EXPECT_EQ(o.bas, "formatted");
    EXPECT_EQ(o.bak, "source");
    ASSERT_TRUE(changed.fake.files.Has("PROG.@$@"));
    EXPECT_EQ(changed.fake.files.Data("PROG.@$@"), "new text\r\n");
    // Standard error says where each text is.
    ASSERT_EQ(changed.fake.terminal.warnings.size(), 1u);
    EXPECT_NE(changed.fake.terminal.warnings[0].find("PROG.@$@ holds the text saved"), std::string::npos);
    doc += "| the source saved over by a new file at the moment of the exchange, and the exchange back "
           "failing | `PROG.@$@` | 57 Device I/O error | report \"Device I/O error\" at 0008, and on standard "
           "error where each text is | " +
           std::to_string(o.status) + " | " + Describe(o.bas) + " | " + Describe(o.bak) +
           " | the new text | " + Describe(o.toc) + " |\n";
  }

  // No printer at all.
  FakeRun none;
  none.fake.files.Put("PROG.BAS", source);
  none.fake.files.Put("PROG.BAK", kOldBackup);
  none.fake.printer.present = false;
  none.Run("PROG /P");
  o = Observe(none, source, formatted);
  EXPECT_EQ(o.shown, "no printer");
  doc += "| no printer, with /P | - | - | the no-printer box | " + std::to_string(o.status) + " | " +
         Describe(o.bas) + " | " + Describe(o.bak) + " | " + Describe(o.work) + " | " +
         Describe(o.toc) + " |\n";

  doc += "\nThe address in a report tells the stage: 0007 the pass, 0008 the swap of the files,\n"
         "0009 printing.\n";
  std::string problem = CheckDocument("docs/reliability.md", doc);
  EXPECT_EQ(problem, "");
}
