// The end-to-end cases that both builds of the program must pass: the
// real binary (zundrel, or zundrel.exe on Windows) against real files in a
// temporary folder, started through the process runner.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/binary_runner.h"
#include "support/printout_model.h"
#include "support/scratch_folder.h"
#include "support/screen_text.h"

namespace {

using Lines = std::vector<std::string>;

// Plain-text output ends its lines as the host's text files do.
#ifdef _WIN32
const std::string kNewline = "\r\n";
#else
const std::string kNewline = "\n";
#endif

const std::string kSource = "FOR i = 1 TO 3\r\nPRINT i\r\nNEXT i\r\n";

// kSource formatted with `w` blanks a level.
std::string Formatted(int w) {
  return std::string(w, ' ') + "FOR i = 1 TO 3\r\n" + std::string(2 * w, ' ') + "PRINT i\r\n" +
         std::string(w, ' ') + "NEXT i\r\n";
}

std::string Report(const std::string& message, const std::string& at) {
  return message + " in line 0 of module ZUNDREL  at address " + at;
}

std::string TextOf(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + kNewline;
  return text;
}

// The pass screen as plain text: the empty rows are left out.
std::string PassScreenText(const Lines& window) {
  Lines rows{std::string(79, '-')};
  for (const std::string& line : window)
    if (!line.empty()) rows.push_back(line);
  rows.push_back(std::string(79, '-'));
  rows.push_back(std::string(34, ' ') + "By Tessivar");
  return TextOf(rows);
}

BinaryResult RunExe(const ScratchFolder& dir, const Lines& args, const Env& env = {}) {
  return RunZundrel(dir.path, args, env);
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of("/\\")); }

// Reading, listing and removing past 260 characters: on Windows through
// "\\?\" paths (the standard library of MinGW lists and removes such
// folders wrongly); on POSIX plainly.
#ifdef _WIN32
std::wstring Exact(const std::string& path) {
  std::wstring exact = L"\\\\?\\" + std::filesystem::path(path).wstring();
  for (wchar_t& c : exact) c = c == L'/' ? L'\\' : c;
  return exact;
}

