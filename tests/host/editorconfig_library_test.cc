// Our own .editorconfig reader held against the EditorConfig library on
// the same files: every glob and every kind of line gives the same
// settings to the same file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "host/editorconfig_reader.h"
#include "host/posix/editorconfig_settings.h"
#include "host/posix/posix_file_system.h"
#include "support/binary_runner.h"

namespace fs = std::filesystem;

namespace {

void WriteFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

std::string Describe(const ProjectFileSettings& s) {
  std::string out = s.broken_file.empty() ? "" : "broken " + s.broken_file + ": " + s.problem + "\n";
  for (const auto& [name, value] : s.properties) out += name + "=" + value + "\n";
  return out;
}

TEST(EditorConfigReader, AgreesWithTheLibrary) {
  const std::vector<std::string> globs = {
      "*.bas", "*", "a/*.bas", "/a/*.bas", "a/**.bas", "**.bas", "**/b.bas", "a/**/b.bas", "?.bas",
      "[ab].bas", "[!ab].bas", "[a-c].bas", "a/[b/]c.bas", "{a,b}.bas", "{a,{b,c}}.bas", "a{,b}.bas",
      "*.{bas,BAS}", "n{1..3}.bas", "n{3..1}.bas", "n{-3..-1}.bas", "{single}.bas", "{a,b", "\\*.bas",
      "a(b).bas", "a+.bas", "a.b", "[ab]", "*.[bB][aA][sS]", "a/b.bas", "b.bas", "{}", "[]", "a]b].bas",
      "{a,b}{c,d}.bas", "[!a-c]*.bas", "*/**/*.bas", "{ab,a}b.bas", "a/{b,c/d}.bas", "n{1..3}{4..5}.bas"};
  const std::vector<std::string> files = {
      "a.bas",   "b.bas",  "c.bas",   "ab.bas", "a.BAS",      "x.BAS",     "a/b.bas",  "a/c/b.bas",
      "a/c/d/b.bas", "x/a/b.bas", "n2.bas", "n4.bas", "n-2.bas", "n0.bas", "{single}.bas", "single.bas",
      "{a,b",    "*.bas",  "a(b).bas", "aa.bas", "axb",       "a.b",       "a/[b/]c.bas", "a]b].bas",
      "ac.bas",  "bd.bas", "d.bas",    "abb.bas", "a/c/d.bas", "n24.bas", "n35.bas", "n36.bas"};
  TempDir dir;
  std::string config = "root = true\n";
  for (size_t i = 0; i < globs.size(); ++i) config += "[" + globs[i] + "]\nk" + std::to_string(i) + " = on\n";
  WriteFile(dir.path + "/.editorconfig", config);

  EditorConfigSettings library;
  PosixFileSystem host_files;
  EditorConfigFiles ours(host_files, [](const std::string& p) { return fs::absolute(p).lexically_normal().string(); });
  for (const std::string& file : files) {
    const std::string path = dir.path + "/" + file;
    EXPECT_EQ(Describe(ours.SettingsOf(path)), Describe(library.SettingsOf(path))) << file;
  }

  // Lines of every kind, nested files, root = true, a broken file.
  struct Tree {
    std::vector<std::pair<std::string, std::string>> configs;
    std::vector<std::string> files;
  };
  const std::vector<Tree> trees = {
      {{{"", "root = true\n[*]\nindent_size = 2\nend_of_line = CRLF\n"}, {"s", "[*.bas]\nindent_size = 3\n"}},
       {"a.bas", "s/a.bas", "s/a.txt", "s/t/a.bas"}},
      {{{"", "root = true\n[*]\nindent_size = 2\n"}, {"s", "root = true\n[*]\ntab_width = 8\n"}},
       {"a.bas", "s/a.bas"}},
      {{{"", "root = true\n[*]\nindent_style = tab\ntab_width = 5\n"}, {"s", "[*]\nindent_size = tab\n"},
        {"t", "[*]\nindent_size = unset\n"}},
       {"a.bas", "s/a.bas", "t/a.bas"}},
      {{{"", "\xef\xbb\xbfROOT = True\n# c\n; c\n  [*.bas]   ; c\nA_Name = Some Value # c\nx:y = z\n"
             "indent_size=\n\r\n[*]\r\nend_of_line : LF\r\n= empty name\n"}},
       {"a.bas", "s/a.bas"}},
      {{{"", "root = true\n[*]\nindent_size = 2\n"}, {"s", "[*]\nindent_size = 3\nno separator\n"}},
       {"a.bas", "s/a.bas"}},
      {{{"", "root = true\n[*]\nindent_size = 2\n"}, {"s", "[*.bas\nindent_size = 3\n"}}, {"s/a.bas"}},
      {{{"", "root = true\n[*]\nindent_size = 2\n"}, {"s", "[*]\nindent_size = 3\n\xef\xbb\xbf[*]\n"}},
       {"s/a.bas"}},
  };
  for (size_t t = 0; t < trees.size(); ++t) {
    TempDir tree;
    for (const auto& [folder, text] : trees[t].configs)
      WriteFile(tree.path + (folder.empty() ? "" : "/" + folder) + "/.editorconfig", text);
    for (const std::string& file : trees[t].files) {
      const std::string path = tree.path + "/" + file;
      EXPECT_EQ(Describe(ours.SettingsOf(path)), Describe(library.SettingsOf(path))) << "tree " << t << ": " << file;
    }
  }
  // A relative path is taken from the current folder.
  const std::string here = fs::current_path().string();
  fs::current_path(dir.path);
  EXPECT_EQ(Describe(library.SettingsOf("a/b.bas")), Describe(library.SettingsOf(dir.path + "/a/b.bas")));
  EXPECT_EQ(Describe(library.SettingsOf("./a/../a/b.bas")), Describe(library.SettingsOf(dir.path + "/a/b.bas")));
  fs::current_path(here);
}

// A .editorconfig that is a pipe would be waited on for ever: it is not
// read, and said as a malformed one is.
TEST(EditorConfigReader, APipeIsNotRead) {
  TempDir dir;
  WriteFile(dir.path + "/.editorconfig", "root = true\n[*]\nindent_size = 2\n");
  fs::create_directories(dir.path + "/sub");
  ASSERT_EQ(mkfifo((dir.path + "/sub/.editorconfig").c_str(), 0644), 0);
  EditorConfigSettings library;
  PosixFileSystem host_files;
  EditorConfigFiles ours(host_files, [](const std::string& p) { return fs::absolute(p).lexically_normal().string(); });
  for (ProjectSettings* settings : std::vector<ProjectSettings*>{&library, &ours}) {
    const ProjectFileSettings s = settings->SettingsOf(dir.path + "/sub/a.bas");
    EXPECT_EQ(s.broken_file, fs::path(dir.path + "/sub/.editorconfig").lexically_normal().string());
    EXPECT_EQ(s.problem, kNotRegularProblem);
    EXPECT_EQ(settings->SettingsOf(dir.path + "/a.bas").properties.at("indent_size"), "2");
  }
  WriteFile(dir.path + "/sub/a.bas", "PRINT 1\n");
  const ToolResult r = RunZundrelTool(dir.path, {"--quiet", "."});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, fs::path(dir.path + "/sub/.editorconfig").lexically_normal().string() +
                       ": not a regular file; its settings are not used\n");
  EXPECT_EQ(ReadFile(dir.path + "/sub/a.bas"), "    PRINT 1\n");
}

}  // namespace
