#ifndef ZUNDREL_LISTING_LISTING_PRINTER_H_
#define ZUNDREL_LISTING_LISTING_PRINTER_H_

#include <cstdint>
#include <string>

class Dos;

// Page number and row counter of the printout. The counter holds the row
// the next printed row will occupy, row 1 being the empty row after the
// form feed.
struct ListingState {
  float page_number = 0;
  float row_counter = 0;
};

// What the listing routines share for one printout.
struct Printout {
  Dos& dos;
  ListingState& state;
  std::string base_name;
};

extern const char* const kPrinterRule;
extern const char* const kFooterLine;

// The number of printers the machine reports.
void CountPrinters(Dos& dos, int16_t& count);

// Prints the formatted source and then the table of contents; ends the run.
[[noreturn]] void PrintListing(Printout& out);

void PrintPageHeader(Printout& out);
void CountPrintedRow(Printout& out);
void FinishPage(Printout& out);
void CenterOnPrinter(Printout& out, const float& column,
                     const std::string& text);

#endif  // ZUNDREL_LISTING_LISTING_PRINTER_H_
