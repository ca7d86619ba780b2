#ifndef ZUNDREL_HOST_WIRING_POSIX_H_
#define ZUNDREL_HOST_WIRING_POSIX_H_

// The Linux backends, as main wires them.
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/posix/editorconfig_settings.h"
#include "host/posix/git_ignored_files.h"
#include "host/posix/host_date.h"
#include "host/posix/host_machine.h"
#include "host/posix/posix_file_system.h"
#include "host/posix/posix_std_streams.h"
#include "host/posix/printer_destination.h"
#include "host/posix/signal_free_thread.h"
#include "host/posix/tty_terminal.h"

namespace host_wiring {

inline std::vector<std::string> CommandWords(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

// Tool mode's words: the shell has expanded the wildcards already.
inline std::vector<std::string> ToolWords(const std::vector<std::string>& words) { return words; }

// Standard error alone, for a word of warning before the DOS run.
using WarningStream = PosixStdStreams;

struct ToolBackends {
  PosixFileSystem files;
  PosixStdStreams streams;
  EditorConfigSettings settings;
  GitIgnoredFiles ignored;
};

// The signal handlers come first, before the terminal is changed.
struct SignalHandlers {
  SignalHandlers() { InstallSignalHandlers(); }
};

// Tool mode's: Ctrl-C, a hang-up or a kill removes its work files and ends
// it as it would; during its renames it waits for them.
struct ToolSignals {
  SignalHandlers handlers;
  HostInterruptions interruptions;
};

struct DosBackends {
  SignalHandlers handlers;
  PosixFileSystem files;
  TtyTerminal terminal{STDIN_FILENO, STDOUT_FILENO};
  PrinterDestination printer{std::getenv("ZUNDREL_PRINTER")};
  HostInterruptions interruptions;
};

inline std::string Today() { return HostDate(); }
inline int Cores() { return CoresToRunOn(); }
inline std::thread StartThread(std::function<void()> body) {
  return StartSignalFreeThread(std::move(body));
}

}  // namespace host_wiring

#endif  // ZUNDREL_HOST_WIRING_POSIX_H_
