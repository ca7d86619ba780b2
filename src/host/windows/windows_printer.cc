#include "host/windows/windows_printer.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "base/run_error.h"
#include "host/printer_command.h"
#include "host/windows/environment.h"
#include "host/windows/process_command_line.h"
#include "host/windows/spooler_calls.h"
#include "host/windows/wide_text.h"

namespace {

// A driver attribute missing from older headers.
constexpr DWORD kPrinterDriverXps = 0x00000002;

[[noreturn]] void DeviceFault() { throw RunError{kDeviceFault}; }

// The spooler, once a default printer has been found through it.
const SpoolerCalls& Spool() {
  const SpoolerCalls* calls = LoadSpoolerCalls();
  if (!calls) DeviceFault();
  return *calls;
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
  std::wstring path = bare ? EnvironmentValue(L"PATH").value_or(std::wstring()) : std::wstring();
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

bool EndsWithPdf(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return end == ".pdf";
}

// Whether the printer prints what it is given as a RAW document: its print
// processor knows the datatype and its driver is no XPS driver (which
// takes XPS, not the printer's own language).
bool TakesRawDocuments(HANDLE printer, std::string& why) {
  DWORD size = 0;
  Spool().GetPrinterW(printer, 2, nullptr, 0, &size);
  std::vector<BYTE> info(size);
  if (size == 0 || !Spool().GetPrinterW(printer, 2, info.data(), size, &size)) {
    why = "its settings could not be read";
    return false;
  }
  const auto* settings = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
  DWORD needed = 0, count = 0;
  Spool().EnumPrintProcessorDatatypesW(nullptr, settings->pPrintProcessor, 1, nullptr, 0, &needed,
                                       &count);
  std::vector<BYTE> types(needed);
  // A print processor that lists no datatypes at all (Wine's, for a
  // printer of the Unix print server: "insufficient buffer" for a list of
  // no bytes) takes the printer's default one, which must be RAW.
  bool raw = needed == 0 && (settings->pDatatype == nullptr || settings->pDatatype[0] == L'\0' ||
                             CompareStringOrdinal(settings->pDatatype, -1, L"RAW", -1, TRUE) == CSTR_EQUAL);
  if (needed > 0 && Spool().EnumPrintProcessorDatatypesW(nullptr, settings->pPrintProcessor, 1,
                                                         types.data(), needed, &needed, &count)) {
    const auto* names = reinterpret_cast<const DATATYPES_INFO_1W*>(types.data());
    for (DWORD i = 0; i < count; ++i)
      raw = raw || (names[i].pName && CompareStringOrdinal(names[i].pName, -1, L"RAW", -1, TRUE) ==
                                          CSTR_EQUAL);
  }
  if (!raw) {
    why = "its print processor takes no RAW documents";
    return false;
  }
  needed = 0;
  Spool().GetPrinterDriverW(printer, nullptr, 8, nullptr, 0, &needed);
  std::vector<BYTE> driver(needed);
  if (needed > 0 &&
      Spool().GetPrinterDriverW(printer, nullptr, 8, driver.data(), needed, &needed)) {
    const auto* details = reinterpret_cast<const DRIVER_INFO_8W*>(driver.data());
    if (details->dwPrinterDriverAttributes & kPrinterDriverXps) {
      why = "its driver is an XPS driver";
      return false;
    }
  }
  return true;
}

constexpr int kPollMs = 200;

}  // namespace

PrintJobState SpoolerJobState(unsigned long status) {
  if (status & (JOB_STATUS_DELETING | JOB_STATUS_DELETED | JOB_STATUS_BLOCKED_DEVQ))
    return PrintJobState::kFailed;
  if (status & (JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE)) return PrintJobState::kDone;
  if (status & (JOB_STATUS_PAUSED | JOB_STATUS_USER_INTERVENTION | JOB_STATUS_OFFLINE |
                JOB_STATUS_PAPEROUT | JOB_STATUS_ERROR))
    return PrintJobState::kUnknown;
  return PrintJobState::kPending;
}

WindowsPrinter::WindowsPrinter(const std::optional<std::string>& setting) {
  if (setting && !setting->empty()) {
    if ((*setting)[0] == '|') {
      command_ = SplitPrinterCommand(setting->substr(1));
    } else {
      path_ = *setting;
      pdf_ = EndsWithPdf(path_);
    }
    looked_up_ = true;
  }
}

WindowsPrinter::~WindowsPrinter() {
  try {
    Finish();
  } catch (...) {
  }
  const std::string queue = Utf8FromWide(queue_);
  if (job_ && (job_state_ == PrintJobState::kPending || job_state_ == PrintJobState::kUnknown))
    note_ = "the listing was sent to printer " + queue + " as job " + std::to_string(job_) +
            ", which had not printed yet";
  if (!note_.empty()) std::fprintf(stderr, "zundrel: %s\n", note_.c_str());
}

void WindowsPrinter::Fail(const std::string& note) {
  failed_ = true;
  if (note_.empty()) note_ = note;
  DeviceFault();
}

void WindowsPrinter::LookUp() {
  // Asking the spooler costs time; most runs never print.
  if (looked_up_) return;
  looked_up_ = true;
  if (!LoadSpoolerCalls()) return;  // no spooler, no printer
  DWORD size = 0;
  Spool().GetDefaultPrinterW(nullptr, &size);
  if (size == 0) return;  // no default printer
  std::wstring name(size, L'\0');
  if (!Spool().GetDefaultPrinterW(name.data(), &size)) return;
  name.resize(wcsnlen(name.c_str(), name.size()));
  queue_ = name;
}

bool WindowsPrinter::Present() {
  LookUp();
  return !path_.empty() || !command_.empty() || !queue_.empty();
}

void WindowsPrinter::Start() {
  LookUp();
  if (pdf_) Fail("no PDF of the listing: the Windows build does not make PDFs (" + path_ + ")");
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
  const std::string name = Utf8FromWide(queue_);
  if (!Spool().OpenPrinterW(queue_.data(), &printer, nullptr))
    Fail("printer " + name + " could not be opened");
  std::string why;
  if (!TakesRawDocuments(printer, why)) {
    Spool().ClosePrinter(printer);
    Fail("printer " + name + " cannot print the listing: " + why);
  }
  // The printer stream's own bytes, unchanged by any driver.
  DOC_INFO_1W document{const_cast<wchar_t*>(L"ZUNDREL"), nullptr, const_cast<wchar_t*>(L"RAW")};
  job_ = Spool().StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&document));
  if (job_ == 0) {
    Spool().ClosePrinter(printer);
    Fail("printer " + name + " refused the listing");
  }
  if (!Spool().StartPagePrinter(printer)) {
    job_ = 0;
    Spool().AbortPrinter(printer);
    Spool().ClosePrinter(printer);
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
      if (!Spool().WritePrinter(spooler_, const_cast<char*>(data), chunk, &written) ||
          written == 0) {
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
      job_ = 0;
      Spool().AbortPrinter(spooler_);
    } else {
      const bool page_ended = Spool().EndPagePrinter(spooler_) != 0;
      const bool document_ended = Spool().EndDocPrinter(spooler_) != 0;
      if (!page_ended || !document_ended) ok = false;
      if (ok) job_state_ = PrintJobState::kPending;
    }
    Spool().ClosePrinter(spooler_);
    spooler_ = nullptr;
  }
  started_ = false;
  if (!ok) {
    failed_ = false;
    DeviceFault();
  }
}

PrintJobState WindowsPrinter::JobState(int wait_ms) {
  if (!job_ || job_state_ != PrintJobState::kPending) return job_state_;
  HANDLE printer = nullptr;
  if (!Spool().OpenPrinterW(queue_.data(), &printer, nullptr))
    return job_state_ = PrintJobState::kUnknown;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  for (;;) {
    DWORD needed = 0;
    Spool().GetJobW(printer, job_, 1, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    if (needed == 0 || !Spool().GetJobW(printer, job_, 1, info.data(), needed, &needed)) {
      // Gone from the queue: the spooler keeps no printed jobs by default.
      job_state_ = GetLastError() == ERROR_INVALID_PARAMETER ? PrintJobState::kDone
                                                             : PrintJobState::kUnknown;
    } else {
      job_state_ = SpoolerJobState(reinterpret_cast<const JOB_INFO_1W*>(info.data())->Status);
    }
    if (job_state_ != PrintJobState::kPending) break;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) break;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        deadline - now, std::chrono::milliseconds(kPollMs)));
  }
  Spool().ClosePrinter(printer);
  if (job_state_ == PrintJobState::kFailed)
    note_ = "printer " + Utf8FromWide(queue_) + " did not print job " + std::to_string(job_);
  return job_state_;
}
