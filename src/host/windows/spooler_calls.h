#ifndef ZUNDREL_HOST_WINDOWS_SPOOLER_CALLS_H_
#define ZUNDREL_HOST_WINDOWS_SPOOLER_CALLS_H_

#include <windows.h>
#include <winspool.h>

// The print spooler's calls, from winspool.drv loaded on first use rather
// than imported: loading it at start-up costs every run time (under Wine,
// seconds), and most runs never print.
struct SpoolerCalls {
  decltype(&::GetDefaultPrinterW) GetDefaultPrinterW;
  decltype(&::OpenPrinterW) OpenPrinterW;
  decltype(&::ClosePrinter) ClosePrinter;
  decltype(&::GetPrinterW) GetPrinterW;
  decltype(&::GetPrinterDriverW) GetPrinterDriverW;
  decltype(&::EnumPrintProcessorDatatypesW) EnumPrintProcessorDatatypesW;
  decltype(&::StartDocPrinterW) StartDocPrinterW;
  decltype(&::StartPagePrinter) StartPagePrinter;
  decltype(&::WritePrinter) WritePrinter;
  decltype(&::EndPagePrinter) EndPagePrinter;
  decltype(&::EndDocPrinter) EndDocPrinter;
  decltype(&::AbortPrinter) AbortPrinter;
  decltype(&::GetJobW) GetJobW;
};

// The calls, loaded once from the system folder only; null when the
// spooler's library or one of its calls is missing: there is no printer.
const SpoolerCalls* LoadSpoolerCalls();

#endif  // ZUNDREL_HOST_WINDOWS_SPOOLER_CALLS_H_
