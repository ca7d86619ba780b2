// Tool mode end to end: the real binary on real files in a temporary
// folder, its standard output and error apart. The expected texts are
// worked out here from the layout rules: w blanks a level, statements
// outside every block at w, a closer at the level it closes, a line with
// neither code nor comment empty, the file's first line end on every line.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <thread>
#include <fstream>
#include <algorithm>
#include <filesystem>
#include <map>
#include <random>

#include "support/binary_runner.h"
#include "support/corpus_folder.h"
#ifndef _WIN32
#include "support/unprivileged.h"
#endif

namespace fs = std::filesystem;

namespace {

// A path as tool mode prints it: as Windows users write paths there, with
// "\\" for "/"; as given elsewhere.
std::string Shown(std::string path) {
#ifdef _WIN32
  for (char& c : path) c = c == '/' ? '\\' : c;
#endif
  return path;
}

// Takes the write permission away: the mode bits on POSIX, the read-only
// attribute on Windows.
void SetReadOnly(const std::string& path) {
#ifdef _WIN32
  SetFileAttributesW(fs::path(path).wstring().c_str(), FILE_ATTRIBUTE_READONLY);
#else
  chmod(path.c_str(), 0444);
#endif
}

// Gives it back, so that the folder can be removed (Windows).
void SetWritable(const std::string& path) {
#ifdef _WIN32
  SetFileAttributesW(fs::path(path).wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
#else
  (void)path;
#endif
}

// A small program and its layout at width 4 (and 2), LF line ends.
const std::string kMessy = "IF A THEN\nPRINT 1\n  \nEND IF\n";
const std::string kNeat4 = "    IF A THEN\n        PRINT 1\n\n    END IF\n";
const std::string kNeat2 = "  IF A THEN\n    PRINT 1\n\n  END IF\n";

#ifndef _WIN32
// Everything in a folder that a run could change: each entry's kind, its
// bytes or link target, permissions, modification time and inode.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& p = it->path();
    struct stat st;
    lstat(p.c_str(), &st);
    std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_ino) + " " +
                       std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " ";
    if (S_ISLNK(st.st_mode))
      what += "-> " + fs::read_symlink(p).string();
    else if (S_ISREG(st.st_mode))
      what += ReadFile(p.string());
    out[fs::relative(p, root).string()] = what;
  }
  return out;
}

struct timespec MtimeOf(const std::string& path) {
  struct stat st;
  stat(path.c_str(), &st);
  return st.st_mtim;
}

void SetOldMtime(const std::string& path) {
  struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}
#else
// Everything in a folder that a run could change: each entry's kind, its
// bytes, its write permission (the read-only attribute) and modification
// time. (Windows' file index is not in the standard library.)
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& p = it->path();
    const fs::file_status st = fs::symlink_status(p);
    std::string what = std::to_string(static_cast<int>(st.type())) + " " +
                       std::to_string(static_cast<unsigned>(st.permissions())) + " ";
    if (fs::is_regular_file(st))
      what += std::to_string(fs::last_write_time(p).time_since_epoch().count()) + " " +
              ReadFile(p.string());
    out[fs::relative(p, root).string()] = what;
  }
  return out;
}

// Seconds since 1970, as the POSIX build's st_mtim.tv_sec.
struct Mtime {
  long long tv_sec;
};
// Windows' file times count 100 ns from 1601.
constexpr long long kUnixEpochIn100ns = 116444736000000000LL;

Mtime MtimeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExW(fs::path(path).wstring().c_str(), GetFileExInfoStandard, &data);
  const long long ticks = (static_cast<long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                          data.ftLastWriteTime.dwLowDateTime;
  return {(ticks - kUnixEpochIn100ns) / 10000000};
}

