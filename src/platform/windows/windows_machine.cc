#include "platform/windows/windows_machine.h"

#include <windows.h>
#include <shellapi.h>

#include "driver/run.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/windows/console_terminal.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_date.h"
#include "platform/windows/windows_file_system.h"
#include "platform/windows/windows_printer.h"

namespace {

bool PrinterSetting(std::string& value) {
  DWORD size = GetEnvironmentVariableW(L"ZUNDREL_PRINTER", nullptr, 0);
  if (size == 0) return false;
  std::wstring wide(size, L'\0');
  DWORD length = GetEnvironmentVariableW(L"ZUNDREL_PRINTER", wide.data(), size);
  if (length >= size) return false;
  wide.resize(length);
  value = Utf8FromWide(wide);
  return true;
}

}  // namespace

std::string JoinWords(const std::vector<std::string>& words) {
  std::string joined;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += words[i];
  }
  return joined;
}

std::vector<std::string> CommandLineWords() {
  std::vector<std::string> words;
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!argv) return words;
  for (int i = 1; i < count; ++i) words.push_back(Utf8FromWide(argv[i]));
  LocalFree(argv);
  return words;
}

int RunOnWindows() {
  // A drive that is not ready is an error of the run, not a dialog box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  WindowsFileSystem files;
  ConsoleTerminal terminal;
  std::string setting;
  const bool printer_set = PrinterSetting(setting);
  WindowsPrinter printer(printer_set ? &setting : nullptr);
  Machine machine{&files, &terminal, &printer, JoinWords(CommandLineWords()), WindowsDate};
  int status;
  {
    Dos dos(machine);
    status = RunProgram(dos);
  }
  terminal.Finish();
  return status;
}
