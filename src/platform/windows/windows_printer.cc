#include "platform/windows/windows_printer.h"

#include <windows.h>
#include <winspool.h>

#include <algorithm>

#include "platform/run_error.h"
#include "platform/windows/process_command_line.h"
#include "platform/windows/wide_text.h"

namespace {

[[noreturn]] void DeviceFault() { throw RunError{kDeviceFault}; }

// The words of a printer command, split at blanks.
std::vector<std::string> SplitCommand(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

std::wstring Environment(const wchar_t* name) {
  DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return std::wstring();
  std::wstring value(size, L'\0');
  DWORD length = GetEnvironmentVariableW(name, value.data(), size);
  value.resize(length < size ? length : 0);
  return value;
}

bool EndsWithIgnoringCase(const std::wstring& text, const std::wstring& end) {
  if (text.size() < end.size()) return false;
  return CompareStringOrdinal(text.data() + text.size() - end.size(), static_cast<int>(end.size()),
                              end.data(), static_cast<int>(end.size()), TRUE) == CSTR_EQUAL;
}

// The program a command names. A bare name is looked for only in the
// folders of PATH, not first in the current folder as CreateProcessW
// would; only a program proper is started, since Windows would hand a
// batch file to cmd.exe, which reads its arguments again.
std::wstring FindProgram(const std::wstring& name) {
  const bool bare = name.find_first_of(L"\\/:") == std::wstring::npos;
  std::wstring path = bare ? Environment(L"PATH") : std::wstring();
  if (bare && path.empty()) return std::wstring();
  std::wstring found(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    DWORD length = SearchPathW(bare ? path.c_str() : nullptr, name.c_str(), L".exe",
                               static_cast<DWORD>(found.size()), found.data(), nullptr);
    if (length == 0) return std::wstring();
    if (length < found.size()) {
      found.resize(length);
      if (EndsWithIgnoringCase(found, L".exe") || EndsWithIgnoringCase(found, L".com"))
        return found;
      return std::wstring();
    }
    found.assign(length, L'\0');
  }
  return std::wstring();
}

HANDLE InheritableCopy(HANDLE handle) {
  HANDLE copy = nullptr;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                       DUPLICATE_SAME_ACCESS))
    return nullptr;
  return copy;
}

bool WriteAllTo(HANDLE file, const char* data, size_t size, DWORD& error) {
  while (size > 0) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 20));
    DWORD written = 0;
    if (!WriteFile(file, data, chunk, &written, nullptr)) {
      error = GetLastError();
      return false;
    }
    if (written == 0) {
      error = ERROR_DISK_FULL;
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

}  // namespace

WindowsPrinter::WindowsPrinter(const std::string* setting) {
  if (setting && !setting->empty()) {
    if ((*setting)[0] == '|')
      command_ = SplitCommand(setting->substr(1));
    else
      path_ = *setting;
    looked_up_ = true;
  }
}

WindowsPrinter::~WindowsPrinter() {
  try {
    Finish();
  } catch (...) {
  }
}

void WindowsPrinter::LookUp() {
  // Asking the spooler costs time; most runs never print.
  if (looked_up_) return;
  looked_up_ = true;
  DWORD size = 0;
  GetDefaultPrinterW(nullptr, &size);
  if (size == 0) return;  // no default printer
  std::wstring name(size, L'\0');
  if (!GetDefaultPrinterW(name.data(), &size)) return;
  name.resize(wcsnlen(name.c_str(), name.size()));
  queue_ = name;
}

bool WindowsPrinter::Present() {
  LookUp();
  return !path_.empty() || !command_.empty() || !queue_.empty();
}

void WindowsPrinter::Start() {
  LookUp();
  if (!path_.empty()) {
    // Appended to, created when missing.
    file_ = CreateFileW(WideFromUtf8(path_).c_str(), FILE_APPEND_DATA,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) {
      file_ = nullptr;
      DeviceFault();
    }
    return;
  }
  if (!command_.empty()) return StartCommand();
  if (!queue_.empty()) return StartSpooler();
  throw RunError{kDeviceUnavailable};
}

void WindowsPrinter::StartCommand() {
  std::vector<std::wstring> words;
  for (const std::string& word : command_) words.push_back(WideFromUtf8(word));
  std::wstring program = FindProgram(words[0]);
  if (program.empty()) DeviceFault();
  std::wstring line = BuildCommandLine(words);

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherit, 0)) DeviceFault();
  SetHandleInformation(write_end, HANDLE_FLAG_INHERIT, 0);
  HANDLE output = InheritableCopy(GetStdHandle(STD_OUTPUT_HANDLE));
  HANDLE error = InheritableCopy(GetStdHandle(STD_ERROR_HANDLE));

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = read_end;
  startup.hStdOutput = output;
  startup.hStdError = error;
  PROCESS_INFORMATION process{};
  BOOL started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                nullptr, &startup, &process);
  CloseHandle(read_end);
  if (output) CloseHandle(output);
  if (error) CloseHandle(error);
  if (!started) {
    CloseHandle(write_end);
    DeviceFault();
  }
  CloseHandle(process.hThread);
  process_ = process.hProcess;
  file_ = write_end;
}

void WindowsPrinter::StartSpooler() {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(queue_.data(), &printer, nullptr)) DeviceFault();
  // The printer stream's own bytes, unchanged by any driver.
  DOC_INFO_1W document{const_cast<wchar_t*>(L"ZUNDREL"), nullptr, const_cast<wchar_t*>(L"RAW")};
  if (StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&document)) == 0) {
    ClosePrinter(printer);
    DeviceFault();
  }
  if (!StartPagePrinter(printer)) {
    AbortPrinter(printer);
    ClosePrinter(printer);
    DeviceFault();
  }
  spooler_ = printer;
}

void WindowsPrinter::Send(const std::string& bytes) {
  if (failed_) DeviceFault();
  if (!started_) {
    Start();  // tried again by the next block when it fails
    started_ = true;
  }
  if (spooler_) {
    const char* data = bytes.data();
    size_t size = bytes.size();
    while (size > 0) {
      DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 20));
      DWORD written = 0;
      if (!WritePrinter(spooler_, const_cast<char*>(data), chunk, &written) || written == 0) {
        failed_ = true;
        DeviceFault();
      }
      data += written;
      size -= written;
    }
    return;
  }
  DWORD error = 0;
  if (!WriteAllTo(file_, bytes.data(), bytes.size(), error)) {
    failed_ = true;
    const bool full = error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL;
    throw RunError{full ? kOutOfPaper : kDeviceFault};
  }
}

void WindowsPrinter::Finish() {
  bool ok = !failed_;
  if (file_) {
    if (!CloseHandle(file_)) ok = false;
    file_ = nullptr;
  }
  if (process_) {
    DWORD status = 1;
    if (WaitForSingleObject(process_, INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process_, &status))
      status = 1;
    if (status != 0) ok = false;
    CloseHandle(process_);
    process_ = nullptr;
  }
  if (spooler_) {
    // A job that failed half-way is taken back rather than half printed.
    if (!ok) {
      AbortPrinter(spooler_);
    } else {
      const bool page_ended = EndPagePrinter(spooler_) != 0;
      const bool document_ended = EndDocPrinter(spooler_) != 0;
      if (!page_ended || !document_ended) ok = false;
    }
    ClosePrinter(spooler_);
    spooler_ = nullptr;
  }
  started_ = false;
  if (!ok) {
    failed_ = false;
    DeviceFault();
  }
}