void SetOldMtime(const std::string& path) {
  const long long ticks = 1000000000LL * 10000000 + kUnixEpochIn100ns;
  FILETIME when{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  HANDLE file = CreateFileW(fs::path(path).wstring().c_str(), FILE_WRITE_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  SetFileTime(file, nullptr, &when, &when);
  CloseHandle(file);
}
#endif

// ---- Options and exit statuses ------------------------------------------

struct OptionCase {
  std::string name;
  std::vector<std::string> args;
  int status;
  std::string out;          // exact standard output
  std::string err;          // exact standard error
  std::string file_after;   // a.bas afterwards
};

TEST(ToolMode, OptionsAndExitStatuses) {
  const std::string diff =
      "--- a.bas\n+++ a.bas\n@@ -1,4 +1,4 @@\n"
      "-IF A THEN\n-PRINT 1\n-  \n-END IF\n"
      "+    IF A THEN\n+        PRINT 1\n+\n+    END IF\n";
  const std::string usage = "\nTry 'zundrel --help'.\n";
  const std::vector<OptionCase> cases = {
      {"in place", {"--", "a.bas"}, 0, "", "reformatted a.bas\n", kNeat4},
      {"in place, quiet", {"--quiet", "a.bas"}, 0, "", "", kNeat4},
      {"indent 2", {"--indent", "2", "--", "a.bas"}, 0, "", "reformatted a.bas\n", kNeat2},
      {"indent=2", {"--indent=2", "a.bas"}, 0, "", "reformatted a.bas\n", kNeat2},
      {"indent 2.5 rounds to even", {"--indent", "2.5", "a.bas"}, 0, "", "reformatted a.bas\n", kNeat2},
      {"indent &H2", {"--indent", "&H2", "a.bas"}, 0, "", "reformatted a.bas\n", kNeat2},
      {"options after the path", {"--quiet", "a.bas", "--indent", "2"}, 0, "", "", kNeat2},
      {"check", {"--check", "a.bas"}, 1, "a.bas\n", "1 file would be reformatted, 0 unchanged\n", kMessy},
      {"check, formatted file", {"--check", "ok.bas"}, 0, "", "0 files would be reformatted, 1 unchanged\n", kMessy},
      {"check, quiet", {"--check", "--quiet", "a.bas", "ok.bas"}, 1, "a.bas\n", "", kMessy},
      {"diff", {"--diff", "a.bas"}, 1, diff, "", kMessy},
      {"diff, formatted file", {"--diff", "ok.bas"}, 0, "", "", kMessy},
      {"missing path, others done", {"--", "missing.bas", "a.bas"}, 2, "",
       "missing.bas: no such file or directory\nreformatted a.bas\n", kNeat4},
      {"missing path in check", {"--check", "a.bas", "nope"}, 2, "a.bas\n",
       "nope: no such file or directory\n1 file would be reformatted, 0 unchanged\n", kMessy},
      {"indent 0", {"--indent", "0", "a.bas"}, 2, "",
       "zundrel: --indent: 0 is not a number of blanks from 1 to 32767" + usage, kMessy},
      {"indent word", {"--indent", "x", "a.bas"}, 2, "",
       "zundrel: --indent: x is not a number of blanks from 1 to 32767" + usage, kMessy},
      {"indent overflow", {"--indent", "40000", "a.bas"}, 2, "",
       "zundrel: --indent: 40000 is too large (at most 32767)" + usage, kMessy},
      {"indent without value", {"--indent"}, 2, "", "zundrel: --indent needs a value" + usage, kMessy},
      {"-- ends the options", {"--quiet", "--", "--check"}, 2, "", "--check: no such file or directory\n", kMessy},
      {"standard input with a path", {"-", "a.bas"}, 2, "",
       "zundrel: - (standard input) cannot be given with other paths" + usage, kMessy},
      {"backup with check", {"--check", "--backup", "a.bas"}, 2, "",
       "zundrel: --backup is for formatting in place; --check and --diff write nothing" + usage, kMessy},
      {"unknown option", {"--frobnicate", "a.bas"}, 2, "", "zundrel: unknown option --frobnicate" + usage, kMessy},
      {"check and diff", {"--check", "--diff", "a.bas"}, 2, "",
       "zundrel: --check and --diff cannot be used together" + usage, kMessy},
      {"no path", {"--quiet"}, 2, "", "zundrel: no path given (use - for standard input)" + usage, kMessy},
      {"bad line endings", {"--line-endings", "mac", "a.bas"}, 2, "",
       "zundrel: --line-endings: mac is not keep, crlf or lf" + usage, kMessy},
      {"line endings crlf", {"--line-endings", "crlf", "--quiet", "a.bas"}, 0, "", "",
       "    IF A THEN\r\n        PRINT 1\r\n\r\n    END IF\r\n"},
      {"version", {"--version", "a.bas"}, 0, "zundrel " ZUNDREL_VERSION " (DOS screens of version 2.0)\n", "",
       kMessy},
      {"two would change", {"--check", "a.bas", "./a.bas"}, 1, "a.bas\n" + Shown("./a.bas\n"),
       "2 files would be reformatted, 0 unchanged\n", kMessy},
      {"line-endings=crlf", {"--line-endings=crlf", "--quiet", "a.bas"}, 0, "", "",
       "    IF A THEN\r\n        PRINT 1\r\n\r\n    END IF\r\n"},
      {"check takes no value", {"--check=yes", "a.bas"}, 2, "", "zundrel: --check takes no value" + usage, kMessy},
      {"unknown option with a value", {"--frobnicate=1", "a.bas"}, 2, "",
       "zundrel: unknown option --frobnicate" + usage, kMessy},
      {"unknown short option", {"-x", "a.bas"}, 2, "", "zundrel: unknown option -x" + usage, kMessy},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("a.bas", kMessy);
    dir.Write("ok.bas", kNeat4);
    ToolResult r = RunZundrelTool(dir.path, c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(dir.Read("a.bas"), c.file_after);
    EXPECT_EQ(dir.Read("ok.bas"), kNeat4);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.bas", "ok.bas"}));
  }
}

TEST(ToolMode, HelpShowsBothCommandLinesAndTouchesNothing) {
  TempDir dir;
  dir.Write("a.bas", kMessy);
  auto before = Snapshot(dir.path);
  ToolResult r = RunZundrelTool(dir.path, {"--help", "a.bas"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("zundrel [--indent N] [--check | --diff]"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("[--] PATH..."), std::string::npos);
  EXPECT_NE(r.out.find("zundrel filename[.ext] [indentation] [/P] [/H]"), std::string::npos);
  EXPECT_NE(r.out.find("Exit status"), std::string::npos);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Snapshot(dir.path), before);
}

// ---- What is written -----------------------------------------------------

struct TextCase {
  std::string name;
  std::string input;
  std::string output;
  std::vector<std::string> options = {};
};

TEST(ToolMode, LineEndsBlankLinesAndEndMarks) {
  const std::vector<TextCase> cases = {
      {"LF", "IF A THEN\nPRINT 1\nEND IF\n", "    IF A THEN\n        PRINT 1\n    END IF\n"},
      {"CR LF", "IF A THEN\r\nPRINT 1\r\nEND IF\r\n", "    IF A THEN\r\n        PRINT 1\r\n    END IF\r\n"},
      {"no line end at all", "PRINT 1", "    PRINT 1\r\n"},
      {"no final line end, LF", "PRINT 1\nPRINT 2", "    PRINT 1\n    PRINT 2\n"},
      {"no final line end, CR LF", "PRINT 1\r\nPRINT 2", "    PRINT 1\r\n    PRINT 2\r\n"},
      // A CR alone is a line end of its own, kept as it is.
      {"bare CR", "PRINT 1\rPRINT 2\r", "    PRINT 1\r    PRINT 2\r"},
      {"bare CR first, then CR LF", "PRINT 1\rPRINT 2\r\n", "    PRINT 1\r    PRINT 2\r"},
      {"bare CR, no final line end", "IF A THEN\rPRINT 1\rEND IF", "    IF A THEN\r        PRINT 1\r    END IF\r"},
      {"first line end decides", "PRINT 1\nPRINT 2\r\nPRINT 3\r", "    PRINT 1\n    PRINT 2\n    PRINT 3\n"},
      {"empty file", "", ""},
      {"formatted already", "    PRINT 1\n", "    PRINT 1\n"},
      {"blank lines of blanks", "IF A THEN\n   \n\t\nEND IF\n", "    IF A THEN\n\n\n    END IF\n"},
      {"comment line and trailing comment", "IF A THEN\n' note\nX = 1 ' set\nEND IF\n",
       "    IF A THEN\n' note\n        X = 1   ' set\n    END IF\n"},
      {"trailing Ctrl-Z kept", "PRINT 1\r\n\x1a", "    PRINT 1\r\n\x1a"},
      {"text after Ctrl-Z kept", "PRINT 1\n\x1a  junk\r\nIF\n", "    PRINT 1\n\x1a  junk\r\nIF\n"},
      {"Ctrl-Z mid-line", "PRINT 1\x1a\x1a", "    PRINT 1\r\n\x1a\x1a"},
      {"forced LF", "PRINT 1\r\nPRINT 2\r\n", "    PRINT 1\n    PRINT 2\n", {"--line-endings", "lf"}},
      {"forced CR LF", "PRINT 1\nPRINT 2", "    PRINT 1\r\n    PRINT 2\r\n", {"--line-endings", "crlf"}},
      {"kept, said", "PRINT 1\n", "    PRINT 1\n", {"--line-endings", "keep"}},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // Standard input to standard output.
    std::vector<std::string> args = c.options;
    args.push_back("-");
    ToolResult piped = RunZundrelTool(dir.path, args, c.input);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, c.output);
    EXPECT_EQ(piped.err, "");
    // The same in place; a file that would not change is not written.
    dir.Write("p.bas", c.input);
    SetOldMtime(dir.path + "/p.bas");
    args = c.options;
    args.insert(args.end(), {"--quiet", "--", "p.bas"});
    ToolResult placed = RunZundrelTool(dir.path, args);
    EXPECT_EQ(placed.status, 0) << placed.err;
    EXPECT_EQ(dir.Read("p.bas"), c.output);
    EXPECT_EQ(MtimeOf(dir.path + "/p.bas").tv_sec == 1000000000, c.input == c.output);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"p.bas"});
  }
}

// A byte-order mark before the first line is kept as it is and is no part
// of its first statement: in the DOS run, in tool mode in place and
// through standard input, the IF opens its block and no fault is found.
TEST(ToolMode, ByteOrderMarkKeptAndNoPartOfTheFirstStatement) {
  const std::string mark = "\xEF\xBB\xBF";
  TempDir dir;
  dir.Write("P.BAS", mark + "IF X THEN\r\nY\r\nEND IF\r\n");
  const BinaryResult dos = RunZundrel(dir.path, {"P"});
  EXPECT_EQ(dos.status, 0) << dos.output;
  EXPECT_EQ(dir.Read("P.BAS"), mark + "    IF X THEN\r\n        Y\r\n    END IF\r\n");

  dir.Write("t.bas", mark + "If x Then\ny = 1\nEnd If\n");
  const ToolResult placed = RunZundrelTool(dir.path, {"--", "t.bas"});
  EXPECT_EQ(placed.err, "reformatted t.bas\n");
  EXPECT_EQ(dir.Read("t.bas"), mark + "    If x Then\n        y = 1\n    End If\n");
  const ToolResult piped = RunZundrelTool(dir.path, {"-"}, mark + "' note\n  \nSub s\n");
  EXPECT_EQ(piped.out, mark + "' note\n\nSub s\n");
  EXPECT_EQ(piped.err, "<stdin>:3: nesting error: SUB on line 3 is not closed before the end of the file\n");
}

TEST(ToolMode, NestingErrorsAreReportedNotWritten) {
  const std::string source = "IF A THEN\nEND IF\nEND IF\nPRINT 1\nFOR I = 1 TO 2\nPRINT I\n";
  // The second END IF closes no open block: it is reported, stands where
  // any statement stands and changes no level. The FOR is still open after
  // the last line.
  const std::string formatted =
      "    IF A THEN\n    END IF\n    END IF\n    PRINT 1\n    FOR I = 1 TO 2\n        PRINT I\n";
  const std::string diagnostics =
      "n.bas:3: nesting error: END IF on line 3 closes no open block\n"
      "n.bas:6: nesting error: FOR on line 5 is not closed before the end of the file\n";
  TempDir dir;
  dir.Write("n.bas", source);
  ToolResult first = RunZundrelTool(dir.path, {"--", "n.bas"});
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.err, diagnostics + "reformatted n.bas\n");
  EXPECT_EQ(dir.Read("n.bas"), formatted);

  SetOldMtime(dir.path + "/n.bas");
  ToolResult again = RunZundrelTool(dir.path, {"--", "n.bas"});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.err, diagnostics);
  EXPECT_EQ(MtimeOf(dir.path + "/n.bas").tv_sec, 1000000000);

  ToolResult check = RunZundrelTool(dir.path, {"--check", "n.bas"});
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.out, "");
  EXPECT_EQ(check.err, diagnostics + "0 files would be reformatted, 1 unchanged\n");

  ToolResult piped = RunZundrelTool(dir.path, {"-"}, source);
  EXPECT_EQ(piped.out, formatted);
  EXPECT_EQ(piped.err, "<stdin>:3: nesting error: END IF on line 3 closes no open block\n"
                       "<stdin>:6: nesting error: FOR on line 5 is not closed before the end of the file\n");
}

