#include "host/windows/spooler_calls.h"

namespace {

template <typename Call>
bool Find(HMODULE library, const char* name, Call& call) {
  call = reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  return call != nullptr;
}

const SpoolerCalls* Load() {
  // Only from the system folder: a winspool.drv beside the program or in
  // the current folder is never loaded.
  HMODULE library = LoadLibraryExW(L"winspool.drv", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!library) return nullptr;
  static SpoolerCalls calls;
  const bool complete =
      Find(library, "GetDefaultPrinterW", calls.GetDefaultPrinterW) &&
      Find(library, "OpenPrinterW", calls.OpenPrinterW) &&
      Find(library, "ClosePrinter", calls.ClosePrinter) &&
      Find(library, "GetPrinterW", calls.GetPrinterW) &&
      Find(library, "GetPrinterDriverW", calls.GetPrinterDriverW) &&
      Find(library, "EnumPrintProcessorDatatypesW", calls.EnumPrintProcessorDatatypesW) &&
      Find(library, "StartDocPrinterW", calls.StartDocPrinterW) &&
      Find(library, "StartPagePrinter", calls.StartPagePrinter) &&
      Find(library, "WritePrinter", calls.WritePrinter) &&
      Find(library, "EndPagePrinter", calls.EndPagePrinter) &&
      Find(library, "EndDocPrinter", calls.EndDocPrinter) &&
      Find(library, "AbortPrinter", calls.AbortPrinter) &&
      Find(library, "GetJobW", calls.GetJobW);
  // Kept loaded for the rest of the process either way.
  return complete ? &calls : nullptr;
}

}  // namespace

const SpoolerCalls* LoadSpoolerCalls() {
  static const SpoolerCalls* const calls = Load();
  return calls;
}
