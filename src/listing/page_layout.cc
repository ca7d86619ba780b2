#include "listing/page_layout.h"

#include "dos/dos_printer.h"
#include "dos/number_text.h"

const char* const kPrinterRule =
    "-------------------------------------------------------------------------"
    "------";
const char* const kFooterLine =
    "                        ZUNDREL Version 2.0 By Tessivar";

namespace {

constexpr int kLastBodyRow = 62;

// MM-DD-YYYY as MM/DD/YY.
std::string ShortDate(const std::string& today) {
  if (today.size() < 10) return today;
  return today.substr(0, 2) + "/" + today.substr(3, 2) + "/" + today.substr(today.size() - 2);
}

}  // namespace

void CenterOnPrinter(Printout& out, int column, const std::string& text) {
  const long half = static_cast<long>(text.size()) / 2;
  out.printer.Tab(column - half);
  out.printer.WriteLine(text);
}

void PrintPageHeader(Printout& out) {
  out.printer.WriteLine("\f");
  CenterOnPrinter(out, 40, out.base_name + ".BAS");
  CenterOnPrinter(out, 40, ShortDate(out.today()));
  out.page_number += 1;
  CenterOnPrinter(out, 40, "Page:" + NumberText(out.page_number));
  out.printer.WriteLine(kPrinterRule);
  out.row_counter = 6;
}

void CountPrintedRow(Printout& out) {
  out.row_counter += 1;
  if (out.row_counter == kLastBodyRow) {
    out.printer.WriteLine(kPrinterRule);
    out.printer.WriteLine(kFooterLine);
    PrintPageHeader(out);
  }
}

void FinishPage(Printout& out, int last_row) {
  for (int row = out.row_counter; row <= last_row; ++row) out.printer.WriteLine("");
  out.printer.WriteLine(kPrinterRule);
  out.printer.WriteLine(kFooterLine);
}