TEST(ToolMode, FailuresLeaveTheFileAsItWasAndOthersAreDone) {
  const std::string long_line = "PRINT \"" + std::string(40000, 'x') + "\"\n";
  const std::string deep = "IF A THEN\nIF B THEN\nX = 1\nEND IF\nEND IF\n";
  struct Case {
    std::string name;
    std::vector<std::string> options;
    std::string bad;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"line too long", {}, "PRINT 1\n" + long_line, "bad.bas:2: line longer than 32767 characters\n"},
      // 20000 blanks a level: the second level cannot be counted.
      {"indentation overflows", {"--indent", "20000"}, deep,
       "bad.bas:2: indentation too deep (more than 32767 blanks)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("bad.bas", c.bad);
    dir.Write("good.bas", "PRINT 1\n");
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--", "bad.bas", "good.bas"});
    ToolResult r = RunZundrelTool(dir.path, args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.err + "reformatted good.bas\n");
    EXPECT_EQ(dir.Read("bad.bas"), c.bad);
    EXPECT_NE(dir.Read("good.bas"), "PRINT 1\n");
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"bad.bas", "good.bas"}));
    // From standard input: the text comes back unchanged, for an editor.
    args = c.options;
    args.push_back("-");
    ToolResult piped = RunZundrelTool(dir.path, args, c.bad);
    EXPECT_EQ(piped.status, 2);
    EXPECT_EQ(piped.out, c.bad);
    EXPECT_EQ(piped.err.substr(0, 8), "<stdin>:");
  }
}

