#include "listing/listing_printer.h"

#include <cmath>
#include <string_view>

#include "listing/table_of_contents.h"
#include "platform/dos.h"
#include "platform/number_text.h"
#include "screen/screen_primitives.h"

const char* const kPrinterRule =
    "-------------------------------------------------------------------------"
    "------";
const char* const kFooterLine =
    "                        ZUNDREL Version 2.0 By Tessivar";

namespace {

constexpr float kLastBodyRow = 62;
constexpr size_t kTocTextLength = 70;

// MM-DD-YYYY as MM/DD/YY.
std::string ShortDate(const std::string& today) {
  if (today.size() < 10) return today;
  return today.substr(0, 2) + "/" + today.substr(3, 2) + "/" +
         today.substr(today.size() - 2);
}

void DrawProgress(Printout& out) {
  DrawBox(out.dos, 30, 50, 13, 15);
  CenterOnScreen(out.dos, 14, 40,
                 "Page: " + NumberText(static_cast<long>(out.state.page_number)));
}

bool StartsAfterBlanks(std::string_view line, std::string_view word) {
  size_t lead = line.find_first_not_of(' ');
  return lead != std::string_view::npos && line.substr(lead).starts_with(word);
}

int PaperRows(size_t n) {
  if (n > 320) return 5;
  if (n > 240) return 4;
  if (n > 160) return 3;
  if (n > 80) return 2;
  return 1;
}

}  // namespace

void CountPrinters(Dos& dos, int16_t& count) {
  uint16_t word = dos.ReadEquipmentWord();
  count = static_cast<int16_t>(((word >> 14) & 1) + ((word >> 15) & 1) * 2);
}

void CenterOnPrinter(Printout& out, const float& column,
                     const std::string& text) {
  long half = static_cast<long>(text.size()) / 2;
  float start = column - static_cast<float>(half);
  out.dos.PrinterTab(static_cast<long>(std::nearbyint(start)));
  out.dos.PrinterWriteLine(text);
}

void PrintPageHeader(Printout& out) {
  out.dos.PrinterWriteLine("\f");
  CenterOnPrinter(out, 40, out.base_name + ".BAS");
  CenterOnPrinter(out, 40, ShortDate(out.dos.TodayDate()));
  out.state.page_number += 1;
  CenterOnPrinter(out, 40,
                  "Page:" + NumberText(static_cast<long>(out.state.page_number)));
  out.dos.PrinterWriteLine(kPrinterRule);
  out.state.row_counter = 6;
}

void CountPrintedRow(Printout& out) {
  out.state.row_counter += 1;
  if (out.state.row_counter == kLastBodyRow) {
    out.dos.PrinterWriteLine(kPrinterRule);
    out.dos.PrinterWriteLine(kFooterLine);
    PrintPageHeader(out);
  }
}

void FinishPage(Printout& out) {
  for (float row = out.state.row_counter; row <= kLastBodyRow; row += 1)
    out.dos.PrinterWriteLine("");
  out.dos.PrinterWriteLine(kPrinterRule);
  out.dos.PrinterWriteLine(kFooterLine);
}

void PrintListing(Printout& out) {
  Dos& dos = out.dos;
  dos.ClearTextWindow();
  DrawBox(dos, 17, 62, 10, 12);
  CenterOnScreen(dos, 11, 40, "Now Printing The Program To The Printer");
  dos.OpenForReading(out.base_name + ".BAS", 1);
  dos.OpenForWriting(out.base_name + ".TOC", 2);
  WriteTocEntry(out, out.base_name + ".BAS", 1);
  PrintPageHeader(out);

  std::string line;
  do {
    dos.ReadLine(1, line);
    DrawProgress(out);
    size_t lead = line.find_first_not_of(' ');
    size_t trail = line.find_last_not_of(' ');
    bool has_text = lead != std::string::npos;
    if (has_text && (line[lead] == '\'' || line[trail] == ':')) {
      line.erase(0, lead);
    } else if (StartsAfterBlanks(line, "SUB") ||
               StartsAfterBlanks(line, "FUNCTION")) {
      FinishPage(out);
      PrintPageHeader(out);
      WriteTocEntry(out, line.substr(0, kTocTextLength),
                    static_cast<long>(out.state.page_number));
    }
    dos.PrinterWriteLine(line);
    for (int i = PaperRows(line.size()); i > 0; --i) CountPrintedRow(out);
  } while (!dos.AtEndOfFile(1));

  if (out.state.row_counter < kLastBodyRow) FinishPage(out);
  PrintTableOfContents(out);
}
