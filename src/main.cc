// The program on this host: a tool-mode command line goes to tool mode over
// the host's files and standard streams; every other one to the DOS
// program, with the host's disk, terminal, printer, date and threads.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "driver/run.h"
#include "platform/dos.h"
#include "platform/host/host_date.h"
#include "platform/host/host_machine.h"
#include "platform/host/posix_file_system.h"
#include "platform/host/posix_std_streams.h"
#include "platform/host/printer_destination.h"
#include "platform/host/signal_free_thread.h"
#include "platform/host/tty_terminal.h"
#include "platform/machine.h"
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

  InstallSignalHandlers();
  PosixFileSystem files;
  TtyTerminal terminal(STDIN_FILENO, STDOUT_FILENO);
  PrinterDestination printer(std::getenv("ZUNDREL_PRINTER"));
  HostInterruptions interruptions;
  const Machine machine{&files, &terminal, &printer, JoinArguments(argc, argv), HostDate,
                        StartSignalFreeThread, &interruptions};
  int status;
  {
    Dos dos(machine);
    status = RunProgram(dos);
  }
  terminal.Finish();
  return status;
}