TEST(ToolMode, StandardInputEmptyAndBinary) {
  TempDir dir;
  ToolResult empty = RunZundrelTool(dir.path, {"-"}, "");
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.out, "");
  EXPECT_EQ(empty.err, "");

  // Bytes of every value but NUL (a text with NULs is refused, as the
  // hostile-input table shows), CR, LF and Ctrl-Z among them, from a fixed
  // seed: formatted without harm, the part from the first Ctrl-Z kept as
  // it is, and formatting the result again changes nothing.
  std::mt19937 random(13);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    std::string bytes;
    for (int i = 0; i < 3000; ++i) bytes += static_cast<char>(1 + random() % 255);
    ToolResult first = RunZundrelTool(dir.path, {"-"}, bytes);
    ASSERT_EQ(first.status, 0) << first.err;
    size_t mark = bytes.find('\x1a');
    ASSERT_NE(mark, std::string::npos);
    const std::string tail = bytes.substr(mark);
    ASSERT_GE(first.out.size(), tail.size());
    EXPECT_EQ(first.out.substr(first.out.size() - tail.size()), tail);
    ToolResult second = RunZundrelTool(dir.path, {"-"}, first.out);
    EXPECT_EQ(second.out, first.out);
    ToolResult check = RunZundrelTool(dir.path, {"--check", "-"}, first.out);
    EXPECT_EQ(check.status, 0);
  }
}

