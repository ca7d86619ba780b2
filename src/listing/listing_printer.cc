#include "listing/listing_printer.h"

#include <string_view>

#include "dos/dos.h"
#include "dos/number_text.h"
#include "listing/page_layout.h"
#include "listing/table_of_contents.h"
#include "screen/screen_primitives.h"

namespace {

constexpr int kProgram = 1;
constexpr int kContents = 2;
constexpr int kLastBodyRow = 62;
constexpr size_t kTocTextLength = 70;

void DrawProgress(Printout& out) {
  DrawBox(out.dos.console, 30, 50, 13, 15);
  CenterOnScreen(out.dos.console, 14, 40, "Page: " + NumberText(out.page_number));
}

bool StartsAfterBlanks(std::string_view line, std::string_view word) {
  size_t lead = line.find_first_not_of(' ');
  return lead != std::string_view::npos && line.substr(lead).starts_with(word);
}

// Printed rows a line takes: one for every 80 columns begun.
int PaperRows(size_t n) {
  if (n > 320) return 5;
  if (n > 240) return 4;
  if (n > 160) return 3;
  if (n > 80) return 2;
  return 1;
}

void WriteTocEntry(Dos& dos, const std::string& text, long page) {
  dos.files.WriteLine(kContents, TocEntryLine(text, page));
  dos.files.WriteLine(kContents, kTocSeparatorLine);
}

}  // namespace

int CountPrinters(uint16_t word) { return ((word >> 14) & 1) + ((word >> 15) & 1) * 2; }

void PrintListing(Dos& dos, const std::string& base_name) {
  Printout out{dos, base_name};
  dos.console.ClearTextWindow();
  DrawBox(dos.console, 17, 62, 10, 12);
  CenterOnScreen(dos.console, 11, 40, "Now Printing The Program To The Printer");
  dos.files.OpenForReading(base_name + ".BAS", kProgram);
  dos.files.OpenForWriting(base_name + ".TOC", kContents);
  WriteTocEntry(dos, base_name + ".BAS", 1);
  PrintPageHeader(out);

  do {
    std::string line = dos.files.ReadLine(kProgram);
    DrawProgress(out);
    size_t lead = line.find_first_not_of(' ');
    size_t trail = line.find_last_not_of(' ');
    bool has_text = lead != std::string::npos;
    if (has_text && (line[lead] == '\'' || line[trail] == ':')) {
      line.erase(0, lead);
    } else if (StartsAfterBlanks(line, "SUB") || StartsAfterBlanks(line, "FUNCTION")) {
      FinishPage(out, kLastBodyRow);
      PrintPageHeader(out);
      WriteTocEntry(dos, line.substr(0, kTocTextLength), out.page_number);
    }
    dos.printer.WriteLine(line);
    for (int i = PaperRows(line.size()); i > 0; --i) CountPrintedRow(out);
  } while (!dos.files.AtEndOfFile(kProgram));

  if (out.row_counter < kLastBodyRow) FinishPage(out, kLastBodyRow);
  PrintTableOfContents(out, kContents);
}
