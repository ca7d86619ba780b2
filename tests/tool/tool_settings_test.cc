// Tool mode takes each file's settings from its project, on the fake
// machine.
#include <gtest/gtest.h>

#include "fakes/fake_project_settings.h"
#include "fakes/memory_file_system.h"
#include "fakes/memory_std_streams.h"
#include "tool/tool_run.h"

namespace {

// Tool mode on the fake machine: each file of a walk asks for its own
// settings by its path, and standard input for those of --stdin-filename.
TEST(ToolSettings, EachFileAsksForItsOwn) {
  MemoryFileSystem files;
  MemoryStdStreams streams;
  FakeProjectSettings project;
  for (const char* path : {"p/a.bas", "p/b.bas", "p/c.bas"}) files.Put(path, "IF A THEN\nPRINT 1\nEND IF\n");
  project.by_path["p/a.bas"] = {{{"indent_size", "2"}, {"end_of_line", "crlf"}}, "", ""};
  project.by_path["p/b.bas"] = {{}, "/p/.editorconfig", "line 1 is wrong"};
  project.by_path["p/c.bas"] = project.by_path["p/b.bas"];
  project.by_path["x/new.bas"] = {{{"indent_size", "3"}}, "", ""};
  ToolHost host{files, streams, &project};
  EXPECT_EQ(RunTool(host, {"--quiet", "p"}), 0);
  EXPECT_EQ(files.Data("p/a.bas"), "  IF A THEN\r\n    PRINT 1\r\n  END IF\r\n");
  EXPECT_EQ(files.Data("p/b.bas"), "    IF A THEN\n        PRINT 1\n    END IF\n");
  EXPECT_EQ(files.Data("p/c.bas"), "    IF A THEN\n        PRINT 1\n    END IF\n");
  EXPECT_EQ(streams.error, "/p/.editorconfig: line 1 is wrong\n");
  EXPECT_EQ(project.asked, (std::vector<std::string>{"p/a.bas", "p/b.bas", "p/c.bas"}));

  streams.error.clear();
  streams.input = "DO\nLOOP\n";
  EXPECT_EQ(RunTool(host, {"--stdin-filename", "x/new.bas", "-"}), 0);
  EXPECT_EQ(streams.output, "   DO\n   LOOP\n");
  EXPECT_EQ(project.asked.back(), "x/new.bas");
}

}  // namespace
