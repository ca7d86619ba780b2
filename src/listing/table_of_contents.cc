#include "listing/table_of_contents.h"

#include "dos/dos.h"
#include "dos/dos_files.h"
#include "dos/dos_printer.h"
#include "dos/number_text.h"
#include "listing/page_layout.h"

const char* const kTocSeparatorLine = " ";

namespace {

// Contents pages break three rows earlier, as their heading is not counted.
constexpr int kLastContentsRow = 59;
constexpr long kPageColumn = 74;

void PrintTocHeader(Printout& out) {
  PrintPageHeader(out);
  CenterOnPrinter(out, 40, "Table Of Contents");
  CenterOnPrinter(out, 40, "----- -- --------");
  out.printer.WriteLine("");
}

}  // namespace

std::string TocEntryLine(const std::string& text, long page) {
  const long stops = kPageColumn - 1 - static_cast<long>(text.size());
  std::string entry = text + " ";
  if (stops > 0) entry.append(static_cast<size_t>(stops), '.');
  return entry + FormatNumber3(page);
}

void PrintTableOfContents(Printout& out, DosFiles& files, int file_number) {
  out.page_number = 0;
  PrintTocHeader(out);
  files.Close(file_number);
  const std::string name = out.base_name + ".TOC";
  files.OpenForReading(name, file_number);
  do {
    out.printer.WriteLine(files.ReadLine(file_number));
    CountPrintedRow(out);
    if (out.row_counter == kLastContentsRow) PrintTocHeader(out);
  } while (!files.AtEndOfFile(file_number));
  if (out.row_counter < kLastContentsRow) FinishPage(out, kLastContentsRow);
  out.printer.WriteLine("\f");
  CloseAllFiles(files, out.printer);
  files.Delete(name);
}
