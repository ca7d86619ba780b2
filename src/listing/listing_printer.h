#ifndef ZUNDREL_LISTING_LISTING_PRINTER_H_
#define ZUNDREL_LISTING_LISTING_PRINTER_H_

#include <cstdint>
#include <functional>
#include <string>

class Console;
class DosFiles;
class DosPrinter;

// The number of printers an equipment word reports.
int CountPrinters(uint16_t equipment_word);

// Prints the formatted program NAME.BAS page by page, a new page for
// every SUB and FUNCTION, then the table of contents, showing the pages on
// the printing screen. Each page header dates the page with `today`
// ("MM-DD-YYYY"). NAME.TOC holds the contents meanwhile and is deleted at
// the end, once the print job has ended. Every file is closed when it
// returns.
void PrintListing(Console& console, DosFiles& files, DosPrinter& printer,
                  const std::function<std::string()>& today, const std::string& base_name);

#endif  // ZUNDREL_LISTING_LISTING_PRINTER_H_
