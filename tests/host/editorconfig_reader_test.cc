// Our own .editorconfig reader (the Windows build's): the globs written
// out from EditorConfig's rules, and whole trees of files on the in-memory
// host. On Linux it is also held against the EditorConfig library.
#include "host/editorconfig_reader.h"

#include <gtest/gtest.h>

#include "fakes/memory_file_system.h"

namespace {

TEST(EditorConfigReader, GlobsByTheRules) {
  struct Case {
    std::string glob, path;
    bool matches;
  };
  const std::vector<Case> cases = {
      // Without a "/", a name in any folder below; with one, a path from here.
      {"*.bas", "a.bas", true},           {"*.bas", "d/e/a.bas", true},     {"*.bas", "a.txt", false},
      {"*.bas", "a.BAS", false},          {"a.b", "axb", false},            {"*", "d/e/a", true},
      {"a/*.bas", "a/b.bas", true},       {"a/*.bas", "a/c/b.bas", false},  {"a/*.bas", "x/a/b.bas", false},
      {"/a/*.bas", "a/b.bas", true},      {"a/**.bas", "a/c/d/b.bas", true}, {"**.bas", "x/y.bas", true},
      {"?.bas", "a.bas", true},           {"?.bas", "ab.bas", false},       {"?", "/", false},
      {"[ab].bas", "b.bas", true},        {"[ab].bas", "c.bas", false},     {"[!ab].bas", "b.bas", false},
      {"[!ab].bas", "c.bas", true},       {"[a-c].bas", "b.bas", true},     {"[a-c].bas", "d.bas", false},
      {"a/[b/]c.bas", "a/[b/]c.bas", true},
      {"{a,b}.bas", "b.bas", true},       {"{a,b}.bas", "c.bas", false},    {"{a,{b,c}}.bas", "c.bas", true},
      {"a{,b}.bas", "a.bas", true},       {"a{,b}.bas", "ab.bas", true},    {"*.{bas,BAS}", "x.BAS", true},
      {"n{1..3}.bas", "n2.bas", true},    {"n{1..3}.bas", "n4.bas", false}, {"n{3..1}.bas", "n2.bas", false},
      {"n{-3..-1}.bas", "n-2.bas", true}, {"n{-3..-1}.bas", "n0.bas", false},
      {"{single}.bas", "{single}.bas", true}, {"{single}.bas", "single.bas", false},
      {"{a,b", "{a,b", true},             {"\\*.bas", "*.bas", true},       {"\\*.bas", "a.bas", false},
      {"a(b).bas", "a(b).bas", true},     {"a+.bas", "aa.bas", false},
      {"**/b.bas", "b.bas", true},        {"a/**/b.bas", "a/b.bas", true},  {"a/**/b.bas", "a/c/d/b.bas", true},
      {"a/**/b.bas", "ab.bas", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EditorConfigGlobMatches(c.glob, c.path), c.matches) << c.glob << " on " << c.path;
}

TEST(EditorConfigReader, FilesUpTheTree) {
  using Properties = std::map<std::string, std::string>;
  MemoryFileSystem files;
  files.directories = {"/p", "/p/sub", "/p/sub/deep", "/q"};
  files.files["/.editorconfig"].data = "[*]\nfrom_top = yes\n";
  files.files["/p/.editorconfig"].data =
      "\xef\xbb\xbfroot = TRUE\n; a comment\n[*.bas] # the programs\nIndent_Size = 2 ; two\n"
      "END_OF_LINE = CRLF\nName = Value Kept\n\n  [sub/**]  \r\nindent_size=3\r\n";
  files.files["/p/sub/deep/.editorconfig"].data = "[*]\nend_of_line: lf\nindent_size = unset\nx:y = z\n";
  files.files["/q/.editorconfig"].data = "[*]\nindent_size = 2\n[*.bas\nindent_size = 3\n";
  EditorConfigFiles reader(files, [](const std::string& path) { return path; });

  EXPECT_EQ(reader.SettingsOf("/p/a.bas").properties,
            (Properties{{"indent_size", "2"}, {"tab_width", "2"}, {"end_of_line", "crlf"}, {"name", "Value Kept"}}));
  EXPECT_EQ(reader.SettingsOf("/p/a.txt").properties, Properties{});
  EXPECT_EQ(reader.SettingsOf("/p/sub/a.bas").properties,
            (Properties{{"indent_size", "3"}, {"tab_width", "3"}, {"end_of_line", "crlf"}, {"name", "Value Kept"}}));
  EXPECT_EQ(reader.SettingsOf("/p/sub/deep/a.bas").properties,
            (Properties{{"indent_size", "unset"}, {"tab_width", "unset"}, {"end_of_line", "lf"},
                        {"name", "Value Kept"}, {"x:y", "z"}}));
  EXPECT_EQ(reader.SettingsOf("/r/a.bas").properties, (Properties{{"from_top", "yes"}}));
  const ProjectFileSettings broken = reader.SettingsOf("/q/a.bas");
  EXPECT_EQ(broken.properties, Properties{});
  EXPECT_EQ(broken.broken_file, "/q/.editorconfig");
  EXPECT_EQ(broken.problem, MalformedLineProblem(3));
  // A folder named .editorconfig is no settings file.
  files.directories.insert("/r/.editorconfig");
  EXPECT_EQ(reader.SettingsOf("/r/a.bas").properties, (Properties{{"from_top", "yes"}}));
}

}  // namespace
