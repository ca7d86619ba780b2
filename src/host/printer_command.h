#ifndef ZUNDREL_HOST_PRINTER_COMMAND_H_
#define ZUNDREL_HOST_PRINTER_COMMAND_H_

#include <string>
#include <vector>

// The words of a printer command ("|command args" in ZUNDREL_PRINTER, the
// bar taken off), split at blanks. Each is one argument of a program
// started without a shell.
std::vector<std::string> SplitPrinterCommand(const std::string& text);

#endif  // ZUNDREL_HOST_PRINTER_COMMAND_H_
