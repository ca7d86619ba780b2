#ifndef ZUNDREL_HOST_WIRING_WINDOWS_H_
#define ZUNDREL_HOST_WIRING_WINDOWS_H_

// The Win32 backends, as main wires them.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/windows/console_interruptions.h"
#include "host/windows/console_terminal.h"
#include "host/windows/environment.h"
#include "host/windows/process_command_line.h"
#include "host/windows/wide_text.h"
#include "host/windows/windows_date.h"
#include "host/windows/windows_file_system.h"
#include "host/windows/windows_printer.h"
#include "host/windows/windows_git_ignored_files.h"
#include "host/windows/windows_project_settings.h"
#include "host/windows/windows_std_streams.h"

namespace host_wiring {

// The words as the process got them, in UTF-8 whatever the code page.
inline std::vector<std::string> CommandWords(int, char**) { return CommandLineWords(); }

// Tool mode's words with their wildcards expanded, as a Windows program's
// C runtime expands them where the shell does not (`--check *.bas`); a
// quoted wildcard stays.
inline std::vector<std::string> ToolWords(const std::vector<std::string>&) {
  return ExpandWildcards(SplitCommandLine(GetCommandLineW()));
}

// A drive that is not ready is an error of the run, not a dialog box.
struct ErrorMode {
  ErrorMode() { SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX); }
};

// Tool mode's interruptions: Ctrl-C, Ctrl-Break or closing the console
// removes its work files and ends it with the status Windows gives an
// interrupted program (STATUS_CONTROL_C_EXIT); during its renames it waits
// for them. No screen to restore.
struct ToolSignals {
  ConsoleInterruptions interruptions{nullptr};
};

// Standard error alone, for a word of warning before the DOS run.
using WarningStream = WindowsStdStreams;

struct ToolBackends {
  ErrorMode mode;
  WindowsFileSystem files;
  WindowsStdStreams streams;
  WindowsProjectSettings settings{files};
  WindowsGitIgnoredFiles ignored;
};

inline std::optional<std::string> PrinterSetting() {
  std::optional<std::wstring> value = EnvironmentValue(L"ZUNDREL_PRINTER");
  if (!value) return std::nullopt;
  return Utf8FromWide(*value);
}

struct DosBackends {
  ErrorMode mode;
  WindowsFileSystem files;
  ConsoleTerminal terminal;
  WindowsPrinter printer{PrinterSetting()};
  ConsoleInterruptions interruptions{ConsoleTerminal::RestoreFromSignal};
};

inline std::string Today() { return WindowsDate(); }
inline int Cores() {
  const unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? static_cast<int>(count) : 1;
}
inline std::thread StartThread(std::function<void()> body) { return std::thread(std::move(body)); }

}  // namespace host_wiring

#endif  // ZUNDREL_HOST_WIRING_WINDOWS_H_
