// Project settings end to end, for both builds: the real binary in a
// temporary folder that holds .editorconfig files. The expected texts come
// from the layout rules: w blanks a level, a statement outside every block
// at w, what a block holds at 2w, the chosen line end on every line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "support/binary_runner.h"
#include "support/lsp_client.h"
#include "support/scratch_folder.h"

namespace {

using Files = std::map<std::string, std::string>;

const std::string kSourceLf = "IF A THEN\nPRINT 1\nEND IF\n";
const std::string kSourceCrLf = "IF A THEN\r\nPRINT 1\r\nEND IF\r\n";

// kSource laid out with `w` blanks a level and `end` after every line.
std::string Laid(int w, const std::string& end) {
  return std::string(w, ' ') + "IF A THEN" + end + std::string(2 * w, ' ') + "PRINT 1" + end +
         std::string(w, ' ') + "END IF" + end;
}

// The scratch folder's own .editorconfig starts with root = true, so that
// no file above it (in the temporary folder) has a say.
const std::string kRoot = "root = true\n";

struct Layout {
  int width;
  std::string end;
};

struct SettingsCase {
  std::string name;
  Files configs;                  // folder ("" for the top) -> its .editorconfig
  std::vector<std::string> args;  // before the folder "."
  std::map<std::string, Layout> expected;  // each of the three programs afterwards
  std::string source = kSourceLf;
};

const Layout k4Lf{4, "\n"};

TEST(ProjectSettings, EditorConfigSectionsNestingAndPrecedence) {
  const std::vector<SettingsCase> cases = {
      {"no settings: the defaults", {{"", kRoot}}, {}, {{"a.bas", k4Lf}, {"sub/a.bas", k4Lf}, {"sub/deep/a.bas", k4Lf}}},
      {"a basename glob takes every folder below",
       {{"", kRoot + "[*.bas]\nindent_size = 2\n"}},
       {},
       {{"a.bas", {2, "\n"}}, {"sub/a.bas", {2, "\n"}}, {"sub/deep/a.bas", {2, "\n"}}}},
      {"braces, and a section that takes other files",
       {{"", kRoot + "[*.txt]\nindent_size = 7\n[*.{bas,txt}]\nindent_size = 3\n[*.txt]\nindent_size = 9\n"}},
       {},
       {{"a.bas", {3, "\n"}}, {"sub/a.bas", {3, "\n"}}, {"sub/deep/a.bas", {3, "\n"}}}},
      {"a glob with a folder is a path from the file's own folder",
       {{"", kRoot + "[sub/*.bas]\nindent_size = 3\n"}},
       {},
       {{"a.bas", k4Lf}, {"sub/a.bas", {3, "\n"}}, {"sub/deep/a.bas", k4Lf}}},
      {"** crosses folders",
       {{"", kRoot + "[sub/**.bas]\nindent_size = 3\n"}},
       {},
       {{"a.bas", k4Lf}, {"sub/a.bas", {3, "\n"}}, {"sub/deep/a.bas", {3, "\n"}}}},
      {"a later section over an earlier one",
       {{"", kRoot + "[*]\nindent_size = 2\n[*.bas]\nindent_size = 6\n"}, {"sub/deep", "[*.bas]\nindent_size = 5\n[*]\nindent_size = 1\n"}},
       {},
       {{"a.bas", {6, "\n"}}, {"sub/a.bas", {6, "\n"}}, {"sub/deep/a.bas", {1, "\n"}}}},
      {"tab means tab_width; indent_style = tab alone too",
       {{"", kRoot + "[*]\nindent_size = tab\ntab_width = 6\n"}, {"sub", "[*]\nindent_style = tab\ntab_width = 5\nindent_size = unset\n"}},
       {},
       {{"a.bas", {6, "\n"}}, {"sub/a.bas", k4Lf}, {"sub/deep/a.bas", k4Lf}}},
      {"indent_style = tab without indent_size takes tab_width",
       {{"", kRoot + "[*]\nindent_style = tab\ntab_width = 5\n"}},
       {},
       {{"a.bas", {5, "\n"}}, {"sub/a.bas", {5, "\n"}}, {"sub/deep/a.bas", {5, "\n"}}}},
      {"a nearer file over a farther one, the rest inherited",
       {{"", kRoot + "[*]\nindent_size = 2\nend_of_line = crlf\n"}, {"sub", "[*]\nindent_size = 3\n"}},
       {},
       {{"a.bas", {2, "\r\n"}}, {"sub/a.bas", {3, "\r\n"}}, {"sub/deep/a.bas", {3, "\r\n"}}}},
      {"root = true sets aside the files above",
       {{"", kRoot + "[*]\nindent_size = 2\nend_of_line = crlf\n"}, {"sub", "root = true\n[*]\nindent_size = 3\n"}},
       {},
       {{"a.bas", {2, "\r\n"}}, {"sub/a.bas", {3, "\n"}}, {"sub/deep/a.bas", {3, "\n"}}}},
      {"unset gives the value back to the defaults",
       {{"", kRoot + "[*]\nindent_size = 2\nend_of_line = crlf\n"}, {"sub/deep", "[*]\nindent_size = unset\nend_of_line = unset\n"}},
       {},
       {{"a.bas", {2, "\r\n"}}, {"sub/a.bas", {2, "\r\n"}}, {"sub/deep/a.bas", k4Lf}}},
      {"names and words in any letter case, comments",
       {{"", kRoot + "# comment\n; comment\n[*.bas] ; the programs\nIndent_Size = 2\nEND_OF_LINE = CRLF\n"}},
       {},
       {{"a.bas", {2, "\r\n"}}, {"sub/a.bas", {2, "\r\n"}}, {"sub/deep/a.bas", {2, "\r\n"}}}},
      {"end_of_line = lf over the file's own CR LF",
       {{"", kRoot + "[*]\nend_of_line = lf\n"}},
       {},
       {{"a.bas", k4Lf}, {"sub/a.bas", k4Lf}, {"sub/deep/a.bas", k4Lf}},
       kSourceCrLf},
      {"--indent over indent_size",
       {{"", kRoot + "[*]\nindent_size = 2\nend_of_line = crlf\n"}},
       {"--indent", "5"},
       {{"a.bas", {5, "\r\n"}}, {"sub/a.bas", {5, "\r\n"}}, {"sub/deep/a.bas", {5, "\r\n"}}}},
      {"--line-endings over end_of_line",
       {{"", kRoot + "[*]\nindent_size = 2\nend_of_line = crlf\n"}},
       {"--line-endings", "lf"},
       {{"a.bas", {2, "\n"}}, {"sub/a.bas", {2, "\n"}}, {"sub/deep/a.bas", {2, "\n"}}}},
      {"--line-endings keep over end_of_line",
       {{"", kRoot + "[*]\nend_of_line = crlf\n"}},
       {"--line-endings=keep"},
       {{"a.bas", k4Lf}, {"sub/a.bas", k4Lf}, {"sub/deep/a.bas", k4Lf}}},
      {"--line-endings crlf over end_of_line = lf",
       {{"", kRoot + "[*]\nend_of_line = lf\nindent_size = 3\n"}},
       {"--line-endings", "crlf", "--indent", "2"},
       {{"a.bas", {2, "\r\n"}}, {"sub/a.bas", {2, "\r\n"}}, {"sub/deep/a.bas", {2, "\r\n"}}}},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dir;
    for (const auto& [folder, text] : c.configs) dir.Write((folder.empty() ? "" : folder + "/") + ".editorconfig", text);
    for (const auto& [file, layout] : c.expected) dir.Write(file, c.source);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--quiet", "."});
    const ToolResult r = RunZundrelTool(dir.path, args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const auto& [file, layout] : c.expected)
      EXPECT_EQ(dir.Read(file), Laid(layout.width, layout.end)) << file;
  }
}

TEST(ProjectSettings, StandardInputTakesTheSettingsOfTheNamedFile) {
  ScratchFolder dir;
  dir.Write(".editorconfig", kRoot + "[*]\nindent_size = 2\n[sub/**]\nindent_size = 3\nend_of_line = crlf\n");
  // The named file need not exist; it is neither read nor written.
  ToolResult r = RunZundrelTool(dir.path, {"--stdin-filename", "sub/new.bas", "-"}, kSourceLf);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Laid(3, "\r\n"));
  EXPECT_FALSE(dir.Exists("sub"));
  r = RunZundrelTool(dir.path, {"-", "--stdin-filename=top.bas"}, kSourceLf);
  EXPECT_EQ(r.out, Laid(2, "\n"));
  // The command line still comes first.
  r = RunZundrelTool(dir.path, {"--indent", "1", "--line-endings", "lf", "--stdin-filename", "sub/x.bas", "-"}, kSourceLf);
  EXPECT_EQ(r.out, Laid(1, "\n"));
  // Without a name, standard input has the command line's settings only.
  r = RunZundrelTool(dir.path, {"-"}, kSourceLf);
  EXPECT_EQ(r.out, Laid(4, "\n"));
  // The messages name the file.
  r = RunZundrelTool(dir.path, {"--check", "--stdin-filename", "sub/x.bas", "-"}, "IF A THEN\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "sub/x.bas\n");
  EXPECT_EQ(r.err, "sub/x.bas:1: nesting error: IF on line 1 is not closed before the end of the file\n"
                   "1 file would be reformatted, 0 unchanged\n");
  // It is an option of standard input alone.
  dir.Write("a.bas", kSourceLf);
  r = RunZundrelTool(dir.path, {"--stdin-filename", "x.bas", "a.bas"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "zundrel: --stdin-filename is for - (standard input)\nTry 'zundrel --help'.\n");
  EXPECT_EQ(dir.Read("a.bas"), kSourceLf);
}

// How many lines of `text` end with `tail`.
int LinesEndingWith(const std::string& text, const std::string& tail) {
  int n = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (std::string_view(text).substr(start, end - start).ends_with(tail)) ++n;
    start = end + 1;
  }
  return n;
}

TEST(ProjectSettings, AMalformedFileIsReportedOnceAndIgnored) {
  ScratchFolder dir;
  dir.Write(".editorconfig", kRoot + "[*]\nindent_size = 2\n");
  dir.Write("sub/.editorconfig", "[*.bas]\nindent_size = 3\n[*\nindent_size = 5\n");
  for (const char* file : {"a.bas", "sub/a.bas", "sub/b.bas"}) dir.Write(file, kSourceLf);
  const ToolResult r = RunZundrelTool(dir.path, {"--quiet", "."});
  EXPECT_EQ(r.status, 0) << r.err;
  // Once, however many files it applies to, by its path, with the line.
  EXPECT_EQ(LinesEndingWith(r.err, "sub/.editorconfig: line 3 is not a [section], a name = value or a "
                                   "comment; its settings are not used"), 1) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  // The files below it are laid out by the command line and the defaults.
  EXPECT_EQ(dir.Read("a.bas"), Laid(2, "\n"));
  EXPECT_EQ(dir.Read("sub/a.bas"), Laid(4, "\n"));
  EXPECT_EQ(dir.Read("sub/b.bas"), Laid(4, "\n"));
}

TEST(ProjectSettings, ValuesThatCannotBeUsedAreReportedOnce) {
  struct Case {
    std::string config;
    std::vector<std::string> args;
    std::string err;  // after "a.bas: .editorconfig: "
    Layout layout;
  };
  const std::vector<Case> cases = {
      {"end_of_line = cr", {}, "end_of_line = cr is not supported (only lf and crlf); not used", k4Lf},
      {"end_of_line = CR\nindent_size = 2", {}, "end_of_line = cr is not supported (only lf and crlf); not used", {2, "\n"}},
      {"end_of_line = native", {}, "end_of_line = native is not lf or crlf; not used", k4Lf},
      {"indent_size = two", {}, "indent_size = two is not a number of blanks from 1 to 32767; not used", k4Lf},
      {"indent_size = 0", {}, "indent_size = 0 is not a number of blanks from 1 to 32767; not used", k4Lf},
      {"indent_size = 40000", {}, "indent_size = 40000 is not a number of blanks from 1 to 32767; not used", k4Lf},
      {"indent_size = tab", {}, "indent_size = tab without a tab_width; not used", k4Lf},
      // A setting the command line overrides is not looked at.
      {"end_of_line = cr\nindent_size = two", {"--indent", "3", "--line-endings", "crlf"}, "", {3, "\r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    ScratchFolder dir;
    dir.Write(".editorconfig", kRoot + "[*]\n" + c.config + "\n");
    dir.Write("a.bas", kSourceLf);
    dir.Write("b.bas", kSourceLf);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--quiet", "--", "a.bas", "b.bas"});
    const ToolResult r = RunZundrelTool(dir.path, args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, c.err.empty() ? "" : "a.bas: .editorconfig: " + c.err + "\n");
    EXPECT_EQ(dir.Read("a.bas"), Laid(c.layout.width, c.layout.end));
    EXPECT_EQ(dir.Read("b.bas"), Laid(c.layout.width, c.layout.end));
  }
}

}  // namespace

// ---- The language server ------------------------------------------------

namespace {

// A file: URI for a path of this machine ("/tmp/x" or "C:/x"), every byte
// but the unreserved ones and "/" and ":" written as %XX.
std::string UriOf(const std::string& path) {
  std::string uri = path.starts_with("/") ? "file://" : "file:///";
  const std::string keep = "-._~/:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || keep.find(static_cast<char>(c)) != std::string::npos) {
      uri += static_cast<char>(c);
    } else {
      const char* hex = "0123456789ABCDEF";
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}

TEST(ProjectSettings, TheLanguageServerTakesTheFilesEditorConfigOverTabSize) {
  ScratchFolder dir;
  dir.Write(".editorconfig", kRoot + "[*.bas]\nindent_size = 2\nend_of_line = crlf\n[sub/*.bas]\nindent_size = tab\ntab_width = 3\n");
  dir.Write("odd dir/.editorconfig", "[*]\nindent_size = 6\n");
  dir.Write("broken/.editorconfig", "[*\n");
  struct Case {
    std::string uri;
    int tab_size;
    int width;  // what the layout takes
  };
  const std::vector<Case> cases = {
      {UriOf(dir.PathOf("prog.bas")), 4, 2},
      {UriOf(dir.PathOf("sub/prog.bas")), 4, 3},
      {UriOf(dir.PathOf("odd dir/prog.bas")), 4, 6},
      // No section for it: the editor's tabSize.
      {UriOf(dir.PathOf("notes.txt")), 5, 5},
      // No file: the editor's tabSize.
      {"untitled:Untitled-1", 5, 5},
      // A malformed file: reported once, the editor's tabSize.
      {UriOf(dir.PathOf("broken/a.bas")), 1, 1},
      {UriOf(dir.PathOf("broken/b.bas")), 5, 5},
  };
  LspConversation talk;
  std::vector<int64_t> ids;
  for (const Case& c : cases) {
    // The documents need not be on disk: the server never reads them.
    talk.Open(c.uri, kSourceLf);
    ids.push_back(talk.Request("textDocument/formatting",
                               {{"textDocument", {{"uri", c.uri}}}, {"options", FormattingOptions(c.tab_size)}}));
  }
  // Range formatting and the new line after Enter take the same width.
  const std::string prog = cases[0].uri;
  const int64_t range = talk.Request("textDocument/rangeFormatting",
                                     {{"textDocument", {{"uri", prog}}}, {"range", Range(1, 0, 1, 0)},
                                      {"options", FormattingOptions(8)}});
  const int64_t typed = talk.Request("textDocument/onTypeFormatting",
                                     {{"textDocument", {{"uri", prog}}}, {"position", Pos(1, 0)}, {"ch", "\n"},
                                      {"options", FormattingOptions(8)}});
  const LspRun run = talk.Run();
  EXPECT_EQ(run.status, 0) << run.error;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].uri);
    const Json response = run.ResponseTo(ids[i]);
    ASSERT_TRUE(response.contains("result")) << response.dump();
    // The line ends are the document's: .editorconfig's end_of_line is for
    // files tool mode writes.
    const int w = cases[i].width;
    // However the edits are cut, each line gets its blanks in front.
    std::vector<std::string> lines = {"IF A THEN", "PRINT 1", "END IF"};
    ASSERT_TRUE(response["result"].is_array());
    for (const Json& edit : response["result"]) {
      const int line = edit["range"]["start"]["line"];
      ASSERT_EQ(edit["range"]["end"]["line"], line) << edit.dump();
      const int from = edit["range"]["start"]["character"], to = edit["range"]["end"]["character"];
      lines[line].replace(from, to - from, edit["newText"].get<std::string>());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{std::string(w, ' ') + "IF A THEN", std::string(2 * w, ' ') + "PRINT 1",
                                                std::string(w, ' ') + "END IF"}));
  }
  // The line the range touches, at the file's width: "PRINT 1" two levels in.
  const Json range_result = run.ResponseTo(range)["result"];
  ASSERT_EQ(range_result.size(), 1u) << range_result.dump();
  const Json& edit = range_result[0];
  ASSERT_EQ(edit["range"]["start"]["line"], 1);
  ASSERT_EQ(edit["range"]["end"]["line"], 1);
  std::string line = "PRINT 1";
  const int from = edit["range"]["start"]["character"], to = edit["range"]["end"]["character"];
  line.replace(from, to - from, edit["newText"].get<std::string>());
  EXPECT_EQ(line, "    PRINT 1");
  ASSERT_TRUE(run.ResponseTo(typed).contains("result")) << run.ResponseTo(typed).dump();
  // The malformed file once, by its path.
  EXPECT_EQ(LinesEndingWith(run.error, "broken/.editorconfig: line 1 is not a [section], a name = value or a "
                                       "comment; its settings are not used"), 1) << run.error;
}

