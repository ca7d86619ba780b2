#include "listing/listing_printer.h"

#include <string_view>

#include "dos/console.h"
#include "dos/dos_files.h"
#include "dos/dos_printer.h"
#include "dos/number_text.h"
#include "listing/page_layout.h"
#include "listing/table_of_contents.h"
#include "screen/screen_primitives.h"

namespace {

constexpr int kProgram = 1;
constexpr int kContents = 2;
constexpr int kLastBodyRow = 62;
constexpr size_t kTocTextLength = 70;

void DrawProgress(Console& console, const Printout& out) {
  DrawBox(console, 30, 50, 13, 15);
  CenterOnScreen(console, 14, 40, "Page: " + NumberText(out.page_number));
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

void WriteTocEntry(DosFiles& files, const std::string& text, long page) {
  files.WriteLine(kContents, TocEntryLine(text, page));
  files.WriteLine(kContents, kTocSeparatorLine);
}

}  // namespace

int CountPrinters(uint16_t word) { return ((word >> 14) & 1) + ((word >> 15) & 1) * 2; }

void PrintListing(Console& console, DosFiles& files, DosPrinter& printer,
                  const std::function<std::string()>& today, const std::string& base_name) {
  Printout out{printer, today, base_name};
  console.ClearTextWindow();
  DrawBox(console, 17, 62, 10, 12);
  CenterOnScreen(console, 11, 40, "Now Printing The Program To The Printer");
  files.OpenForReading(base_name + ".BAS", kProgram);
  files.OpenForWriting(base_name + ".TOC", kContents);
  WriteTocEntry(files, base_name + ".BAS", 1);
  PrintPageHeader(out);

  do {
    std::string line = files.ReadLine(kProgram);
    DrawProgress(console, out);
    size_t lead = line.find_first_not_of(' ');
    size_t trail = line.find_last_not_of(' ');
    bool has_text = lead != std::string::npos;
    if (has_text && (line[lead] == '\'' || line[trail] == ':')) {
      line.erase(0, lead);
    } else if (StartsAfterBlanks(line, "SUB") || StartsAfterBlanks(line, "FUNCTION")) {
      FinishPage(out, kLastBodyRow);
      PrintPageHeader(out);
      WriteTocEntry(files, line.substr(0, kTocTextLength), out.page_number);
    }
    printer.WriteLine(line);
    for (int i = PaperRows(line.size()); i > 0; --i) CountPrintedRow(out);
  } while (!files.AtEndOfFile(kProgram));

  if (out.row_counter < kLastBodyRow) FinishPage(out, kLastBodyRow);
  PrintTableOfContents(out, files, kContents);
}
