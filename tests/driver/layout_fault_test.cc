// The check that a layout changed only blanks, in every front door: a
// layout made wrong on purpose (the engine's test seam) on one line, and
// then nothing is written. The DOS run leaves PROG.BAS as it was, keeps no
// work file and ends with status 3; tool mode leaves the file as it was,
// names the line and ends with 3, prints no diff, gives standard input
// back unchanged; the language server gives the editor no edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/memory_file_system.h"
#include "fakes/memory_std_streams.h"
#include "indent/meaning_check.h"
#include "lsp/language_server.h"
#include "support/test_support.h"
#include "tool/tool_run.h"

namespace {

// Makes the layout of source line 3 (index 2) lose its last byte.
struct WrongThirdLine {
  WrongThirdLine() {
    g_layout_fault_for_tests = [](char*, size_t& length, size_t index) {
      if (index == 2 && length > 0) --length;
    };
  }
  ~WrongThirdLine() { g_layout_fault_for_tests = nullptr; }
};

const std::string kSource = "FOR i = 1 TO 2\r\nPRINT i\r\nNEXT i\r\nEND\r\n";

TEST(LayoutFault, DosRunLeavesTheSourceAndNoWorkFile) {
  FakeRun run;
  run.fake.files.Put("PROG.BAS", kSource);
  {
    WrongThirdLine fault;
    EXPECT_EQ(run.Run("PROG"), 3);
  }
  EXPECT_EQ(run.fake.files.Data("PROG.BAS"), kSource);
  EXPECT_FALSE(run.fake.files.Has("PROG.@$@"));
  EXPECT_FALSE(run.fake.files.Has("PROG.BAK"));
  bool said = false;
  for (const std::string& row : run.Rows())
    said = said || row.find("Layout fault at line 3: PROG.BAS left as it was.") != std::string::npos;
  EXPECT_TRUE(said);
  // Unharmed, the same run formats it.
  FakeRun again;
  again.fake.files.Put("PROG.BAS", kSource);
  EXPECT_EQ(again.Run("PROG"), 0);
  EXPECT_EQ(again.fake.files.Data("PROG.BAS"), "    FOR i = 1 TO 2\r\n        PRINT i\r\n    NEXT i\r\nEND\r\n");
}

struct Tool {
  MemoryFileSystem files;
  MemoryStdStreams streams;
  int Run(const std::vector<std::string>& words) {
    streams.output.clear();
    streams.error.clear();
    ToolHost host{files, streams};
    return RunTool(host, words);
  }
};

TEST(LayoutFault, ToolModeWritesNothingAndSaysWhichLine) {
  const std::string message = "f.bas:3: internal error: the layout would change more than blanks on this line\n";
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"--", "f.bas"}, {"--check", "f.bas"}, {"--diff", "f.bas"}, {"--keyword-case", "upper", "f.bas"}}) {
    SCOPED_TRACE(words[0]);
    Tool tool;
    tool.files.Put("f.bas", kSource);
    WrongThirdLine fault;
    EXPECT_EQ(tool.Run(words), 3);
    EXPECT_EQ(tool.files.Data("f.bas"), kSource);
    EXPECT_EQ(tool.files.files.size(), 1u);  // no work file left
    EXPECT_EQ(tool.streams.output, "");      // no path listed, no diff
    EXPECT_NE(tool.streams.error.find(message), std::string::npos) << tool.streams.error;
  }
  // Standard input comes back as it was, for the editor that piped it.
  Tool tool;
  tool.streams.input = kSource;
  WrongThirdLine fault;
  EXPECT_EQ(tool.Run({"-"}), 3);
  EXPECT_EQ(tool.streams.output, kSource);
  EXPECT_NE(tool.streams.error.find("<stdin>:3: internal error"), std::string::npos) << tool.streams.error;
}

std::string Frame(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(LayoutFault, LanguageServerGivesNoEdit) {
  MemoryStdStreams streams;
  streams.input =
      Frame(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}})") +
      Frame(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"u","languageId":"x","version":1,"text":"FOR i = 1 TO 2\nPRINT i\nNEXT i\n"}}})") +
      Frame(R"({"jsonrpc":"2.0","id":2,"method":"textDocument/formatting","params":{"textDocument":{"uri":"u"},"options":{"tabSize":4}}})") +
      Frame(R"({"jsonrpc":"2.0","id":3,"method":"shutdown"})") + Frame(R"({"jsonrpc":"2.0","method":"exit"})");
  {
    WrongThirdLine fault;
    EXPECT_EQ(RunLanguageServer(streams), 0);
  }
  EXPECT_EQ(streams.output.find("newText"), std::string::npos) << streams.output;
  EXPECT_NE(streams.output.find(R"("id":2,"jsonrpc":"2.0")"), std::string::npos) << streams.output;
  EXPECT_NE(streams.output.find("line 3: internal error: the layout would change more than blanks on this line"),
            std::string::npos)
      << streams.output;
}

}  // namespace
