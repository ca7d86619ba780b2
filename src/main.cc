// The program: `--lsp` runs the language server over the host's standard
// streams; a tool-mode command line goes to tool mode over the host's files
// and standard streams; every other one to the DOS program, with the host's
// disk, terminal, printer, date and threads. Which host that is, is
// chosen here at build time and nowhere else.
#include <string>
#include <vector>

#if defined(_WIN32)
#include "host_wiring_windows.h"
#else
#include "host_wiring_posix.h"
#endif

#include "dos/command_tail.h"
#include "dos/dos.h"
#include "driver/command_line.h"
#include "driver/run.h"
#include "host/machine.h"
#include "lsp/language_server.h"
#include "tool/tool_command_line.h"
#include "tool/tool_run.h"

int main(int argc, char** argv) {
  const std::vector<std::string> words = host_wiring::CommandWords(argc, argv);
  // --stdio is what some language clients add to a server's words.
  if (!words.empty() && words[0] == "--lsp" &&
      (words.size() == 1 || (words.size() == 2 && words[1] == "--stdio"))) {
    host_wiring::ToolBackends backends;
    return RunLanguageServer(backends.streams, &backends.settings, &backends.files, host_wiring::StartThread,
                             host_wiring::Cores());
  }
  if (IsToolCommandLine(words)) {
    host_wiring::ToolSignals signals;
    host_wiring::ToolBackends backends;
    ToolHost host{backends.files, backends.streams, &backends.settings, &backends.ignored,
                  host_wiring::StartThread, host_wiring::Cores(), &signals.interruptions};
    return RunTool(host, host_wiring::ToolWords(words));
  }

  if (const std::string warning = DashedWordWarning(words); !warning.empty()) {
    host_wiring::WarningStream error;
    error.WriteError(warning);
  }
  host_wiring::DosBackends backends;
  const Machine machine{&backends.files,       &backends.terminal,       &backends.printer,
                        JoinArguments(words),   host_wiring::Today,       host_wiring::StartThread,
                        &backends.interruptions, host_wiring::Cores()};
  int status;
  {
    Dos dos(machine);
    status = RunProgram(dos);
  }
  backends.terminal.Finish();
  return status;
}