// Standard input is streamed: what it holds beyond a bound in memory (8
// MiB) waits in a private temporary file in the user's temporary folder
// (TMPDIR; TMP on Windows), so that the text can still be given back
// unchanged where it cannot be formatted. The texts
// here are made by rule: a FOR block of a PRINT, formatted at 4 and 8
// blanks.
TEST(ToolMode, LargeStandardInputIsStreamedAndGivenBackWhole) {
  std::string messy, neat;
  for (int i = 0; messy.size() < (20u << 20); ++i) {
    const std::string n = std::to_string(i);
    messy += "FOR i = 1 TO " + n + "\nPRINT i\nNEXT i\n";
    neat += "    FOR i = 1 TO " + n + "\n        PRINT i\n    NEXT i\n";
  }
  TempDir dir;
  fs::create_directory(dir.path + "/tmp");
#ifdef _WIN32
  const std::string kTemporaryFolder = "TMP";
#else
  const std::string kTemporaryFolder = "TMPDIR";
#endif
  const Env private_tmp = {{kTemporaryFolder, dir.path + "/tmp"}};
  struct Case {
    const char* name;
    std::string input, output;
    int status;
    std::string said;
  } cases[] = {
      {"formatted", messy, neat, 0, ""},
      {"formatted already", neat, neat, 0, ""},
      {"a NUL at the very end", messy + std::string(1, '\0'), messy + std::string(1, '\0'), 2,
       "<stdin>: not a text file (NUL bytes); left as it was\n"},
      {"a line too long at the end", messy + std::string(40000, 'x') + "\n", messy + std::string(40000, 'x') + "\n", 2,
       "line longer than 32767"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolResult r = RunZundrelTool(dir.path, {"-"}, c.input, private_tmp);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(r.out == c.output) << r.out.size() << " bytes for " << c.output.size();
    if (c.status == 0) {
      EXPECT_EQ(r.err, c.said);
    } else {
      EXPECT_NE(r.err.find(c.said.substr(0, 20)), std::string::npos) << r.err;
    }
    EXPECT_TRUE(fs::is_empty(dir.path + "/tmp")) << "a temporary file was left";
  }
  // Where no temporary file can be made, a large input fails (and says
  // why) while a small one, held in memory, does not: the large one was
  // on its way to the temporary file.
  const Env no_tmp = {{kTemporaryFolder, dir.path + "/missing"}};
  ToolResult large = RunZundrelTool(dir.path, {"-"}, messy, no_tmp);
  EXPECT_EQ(large.status, 2);
  EXPECT_EQ(large.err, "<stdin>: no such file or directory (its temporary file)\n");
  ToolResult small = RunZundrelTool(dir.path, {"-"}, "FOR i = 1 TO 2\nPRINT i\nNEXT i\n", no_tmp);
  EXPECT_EQ(small.status, 0);
  EXPECT_EQ(small.out, "    FOR i = 1 TO 2\n        PRINT i\n    NEXT i\n");
}

// ---- Paths ---------------------------------------------------------------

// The files QuickBasic programs are made of: .bas, and the .bi and .bm
// files they include, in any letter case.
TEST(ToolMode, FolderWalkTakesBasFilesInSortedOrderAndSkipsHiddenFolders) {
  TempDir dir;
  // No two names that differ only in letter case: Windows takes them for one.
  const std::vector<std::string> taken = {"B.BAS",    "Prog.Bas", "a.bas",      "c.Bas",     "inc.BI",   "lib.Bm",
                                          "more.bi",  "more2.bm", "sub/.g.bas", "sub/f.bAs", "sub/g.bI"};
  const std::vector<std::string> passed = {".hidden/e.bas", "sub/.hid/h.bas", "notes.txt", "basic", "x.bas.orig",
                                           "x.bin",         "x.bmp",          "bi",        "x.b",   ".bi"};
  for (const std::string& name : taken) dir.Write(name, kMessy);
  for (const std::string& name : passed) dir.Write(name, kMessy);
  fs::create_directories(dir.path + "/dir.bas");  // a folder named like a source
  ToolResult check = RunZundrelTool(dir.path, {"--check", "."});
  EXPECT_EQ(check.status, 1);
  std::string listed;
  size_t count = 0;
  for (size_t i = 0; i < taken.size(); ++i) {
#ifdef _WIN32
    // A disk that ignores letter case keeps the first of inc.BI and inc.bi,
    // written to one file.
    auto same = [](const std::string& a, const std::string& b) {
      return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                        [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) ==
                                                    std::tolower(static_cast<unsigned char>(y)); });
    };
    if (std::any_of(taken.begin(), taken.begin() + i, [&](const std::string& t) { return same(t, taken[i]); }))
      continue;
#endif
    listed += "./";
    listed += taken[i];
    listed += '\n';
    ++count;
  }
  EXPECT_EQ(check.out, Shown(listed));
  EXPECT_EQ(check.err, std::to_string(count) + " files would be reformatted, 0 unchanged\n");

  ToolResult placed = RunZundrelTool(dir.path, {"--quiet", "--", "."});
  EXPECT_EQ(placed.status, 0) << placed.err;
  for (const std::string& name : taken) EXPECT_EQ(dir.Read(name), kNeat4) << name;
  for (const std::string& name : passed) EXPECT_EQ(dir.Read(name), kMessy) << name;
  // A file named on the command line is taken whatever its name.
  ToolResult named = RunZundrelTool(dir.path, {"--quiet", "--", "notes.txt", ".hidden"});
  EXPECT_EQ(named.status, 0);
  EXPECT_EQ(dir.Read("notes.txt"), kNeat4);
  EXPECT_EQ(dir.Read(".hidden/e.bas"), kNeat4);
}

#ifndef _WIN32
// Pipes, symbolic links and POSIX permissions: not on Windows.
// A pipe or a device has no end to read to: named, it is a failure of that
// path; met in a walk, it is passed over. Nothing waits for it.
TEST(ToolMode, PipesAndDevicesAreNotRead) {
  TempDir dir;
  dir.Write("good.bas", "PRINT 1\n");
  ASSERT_EQ(mkfifo((dir.path + "/pipe.bas").c_str(), 0644), 0);
  ToolResult named = RunZundrelTool(dir.path, {"--", "pipe.bas", "/dev/zero", "good.bas"});
  EXPECT_EQ(named.status, 2);
  EXPECT_EQ(named.err,
            "pipe.bas: not a regular file; left as it was\n"
            "/dev/zero: not a regular file; left as it was\n"
            "reformatted good.bas\n");
  ToolResult walked = RunZundrelTool(dir.path, {"--check", "."});
  EXPECT_EQ(walked.status, 0);
  EXPECT_EQ(walked.out, "");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"good.bas", "pipe.bas"}));
}
#endif  // _WIN32

