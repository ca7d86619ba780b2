#ifndef ZUNDREL_HOST_POSIX_PAPER_SETTING_H_
#define ZUNDREL_HOST_POSIX_PAPER_SETTING_H_

#include <string>

#include "host/pdf/listing_pdf.h"

// The size of a paper named as CUPS, PPD files, PWG media names or libpaper
// name it ("Letter", "A4", "iso_a4_210x297mm", "w612h792", "a4"), any case;
// false for a name it does not know.
bool PaperFromName(const std::string& name, PaperSize& paper);

// The default of a queue's option list (`lpoptions -p NAME -l`): the
// starred choice of PageSize (or media); false when there is none known.
bool PaperFromOptions(const std::string& options, PaperSize& paper);

// The system's default paper as libpaper sets it: PAPERSIZE, else the
// file PAPERCONF names, else /etc/papersize; else Letter.
PaperSize SystemPaper();

#endif  // ZUNDREL_HOST_POSIX_PAPER_SETTING_H_
