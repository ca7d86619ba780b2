#include "listing/table_of_contents.h"

#include "driver/run_end.h"
#include "platform/dos.h"
#include "platform/number_text.h"

namespace {
// Contents pages break three rows earlier, as their heading is not counted.
constexpr float kLastContentsRow = 59;
constexpr long kPageColumn = 74;
}  // namespace

void WriteTocEntry(Printout& out, const std::string& text, long page) {
  long stops = kPageColumn - 1 - static_cast<long>(text.size());
  std::string entry = text + " ";
  if (stops > 0) entry.append(static_cast<size_t>(stops), '.');
  entry += FormatNumber3(page);
  out.dos.FileWriteLine(2, entry);
  out.dos.FileWriteLine(2, " ");
}

void PrintTocHeader(Printout& out) {
  PrintPageHeader(out);
  CenterOnPrinter(out, 40, "Table Of Contents");
  CenterOnPrinter(out, 40, "----- -- --------");
  out.dos.PrinterWriteLine("");
}

void PrintTableOfContents(Printout& out) {
  Dos& dos = out.dos;
  out.state.page_number = 0;
  PrintTocHeader(out);
  dos.CloseFile(2);
  dos.OpenForReading(out.base_name + ".TOC", 2);
  std::string line;
  do {
    dos.ReadLine(2, line);
    dos.PrinterWriteLine(line);
    CountPrintedRow(out);
    if (out.state.row_counter == kLastContentsRow) PrintTocHeader(out);
  } while (!dos.AtEndOfFile(2));
  if (out.state.row_counter < kLastContentsRow) {
    for (float row = out.state.row_counter; row <= kLastContentsRow; row += 1)
      dos.PrinterWriteLine("");
    dos.PrinterWriteLine(kPrinterRule);
    dos.PrinterWriteLine(kFooterLine);
  }
  dos.PrinterWriteLine("\f");
  dos.CloseAllFiles();
  dos.DeleteFile(out.base_name + ".TOC");
  EndRun(dos);
}