TEST(ToolMode, FolderWithoutSourcesIsNoFailure) {
  TempDir dir;
  dir.Write("empty/readme.txt", "text\n");
  auto before = Snapshot(dir.path);
  ToolResult r = RunZundrelTool(dir.path, {"--", "empty"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "empty: no .bas, .bi or .bm files in this folder\n");
  EXPECT_EQ(Snapshot(dir.path), before);
}

#ifndef _WIN32
// Pipes, symbolic links and POSIX permissions: not on Windows.
TEST(ToolMode, SymbolicLinks) {
  TempDir outside;
  outside.Write("far.bas", kMessy);
  TempDir dir;
  dir.Write("real/target.bas", kMessy);
  dir.Write("tree/own.bas", kMessy);
  fs::create_symlink(outside.path + "/far.bas", dir.path + "/tree/far.bas");
  fs::create_symlink("..", dir.path + "/tree/loop");  // a folder link that would loop
  fs::create_symlink(outside.path, dir.path + "/tree/away");
  fs::create_symlink("real/target.bas", dir.path + "/named.bas");

  // Met in a walk: not followed.
  ToolResult walk = RunZundrelTool(dir.path, {"--quiet", "--", "tree"});
  EXPECT_EQ(walk.status, 0) << walk.err;
  EXPECT_EQ(dir.Read("tree/own.bas"), kNeat4);
  EXPECT_EQ(outside.Read("far.bas"), kMessy);
  EXPECT_TRUE(fs::is_symlink(dir.path + "/tree/far.bas"));

  // Named: followed; the file it leads to is replaced, the link stays a
  // link, and the backup lies beside the file.
  ToolResult named = RunZundrelTool(dir.path, {"--backup", "--", "named.bas"});
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(named.err, "reformatted named.bas\n");
  EXPECT_TRUE(fs::is_symlink(dir.path + "/named.bas"));
  EXPECT_EQ(fs::read_symlink(dir.path + "/named.bas"), "real/target.bas");
  EXPECT_EQ(dir.Read("real/target.bas"), kNeat4);
  EXPECT_EQ(dir.Read("real/target.bak"), kMessy);
  EXPECT_EQ(dir.List("real"), (std::vector<std::string>{"target.bak", "target.bas"}));

  // A named link to a folder is walked.
  ToolResult away = RunZundrelTool(dir.path, {"--check", "tree/away"});
  EXPECT_EQ(away.out, "tree/away/far.bas\n");
}
#endif  // _WIN32

TEST(ToolMode, ReadOnlyFileAndFolderAreLeftAsTheyWere) {
  // The read-only attribute is honoured by anyone, root included.
  {
    TempDir dir;
    dir.Write("ro.bas", kMessy);
    dir.Write("good.bas", kMessy);
    SetReadOnly(dir.path + "/ro.bas");
    ToolResult r = RunZundrelTool(dir.path, {"--", "ro.bas", "good.bas"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ro.bas: file is read-only; left as it was\nreformatted good.bas\n");
    EXPECT_EQ(dir.Read("ro.bas"), kMessy);
    EXPECT_EQ(dir.Read("good.bas"), kNeat4);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"good.bas", "ro.bas"}));
    SetWritable(dir.path + "/ro.bas");
  }
#ifndef _WIN32
  // A folder that cannot be written, as an ordinary user (root could):
  // POSIX permissions.
  {
    const Unprivileged& u = Ordinary();
    if (!u.why_not.empty()) GTEST_SKIP() << "read-only folder: " << u.why_not;
    TempDir dir(u.base->path);
    dir.Write("ro/x.bas", kMessy);
    dir.Write("good.bas", kMessy);
    chmod((dir.path + "/ro/x.bas").c_str(), 0666);
    chmod((dir.path + "/good.bas").c_str(), 0666);
    chmod((dir.path + "/ro").c_str(), 0555);
    chmod(dir.path.c_str(), 0777);
    ToolResult r = RunZundrelTool(dir.path, {"--", "ro", "good.bas"}, "", u.Become(), u.binary);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ro/x.bas: permission denied; left as it was\nreformatted good.bas\n");
    EXPECT_EQ(dir.Read("ro/x.bas"), kMessy);
    EXPECT_EQ(dir.List("ro"), std::vector<std::string>{"x.bas"});
    EXPECT_EQ(dir.Read("good.bas"), kNeat4);
  }
#endif  // _WIN32
}

#ifndef _WIN32
// A path that fails says the host's reason: a look that fails is no
// missing file, and a folder is not "permission denied".
TEST(ToolMode, AFailedPathSaysTheHostsReason) {
  {
    TempDir dir;
    symlink("loop2.bas", (dir.path + "/loop1.bas").c_str());
    symlink("loop1.bas", (dir.path + "/loop2.bas").c_str());
    const std::string long_name(300, 'x');
    ToolResult r = RunZundrelTool(dir.path, {"--check", "--", "loop1.bas", long_name + ".bas", "gone.bas"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "loop1.bas: too many levels of symbolic links\n" + long_name +
                         ".bas: file name too long\ngone.bas: no such file or directory\n"
                         "0 files would be reformatted, 0 unchanged\n");
  }
  // A file in a folder the user may not search, as an ordinary user (root
  // may search any).
  const Unprivileged& u = Ordinary();
  if (!u.why_not.empty()) GTEST_SKIP() << "unsearchable folder: " << u.why_not;
  TempDir dir(u.base->path);
  dir.Write("closed/x.bas", kMessy);
  chmod((dir.path + "/closed/x.bas").c_str(), 0666);
  chmod((dir.path + "/closed").c_str(), 0666);  // listed, not searched
  chmod(dir.path.c_str(), 0777);
  ToolResult r = RunZundrelTool(dir.path, {"--check", "--", "closed/x.bas", "closed"}, "", u.Become(), u.binary);
  chmod((dir.path + "/closed").c_str(), 0777);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "closed/x.bas: permission denied\nclosed: permission denied\n"
                   "0 files would be reformatted, 0 unchanged\n");
}

