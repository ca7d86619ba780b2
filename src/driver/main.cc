#include <string>
#include <vector>

#include "platform/host/host_machine.h"
#include "platform/host/posix_file_system.h"
#include "platform/host/posix_std_streams.h"
#include "tool/tool_command_line.h"
#include "tool/tool_run.h"

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (IsToolCommandLine(words)) {
    PosixFileSystem files;
    PosixStdStreams streams;
    ToolHost host{files, streams};
    return RunTool(host, words);
  }
  return RunOnHost(argc, argv);
}