// The editor's own settings for zundrel (initializationOptions, then
// workspace/didChangeConfiguration, each replacing the one before) stand
// below the file's .editorconfig and over the editor's tabSize.
TEST(ProjectSettings, TheLanguageServerTakesTheClientsSettingsBelowEditorConfig) {
  ScratchFolder dir;
  dir.Write(".editorconfig", kRoot + "[set/*.bas]\nindent_size = 3\n");
  const std::string plain = UriOf(dir.PathOf("prog.bas")), set = UriOf(dir.PathOf("set/prog.bas"));
  LspConversation talk({}, false);
  talk.Request("initialize", {{"capabilities", Json::object()}, {"initializationOptions", {{"zundrel", {{"indentWidth", 2}}}}}});
  talk.Notify("initialized", Json::object());
  talk.Open(plain, "PRINT 1\n");
  talk.Open(set, "PRINT 1\n");
  struct Step {
    const char* name;
    Json settings;  // sent before the formatting, when not null
    std::string uri;
    int width;
  };
  const std::vector<Step> steps = {
      {"initializationOptions over tabSize", nullptr, plain, 2},
      {".editorconfig over initializationOptions", nullptr, set, 3},
      {"a configuration sent replaces it", {{"zundrel.indentWidth", 6}}, plain, 6},
      {".editorconfig over the configuration", nullptr, set, 3},
      {"a configuration without the setting: tabSize", Json::object(), plain, 4},
      {"a width that cannot be used: tabSize", {{"zundrel", {{"indentWidth", "wide"}}}}, plain, 4},
      {"nor 0", {{"zundrel", {{"indentWidth", 0}}}}, plain, 4},
  };
  std::vector<int64_t> ids;
  for (const Step& step : steps) {
    if (!step.settings.is_null()) talk.Notify("workspace/didChangeConfiguration", {{"settings", step.settings}});
    ids.push_back(talk.Request("textDocument/formatting",
                               {{"textDocument", {{"uri", step.uri}}}, {"options", FormattingOptions(4)}}));
  }
  const LspRun run = talk.Run();
  EXPECT_EQ(run.status, 0) << run.error;
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i].name);
    const Json edits = run.ResponseTo(ids[i])["result"];
    const std::string expected = std::string(static_cast<size_t>(steps[i].width), ' ') + "PRINT 1";
    if (steps[i].width == 4) {
      EXPECT_EQ(edits, Json::array({{{"range", Range(0, 0, 0, 7)}, {"newText", expected}}}));
    } else {
      ASSERT_EQ(edits.size(), 1u) << edits.dump();
      EXPECT_EQ(edits[0]["newText"], expected);
    }
  }
  EXPECT_EQ(LinesEndingWith(run.error, "is not a width of 1 to 32767 blanks; not used"), 2) << run.error;
}

}  // namespace