// A walk that meets a path longer than the system takes (folders nested
// past PATH_MAX, made one below the other through their handles) does
// not take it for missing: that folder fails with the system's reason,
// status 2, and "no .bas files" is not said of a tree it could not read.
TEST(ToolMode, AWalkSaysWhatItCannotLookAt) {
  TempDir dir;
  const std::string name(200, 'd');
  int at = open(dir.path.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(at, 0);
  std::string relative = "deep";
  ASSERT_EQ(mkdirat(at, "deep", 0755), 0);
  int folder = openat(at, "deep", O_RDONLY | O_DIRECTORY);
  close(at);
  for (int i = 0; i < 24; ++i) {
    ASSERT_EQ(mkdirat(folder, name.c_str(), 0755), 0);
    const int below = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY);
    close(folder);
    folder = below;
    if (relative.size() + 1 + name.size() < 4096) relative += "/" + name;
  }
  const int file = openat(folder, "p.bas", O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(file, 0);
  ASSERT_EQ(write(file, kMessy.data(), kMessy.size()), static_cast<ssize_t>(kMessy.size()));
  close(file);
  close(folder);
  ToolResult r = RunZundrelTool(dir.path, {"--check", "deep"});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.find("no .bas files"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(relative + ": file name too long\n"), std::string::npos) << r.err.substr(0, 300);
}

// Standard output closed by its reader (`zundrel --diff . | head -1`, the
// pipe's reading end closed before the first write here): no failure and
// no message; the run ends with the status it would have had.
TEST(ToolMode, AClosedStandardOutputEndsTheRunQuietly) {
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string said;  // a run that never wrote to it never finds it closed
  } cases[] = {
      {{"--diff", "--", "a.bas", "b.bas"}, 1, ""},
      {{"--check", "--", "a.bas", "b.bas"}, 1, ""},
      {{"--check", "--", "neat.bas"}, 0, "0 files would be reformatted, 1 unchanged\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.words.back());
    TempDir dir;
    dir.Write("a.bas", kMessy);
    dir.Write("b.bas", kMessy);
    dir.Write("neat.bas", "    PRINT 1\n");
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    const int out = ends[1];
    ToolResult r = RunZundrelTool(dir.path, c.words, "", [out] { dup2(out, 1); });
    close(out);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.said);
    EXPECT_EQ(dir.Read("a.bas"), kMessy);
  }
}

// -z, --null: the paths --check lists end with a NUL, so a name holding a
// line end stays one name.
TEST(ToolMode, NullSeparatedCheckList) {
  TempDir dir;
  dir.Write("a.bas", kMessy);
  dir.Write("two\nlines.bas", kMessy);
  dir.Write("neat.bas", "    PRINT 1\n");
  for (const char* option : {"-z", "--null"}) {
    ToolResult r = RunZundrelTool(dir.path, {"--check", option, "--", "a.bas", "neat.bas", "two\nlines.bas"});
    EXPECT_EQ(r.status, 1) << option;
    EXPECT_EQ(r.out, std::string("a.bas\0two\nlines.bas\0", 20)) << option;
    EXPECT_EQ(r.err, "2 files would be reformatted, 1 unchanged\n") << option;
  }
  ToolResult plain = RunZundrelTool(dir.path, {"--check", "--", "a.bas"});
  EXPECT_EQ(plain.out, "a.bas\n");
}
#endif  // _WIN32