Lines NamesIn(const std::string& folder) {
  Lines names;
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((Exact(folder) + L"\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(std::filesystem::path(name).string());
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

void RemoveTree(const std::string& path) {
  const std::wstring exact = Exact(path);
  const DWORD attributes = GetFileAttributesW(exact.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    for (const std::string& name : NamesIn(path)) RemoveTree(path + "/" + name);
    RemoveDirectoryW(exact.c_str());
  } else {
    SetFileAttributesW(exact.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(exact.c_str());
  }
}
#else
Lines NamesIn(const std::string& folder) {
  Lines names;
  for (auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void RemoveTree(const std::string& path) { std::filesystem::remove_all(path); }
#endif

}  // namespace

TEST(Exe, CommandTailTable) {
  struct Case {
    Lines args;
    int width;
    bool printed;
  } cases[] = {
      {{"PROG"}, 4, false},        {{"PROG.TXT", "2"}, 2, false},
      {{"PROG,3"}, 3, false},      {{"PROG", "2", "/P"}, 2, true},
      {{"PROG", "/P"}, 4, true},   {{"PROG", "/P", "2"}, 4, true},
      {{"PROG", "0"}, 4, false},   {{"PROG", "-3"}, 4, false},
      {{"PROG", "X"}, 4, false},   {{"PROG", "2.5"}, 2, false},
      {{"PROG", "3.5"}, 4, false}, {{"PROG", "2.6"}, 3, false},
      {{"PROG", "&H8"}, 8, false}, {{"PROG", "2", "9", "7"}, 2, false},
      {{"prog", "2", "/p"}, 2, true},
  };
  for (const Case& c : cases) {
    ScratchFolder dir;
    dir.Write("PROG.BAS", kSource);
    BinaryResult r = RunExe(dir, c.args,
                          {{"ZUNDREL_PRINTER", dir.PathOf("printer.out")}, {"SOURCE_DATE_EPOCH", "0"}});
    std::string label = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(r.status, 0) << label;
    EXPECT_EQ(r.output, "") << label;
    EXPECT_EQ(dir.Read("PROG.BAS"), Formatted(c.width)) << label;
    EXPECT_EQ(dir.Read("PROG.BAK"), kSource) << label;
    EXPECT_EQ(dir.Exists("printer.out"), c.printed) << label;
    EXPECT_FALSE(dir.Exists("PROG.TOC")) << label;
    EXPECT_FALSE(dir.Exists("PROG.@$@")) << label;
  }
}

// A word after the file name that looks like a tool-mode option is read by
// the DOS rules as ever (here: no indentation, so 4), with one line of
// warning on standard error that names the command it may have meant.
TEST(Exe, DashedWordAfterTheFileNameWarnsAndChangesNothingElse) {
  ScratchFolder dir;
  dir.Write("PROG.BAS", kSource);
  BinaryResult r = RunExe(dir, {"PROG", "--check"}, {{"ZUNDREL_PRINTER", dir.PathOf("printer.out")}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output,
            "zundrel: warning: '--check' after the file name is no option of tool mode: the DOS command line "
            "formats 'PROG' as ever; for tool mode give the options first and the file after --: "
            "zundrel --check -- PROG\n");
  EXPECT_EQ(dir.Read("PROG.BAS"), Formatted(4));
  EXPECT_EQ(dir.Read("PROG.BAK"), kSource);
}

TEST(Exe, LineEndsNulsAndEndMarks) {
  struct Case {
    std::string source, formatted;
  } cases[] = {
      {"FOR i = 1 TO 3\rPRINT i\rNEXT i\r", Formatted(4)},
      {"FOR i = 1 TO 3\nPRINT i\nNEXT i\n", Formatted(4)},
      {"FOR i = 1 TO 3\r\nPRINT i\nNEXT i", Formatted(4)},
      {std::string("FOR i = 1 TO 3\r\nPRI\0NT i\r\nNEXT i\r\n\0", 36), Formatted(4)},
      {kSource + "\x1a", Formatted(4)},
      {kSource + "\x1a\x1a\x1a", Formatted(4)},
      {kSource + "\x1a" "after\r\n", Formatted(4) + "\x1a" "after\r\n"},
  };
  for (const Case& c : cases) {
    ScratchFolder dir;
    dir.Write("PROG.BAS", c.source);
    EXPECT_EQ(RunExe(dir, {"PROG"}).status, 0);
    EXPECT_EQ(dir.Read("PROG.BAS"), c.formatted);
    EXPECT_EQ(dir.Read("PROG.BAK"), c.source);
  }
}

TEST(Exe, EmptySourceAndLeadingEndMark) {
  for (const std::string& source : {std::string(""), std::string("\x1a" "old")}) {
    ScratchFolder dir;
    dir.Write("PROG.BAS", source);
    dir.Write("PROG.BAK", "older");
    BinaryResult r = RunExe(dir, {"PROG"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, PassScreenText({"", Report("Input past end of file", "0000:0007")}));
    EXPECT_FALSE(dir.Exists("PROG.@$@"));
    EXPECT_EQ(dir.Read("PROG.BAS"), source);
    EXPECT_EQ(dir.Read("PROG.BAK"), "older");
  }
}

TEST(Exe, DirectoriesAndLetterCase) {
  ScratchFolder dir;
  dir.Write("Work.Dir/Sub/Prog.Bas", kSource);
  dir.Write("Home/Pat/prog.bas", kSource);
  dir.Write("other/x", "");
  // Mixed case and dots in the folder name, typed in another case.
  EXPECT_EQ(RunExe(dir, {"work.dir\\SUB\\prog"}).status, 0);
  EXPECT_EQ(dir.List("Work.Dir/Sub"), (Lines{"Prog.Bak", "Prog.Bas"}));
  EXPECT_EQ(dir.Read("Work.Dir/Sub/Prog.Bas"), Formatted(4));
  // Through "..".
  EXPECT_EQ(RunZundrel(dir.PathOf("other"), {"..\\Work.Dir\\Sub\\Prog", "2"}).status, 0);
  EXPECT_EQ(dir.Read("Work.Dir/Sub/Prog.Bas"), Formatted(2));
  // An absolute path through folders named like the switches.
  BinaryResult r = RunExe(dir, {dir.PathOf("Home/Pat/prog")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(dir.List("Home/Pat"), (Lines{"prog.bak", "prog.bas"}));
}

// Letter case beyond a to z: Windows matches ü with Ü as its disks do, and
// the backup follows the spelling the folder shows; on POSIX the DOS names'
// rule (a to z only) finds no file.
TEST(Exe, LetterCaseBeyondAsciiIsTheHostsRule) {
  ScratchFolder dir;
  const std::string upper = "\xc3\x9c", lower = "\xc3\xbc";  // Ü, ü
  // Names in UTF-8 whatever the code page.
  auto at = [&](const std::string& name) {
    const std::string path = dir.PathOf(name);
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
  };
  auto names = [&] {
    Lines found;
    for (auto& entry : std::filesystem::directory_iterator(at(""))) {
      const std::u8string name = entry.path().filename().u8string();
      found.emplace_back(name.begin(), name.end());
    }
    std::sort(found.begin(), found.end());
    return found;
  };
  std::ofstream(at(upper + ".bas"), std::ios::binary) << kSource;
  BinaryResult r = RunExe(dir, {lower});
  std::ifstream formatted(at(upper + ".bas"), std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(formatted), {}};
#ifdef _WIN32
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(names(), (Lines{upper + ".bak", upper + ".bas"}));
  EXPECT_EQ(text, Formatted(4));
#else
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "Error while opening files." + kNewline);
  EXPECT_EQ(names(), (Lines{upper + ".bas"}));
  EXPECT_EQ(text, kSource);
#endif
}

// Folders deep enough that the source's path passes 260 characters: both
// front doors reach it by its plain absolute path, and on Windows the DOS
// run takes the "\\?\" form of it too.
TEST(Exe, PathsPast260Characters) {
  ScratchFolder dir;
  std::string folder = dir.path;
  while (folder.size() < 300) folder += "/" + std::string(50, 'f');
  std::filesystem::create_directories(folder);
  const std::string source = folder + "/PROG.BAS";
  auto write = [&](const std::string& text) {
    std::ofstream(source, std::ios::binary) << text;
  };
  auto read = [&](const std::string& name) { return ReadWholeFile(folder + "/" + name); };

  write(kSource);
  ToolResult tool = RunZundrelTool(dir.path, {"--backup", "--", source});
  EXPECT_EQ(tool.status, 0) << tool.err;
  EXPECT_EQ(read("PROG.BAS"), Formatted(4));
  EXPECT_EQ(read("PROG.BAK"), kSource);

  write(kSource);
  BinaryResult dos = RunExe(dir, {folder + "/PROG", "2"});
  EXPECT_EQ(dos.status, 0) << dos.output;
  EXPECT_EQ(read("PROG.BAS"), Formatted(2));
  EXPECT_EQ(read("PROG.BAK"), kSource);
  EXPECT_EQ(NamesIn(folder), (Lines{"PROG.BAK", "PROG.BAS"}));
#ifdef _WIN32
  std::string exact = "\\\\?\\" + folder + "\\PROG";
  for (char& c : exact) c = c == '/' ? '\\' : c;
  BinaryResult prefixed = RunExe(dir, {exact, "3"});
  EXPECT_EQ(prefixed.status, 0) << prefixed.output;
  EXPECT_EQ(read("PROG.BAS"), Formatted(3));
  EXPECT_EQ(read("PROG.BAK"), Formatted(2));
  EXPECT_EQ(NamesIn(folder), (Lines{"PROG.BAK", "PROG.BAS"}));
#endif
  RemoveTree(dir.path + "/" + std::string(50, 'f'));
}

TEST(Exe, SwapReplacesTheOldBackupAndWorkFile) {
  ScratchFolder dir;
  dir.Write("PROG.BAS", kSource);
  dir.Write("PROG.BAK", "older");
  dir.Write("PROG.@$@", "stale");
  BinaryResult r = RunExe(dir, {"PROG"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(dir.List(), (Lines{"PROG.BAK", "PROG.BAS"}));
  EXPECT_EQ(dir.Read("PROG.BAK"), kSource);
  EXPECT_EQ(dir.Read("PROG.BAS"), Formatted(4));
  // Once more: the backup is now the formatted text of the first run.
  EXPECT_EQ(RunExe(dir, {"PROG", "2"}).status, 0);
  EXPECT_EQ(dir.Read("PROG.BAK"), Formatted(4));
  EXPECT_EQ(dir.Read("PROG.BAS"), Formatted(2));
}

// A read-only work file left by an earlier run (one that ended at the swap,
// or an older version) never blocks the next run.
TEST(Exe, ReadOnlyLeftoverWorkFileIsReplaced) {
  ScratchFolder dir;
  dir.Write("PROG.BAS", kSource);
  dir.Write("PROG.@$@", "left over");
  dir.MakeReadOnly("PROG.@$@");
  BinaryResult r = RunExe(dir, {"PROG"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(dir.List(), (Lines{"PROG.BAK", "PROG.BAS"}));
  EXPECT_EQ(dir.Read("PROG.BAS"), Formatted(4));
  EXPECT_EQ(dir.Read("PROG.BAK"), kSource);
}

TEST(Exe, ReadOnlyBackupIsKept) {
  ScratchFolder dir;
  dir.Write("PROG.BAS", kSource);
  dir.Write("PROG.BAK", "older");
  dir.MakeReadOnly("PROG.BAK");
  BinaryResult r = RunExe(dir, {"PROG"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, PassScreenText({"    FOR i = 1 TO 3", "        PRINT i", "    NEXT i", "",
                                      Report("File already exists", "0000:0008")}));
  EXPECT_EQ(dir.Read("PROG.BAS"), kSource);
  EXPECT_EQ(dir.Read("PROG.BAK"), "older");
  EXPECT_EQ(dir.List(), (Lines{"PROG.BAK", "PROG.BAS"}));
}

// A read-only source is formatted, as DOS formatted it; both the
// formatted file and the backup are read-only afterwards (on Windows,
// which replaces no read-only file, through the one call that keeps the
// old file's attributes), and no work file is left.
TEST(Exe, ReadOnlySourceIsFormattedAndStaysReadOnly) {
  ScratchFolder dir;
  dir.Write("PROG.BAS", kSource);
  dir.MakeReadOnly("PROG.BAS");
  BinaryResult r = RunExe(dir, {"PROG"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(dir.List(), (Lines{"PROG.BAK", "PROG.BAS"}));
  EXPECT_EQ(dir.Read("PROG.BAS"), Formatted(4));
  EXPECT_EQ(dir.Read("PROG.BAK"), kSource);
  for (const char* name : {"PROG.BAS", "PROG.BAK"}) {
    const auto perms = std::filesystem::status(dir.PathOf(name)).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none) << name;
  }
}

TEST(Exe, MissingFilesChangeNothing) {
  ScratchFolder dir;
  dir.Write("PROG.BAS", kSource);
  for (const Lines& args : {Lines{"MISSING"}, Lines{".BAS"}, Lines{"NODIR\\PROG"}, Lines{"NODIR/PROG"}}) {
    BinaryResult r = RunExe(dir, args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.output, "Error while opening files." + kNewline) << args[0];
    EXPECT_EQ(dir.List(), Lines{"PROG.BAS"}) << args[0];
  }
  BinaryResult overflow = RunExe(dir, {"PROG", "40000"});
  EXPECT_EQ(overflow.status, 1);
  EXPECT_EQ(overflow.output, kNewline + Report("Overflow", "0000:0004") + kNewline);
  EXPECT_EQ(dir.Read("PROG.BAS"), kSource);
}

TEST(Exe, UsageAndHelpAsRedirectedText) {
  ScratchFolder dir;
  dir.Write("PROG.BAS", kSource);
  const std::string prompt = std::string(34, ' ') + "Press Spacebar to Continue";
  const std::string help = TextOf({
      std::string(14, ' ') + std::string(50, '-'),
      "  This program will format your QuickBasic source code with the proper",
      "  indentions for each nest of code.  If there is a nesting error an",
      "  extra line of code informing you of the error will be added to the",
      "  code in the same place where the error occured.",
      "  The system will  also beep while processing the code if there is",
      "  is a nesting error. It will then (if desired) print the source code",
      "  to the printer with the program name, date, time and page number",
      "  at the top of each page.  SUB programs and FUNCTION's will start on",
      "  new pages to make the source code easier to read.",
      "  At the end of the printout you will get a table of contents showing",
      "  page numbers for the start of each SUB or FUNCTION.",
      prompt,
      "  The correct usage is :",
      "  ZUNDREL filename.BAS [indention] [/h] [/p]",
      "  Where:",
      "  filename  = Filename of source code to process.",
      "              If the extention is not used BAS is assumed.",
      "  indention = Amount of spaces you want the indention to be.",
      "              If indention is not used, 4 is the default.",
      "  /h        = This help screen",
      "  /p        = Prints the source code after processing.",
      prompt,
  });
  for (const Lines& args : {Lines{"/h"}, Lines{"prog", "/H", "/P"}}) {
    BinaryResult r = RunExe(dir, args);
    EXPECT_EQ(r.status, 0) << args[0];
    EXPECT_EQ(r.output, help) << args[0];
  }
  BinaryResult usage = RunExe(dir, {});
  EXPECT_EQ(usage.status, 0);
  Lines rows = screen_text::UsageScreen();
  Lines shown;
  for (const std::string& row : rows)
    if (!row.empty()) shown.push_back(row);
  EXPECT_EQ(usage.output, TextOf(shown));
  EXPECT_EQ(dir.List(), Lines{"PROG.BAS"});
  EXPECT_EQ(dir.Read("PROG.BAS"), kSource);
}

TEST(Exe, PrintsToAFileOrACommand) {
  using namespace printout;
  const std::string expected = ThreeLineListing("12/23/26");  // the epoch below
  const std::pair<std::string, std::optional<std::string>> date{"SOURCE_DATE_EPOCH", "1798000000"};
  {
    ScratchFolder dir;
    dir.Write("PROG.BAS", kSource);
    dir.Write("printer.out", "earlier job");
    BinaryResult r = RunExe(dir, {"PROG", "2", "/P"}, {{"ZUNDREL_PRINTER", dir.PathOf("printer.out")}, date});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(dir.Read("printer.out"), "earlier job" + expected);  // appended
    EXPECT_EQ(dir.List(), (Lines{"PROG.BAK", "PROG.BAS", "printer.out"}));
  }
  {
    // The words are split at blanks and reach the command as they are,
    // quotes and backslashes included.
    ScratchFolder dir;
    dir.Write("PROG.BAS", kSource);
    const std::string job = dir.PathOf("job.prn");
    BinaryResult r = RunExe(dir, {"PROG", "2", "/P"},
                          {{"ZUNDREL_PRINTER", std::string("|") + ZUNDREL_PRINTER_SINK + "  " + job +
                                                   " a\"b  c\\ \\\\\"d"},
                           date});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(dir.Read("job.prn"), expected);
    EXPECT_EQ(dir.Read("job.prn.words"), job + "\na\"b\nc\\\n\\\\\"d\n");
  }
  {
    // A bare name is looked for on the PATH.
    ScratchFolder dir;
    dir.Write("PROG.BAS", kSource);
    BinaryResult r = RunExe(dir, {"PROG", "2", "/P"},
                          {{"ZUNDREL_PRINTER", "|zundrel_printer_sink job.prn"},
                           {"PATH", FolderOf(ZUNDREL_PRINTER_SINK)},
                           date});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(dir.Read("job.prn"), expected);
  }
}

TEST(Exe, FailingPrinterIsADeviceFault) {
  for (const std::string& setting :
       {std::string("|") + ZUNDREL_PRINTER_SINK, std::string("|/nonexistent/printer -x")}) {
    ScratchFolder dir;
    dir.Write("PROG.BAS", kSource);
    BinaryResult r = RunExe(dir, {"PROG", "/P"}, {{"ZUNDREL_PRINTER", setting}});
    EXPECT_EQ(r.status, 1) << setting;
    EXPECT_NE(r.output.find(Report("Device fault", "0000:0009")), std::string::npos)
        << setting << "\n" << r.output;
    EXPECT_EQ(dir.Read("PROG.BAS"), Formatted(4));
    EXPECT_EQ(dir.Read("PROG.BAK"), kSource);
    EXPECT_TRUE(dir.Exists("PROG.TOC")) << setting;
  }
}

TEST(Exe, PrintWithoutPrinterShowsTheBox) {
  ScratchFolder dir;
  dir.Write("PROG.BAS", kSource);
  BinaryResult r = RunExe(dir, {"PROG", "/P"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("No Printer Installed"), std::string::npos) << r.output;
  EXPECT_EQ(dir.Read("PROG.BAS"), Formatted(4));
  EXPECT_EQ(dir.Read("PROG.BAK"), kSource);
}

// Tool mode: the same formatting for scripts and editors, with line ends
// kept. The layout is the DOS run's: a statement of the program's top level
// stands one level in, what a block holds one level further.
TEST(ExeTool, CheckListsTheFilesAndWritesNothing) {
  ScratchFolder dir;
  dir.Write("messy.bas", "IF a THEN\r\nb\r\nEND IF\r\n");
  dir.Write("neat.bas", "    IF a THEN\r\n        b\r\n    END IF\r\n");
  ToolResult r = RunZundrelTool(dir.path, {"--check", "."});
  EXPECT_EQ(r.status, 1);
#ifdef _WIN32
  EXPECT_EQ(r.out, ".\\messy.bas\n");  // as Windows users write paths
#else
  EXPECT_EQ(r.out, "./messy.bas\n");
#endif
  EXPECT_EQ(r.err, "1 file would be reformatted, 1 unchanged\n");
  EXPECT_EQ(dir.Read("messy.bas"), "IF a THEN\r\nb\r\nEND IF\r\n");
  EXPECT_EQ(dir.List(), (Lines{"messy.bas", "neat.bas"}));
  EXPECT_EQ(RunZundrelTool(dir.path, {"--check", "neat.bas"}).status, 0);
}

// The first word decides: one that begins with "-" is tool mode, so a
// short option is never taken for the DOS run's file name; every other
// word is the DOS command line's, a later word beginning with "-" too.
TEST(ExeTool, AFirstWordWithADashIsToolMode) {
  const std::string usage = "\nTry 'zundrel --help'.\n";
  struct Case {
    Lines args;
    int status;
    std::string out_start;  // the start of standard output
    std::string err;
    std::string prog_after;
  } cases[] = {
      {{"-h"}, 0, "Usage: zundrel [--indent N]", "", kSource},
      {{"-h", "PROG.BAS"}, 0, "Usage: zundrel [--indent N]", "", kSource},
      {{"-x", "PROG.BAS"}, 2, "", "zundrel: unknown option -x" + usage, kSource},
      {{"-PROG"}, 2, "", "zundrel: unknown option -PROG" + usage, kSource},
      {{"--quiet=yes", "PROG.BAS"}, 2, "", "zundrel: --quiet takes no value" + usage, kSource},
      {{"--line-endings=lf", "--indent=2", "--", "PROG.BAS"}, 0, "", "reformatted PROG.BAS\n",
       "  FOR i = 1 TO 3\n    PRINT i\n  NEXT i\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    ScratchFolder dir;
    dir.Write("PROG.BAS", kSource);
    ToolResult r = RunZundrelTool(dir.path, c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out.substr(0, c.out_start.size()), c.out_start);
    if (c.out_start.empty()) {
      EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(dir.Read("PROG.BAS"), c.prog_after);
    EXPECT_EQ(dir.List(), Lines{"PROG.BAS"});
  }
  // The DOS run: a word after the file name that begins with "-" is its
  // indentation word (below 1 gives 4), as before.
  ScratchFolder dir;
  dir.Write("PROG.BAS", kSource);
  BinaryResult dos = RunExe(dir, {"PROG", "-2"});
  EXPECT_EQ(dos.status, 0) << dos.output;
  EXPECT_EQ(dir.Read("PROG.BAS"), Formatted(4));
  EXPECT_EQ(dir.Read("PROG.BAK"), kSource);
}

TEST(ExeTool, InPlaceKeepsTheLineEnds) {
  struct Case {
    std::string source, formatted;
  } cases[] = {
      {"IF a THEN\r\nb\r\nEND IF\r\n", "    IF a THEN\r\n        b\r\n    END IF\r\n"},
      {"IF a THEN\nb\nEND IF", "    IF a THEN\n        b\n    END IF\n"},
  };
  for (const Case& c : cases) {
    ScratchFolder dir;
    dir.Write("Prog.Bas", c.source);
    ToolResult r = RunZundrelTool(dir.path, {"--backup", "--", "Prog.Bas"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "reformatted Prog.Bas\n");
    EXPECT_EQ(dir.Read("Prog.Bas"), c.formatted);
    EXPECT_EQ(dir.Read("Prog.Bak"), c.source);
    // Nothing else is left beside it: no work file.
    EXPECT_EQ(dir.List(), (Lines{"Prog.Bak", "Prog.Bas"}));
  }
}

TEST(ExeTool, StandardInputToStandardOutput) {
  ScratchFolder dir;
  // Bytes as they are: a bare LF, a CR LF, a Ctrl-Z and what follows it.
  ToolResult lf = RunZundrelTool(dir.path, {"-"}, "DO\nx\nLOOP\n");
  EXPECT_EQ(lf.status, 0) << lf.err;
  EXPECT_EQ(lf.out, "    DO\n        x\n    LOOP\n");
  ToolResult crlf = RunZundrelTool(dir.path, {"--indent", "2", "-"}, "DO\r\nx\r\nLOOP\r\n\x1a" "tail");
  EXPECT_EQ(crlf.status, 0) << crlf.err;
  EXPECT_EQ(crlf.out, "  DO\r\n    x\r\n  LOOP\r\n\x1a" "tail");
  EXPECT_EQ(dir.List(), Lines{});
}