#ifndef _WIN32
// Pipes, symbolic links and POSIX permissions: not on Windows.
TEST(ToolMode, InPlaceKeepsPermissionsAndUnchangedFilesAreNotWritten) {
  TempDir dir;
  dir.Write("a.bas", kMessy);
  dir.Write("ok.bas", kNeat4);
  chmod((dir.path + "/a.bas").c_str(), 0751);
  SetOldMtime(dir.path + "/ok.bas");
  struct stat before;
  stat((dir.path + "/ok.bas").c_str(), &before);
  ToolResult r = RunZundrelTool(dir.path, {"--backup", "--", "a.bas", "ok.bas"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "reformatted a.bas\n");
  struct stat a, ok;
  stat((dir.path + "/a.bas").c_str(), &a);
  stat((dir.path + "/ok.bas").c_str(), &ok);
  EXPECT_EQ(a.st_mode & 07777, 0751u);
  EXPECT_EQ(ok.st_ino, before.st_ino);
  EXPECT_EQ(ok.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(ok.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  // Only the changed file has a backup; no work file is left.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.bak", "a.bas", "ok.bas"}));
}
#endif  // _WIN32

#ifndef _WIN32
// A walk that writes many files starts its threads once, not once a file:
// the pool's (four a core in place), and a writer for each file being
// written at once (four a core at most), as the preload library's log of
// pthread_create shows.
TEST(ToolMode, AWalkStartsItsThreadsOnceNotOnceAFile) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int pool = 4 * cores;
  const int files = 2 * pool + 40;
  TempDir dir;
  for (int i = 0; i < files; ++i) dir.Write("p" + std::to_string(i) + ".bas", kMessy);
  const std::string log = dir.path + "/threads.log";
  const ToolResult r = RunZundrelTool(dir.path, {"--quiet", "--", "."}, "",
                                      {{"LD_PRELOAD", ZUNDREL_PRELOAD},
                                       {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"},
                                       {"ZUNDREL_THREAD_LOG", log}});
  ASSERT_EQ(r.status, 0) << r.err;
  for (int i = 0; i < files; ++i) EXPECT_EQ(dir.Read("p" + std::to_string(i) + ".bas"), kNeat4) << i;
  std::ifstream in(log);
  int started = 0;
  for (std::string line; std::getline(in, line);) started += line == "0";
  EXPECT_GE(started, 1);
  EXPECT_LE(started, 2 * pool + 2) << files << " files";
}
#endif

TEST(ToolMode, BackupIsNamedAsTheDosRunNamesIt) {
  struct Case {
    std::string file;
    std::vector<std::string> others;  // already there: name and text "older"
    std::string backup;
    std::vector<std::string> listing;
  };
  const std::vector<Case> cases = {
      {"p.bas", {}, "p.bak", {"p.bak", "p.bas"}},
      {"Q.BAS", {}, "Q.BAK", {"Q.BAK", "Q.BAS"}},
      {"Mix.Bas", {}, "Mix.Bak", {"Mix.Bak", "Mix.Bas"}},
      {"plain", {}, "plain.BAK", {"plain", "plain.BAK"}},
#ifndef _WIN32
      // Another file's backup where letter case tells names apart.
      {"r.bas", {"R.BAK"}, "r.bak", {"R.BAK", "r.bak", "r.bas"}},
#endif
      {"s.bas", {"s.bak"}, "s.bak", {"s.bak", "s.bas"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    dir.Write(c.file, kMessy);
    for (const std::string& other : c.others) dir.Write(other, "older");
    ToolResult r = RunZundrelTool(dir.path, {"--backup", "--quiet", "--", c.file});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.Read(c.file), kNeat4);
    EXPECT_EQ(dir.Read(c.backup), kMessy);
    EXPECT_EQ(dir.List(), c.listing);
  }
  // A read-only backup is not replaced: the file stays as it was.
  TempDir dir;
  dir.Write("t.bas", kMessy);
  dir.Write("t.bak", "older");
  SetReadOnly(dir.path + "/t.bak");
  ToolResult r = RunZundrelTool(dir.path, {"--backup", "--", "t.bas"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "t.bas: t.bak is read-only; left as it was\n");
  EXPECT_EQ(dir.Read("t.bas"), kMessy);
  EXPECT_EQ(dir.Read("t.bak"), "older");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"t.bak", "t.bas"}));
  SetWritable(dir.path + "/t.bak");
}

// Nothing in the folder changes: bytes, modification times, the read-only
// file and (on POSIX) the link and the inodes.
TEST(ToolMode, CheckAndDiffNeverWrite) {
  TempDir dir;
  dir.Write("a.bas", kMessy);
  dir.Write("sub/B.BAS", "IF A THEN\r\nEND IF\r\nEND IF\r\n");
  dir.Write("sub/ok.bas", kNeat4);
  dir.Write("sub/long.bas", std::string(40000, 'x') + "\n");
  dir.Write("c.bas", "PRINT 1");
#ifndef _WIN32
  fs::create_symlink("a.bas", dir.path + "/link.bas");
#else
  dir.Write("link.bas", kMessy);  // no symbolic links in a Windows user's folder
#endif
  SetReadOnly(dir.path + "/c.bas");
  auto before = Snapshot(dir.path);
  for (const char* mode : {"--check", "--diff"}) {
    SCOPED_TRACE(mode);
    ToolResult r = RunZundrelTool(dir.path, {mode, ".", "link.bas"});
    EXPECT_EQ(r.status, 2);  // the overlong line
    EXPECT_NE(r.out, "");
    EXPECT_EQ(Snapshot(dir.path), before);
  }
  SetWritable(dir.path + "/c.bas");
}


TEST(ToolMode, DiffHunksHaveThreeLinesOfContext) {
  // Lines 1 and 12 change, far apart: two hunks; lines 20 and 26 close: one.
  std::string source, formatted;
  for (int i = 1; i <= 30; ++i) {
    std::string line = "X = " + std::to_string(i);
    bool messy = i == 1 || i == 12 || i == 20 || i == 26;
    source += (messy ? line : "    " + line) + "\n";
    formatted += "    " + line + "\n";
  }
  auto context = [](int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) out += "     X = " + std::to_string(i) + "\n";
    return out;
  };
  auto change = [](int i) {
    return "-X = " + std::to_string(i) + "\n+    X = " + std::to_string(i) + "\n";
  };
  const std::string expected = "--- d.bas\n+++ d.bas\n"
                               "@@ -1,4 +1,4 @@\n" + change(1) + context(2, 4) +
                               "@@ -9,7 +9,7 @@\n" + context(9, 11) + change(12) + context(13, 15) +
                               "@@ -17,13 +17,13 @@\n" + context(17, 19) + change(20) + context(21, 25) +
                               change(26) + context(27, 29);
  TempDir dir;
  dir.Write("d.bas", source);
  ToolResult r = RunZundrelTool(dir.path, {"--diff", "d.bas"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, expected);
  ToolResult placed = RunZundrelTool(dir.path, {"--quiet", "--", "d.bas"});
  EXPECT_EQ(dir.Read("d.bas"), formatted);
}

// ---- The corpus ----------------------------------------------------------

fs::path CorpusDir() { return CorpusFolder(); }

TEST(ToolMode, CorpusFormatsInPlaceThenChecksCleanAtEveryWidth) {
  if (!fs::exists(CorpusDir()))
    GTEST_SKIP() << "no corpus at " << CorpusDir() << " (set ZUNDREL_CORPUS to its folder)";
  for (int width : {1, 2, 4, 8}) {
    SCOPED_TRACE(width);
    TempDir dir;
    int programs = 0;
    for (auto& entry : fs::recursive_directory_iterator(CorpusDir())) {
      std::string ext = entry.path().extension().string();
      for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (!entry.is_regular_file() || ext != ".bas") continue;
      dir.Write(fs::relative(entry.path(), CorpusDir()).string(), ReadFile(entry.path().string()));
      ++programs;
    }
    ASSERT_GT(programs, 0);
    const std::string w = std::to_string(width);
    ToolResult first = RunZundrelTool(dir.path, {"--indent", w, "--quiet", "--", "."});
    ASSERT_EQ(first.status, 0) << first.err;
    ToolResult check = RunZundrelTool(dir.path, {"--indent", w, "--check", "."});
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_EQ(check.out, "");
    EXPECT_NE(check.err.find("0 files would be reformatted, " + std::to_string(programs) + " unchanged\n"),
              std::string::npos);
    auto before = Snapshot(dir.path);
    ToolResult second = RunZundrelTool(dir.path, {"--indent", w, "--", "."});
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.err.find("reformatted"), std::string::npos);
    EXPECT_EQ(Snapshot(dir.path), before);
  }
}

}  // namespace
