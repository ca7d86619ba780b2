#ifndef ZUNDREL_DOS_DOS_H_
#define ZUNDREL_DOS_DOS_H_

#include <functional>
#include <string>

#include "dos/console.h"
#include "dos/dos_files.h"
#include "dos/dos_printer.h"
#include "host/thread_starter.h"

class Interruptions;
struct Machine;

// The services the program asks of DOS and the PC, each over its part of
// the host machine: the console (screen, keyboard, speaker), text files
// under file numbers, the printer, the command tail and the date. When it
// goes, files still open are closed, keeping what was written; nothing is
// shown and nothing waited for.
struct Dos {
  explicit Dos(const Machine& machine);
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  Console console;
  DosFiles files;
  DosPrinter printer;
  // The words after the program name, as typed.
  std::string arguments;
  // Today's date as "MM-DD-YYYY".
  std::function<std::string()> today;
  ThreadStarter start_thread;
  Interruptions& interruptions;
  int cores;  // the program may run on
};

// The command tail: up to a CR or NUL, without leading blanks, upper-cased.
std::string CommandTail(const std::string& arguments);

// Closes every file, sends what the printer still holds and ends the
// print job (following it, see DosPrinter::FollowJobsWith), even when
// something fails. Returns the first failure's number, or 0.
int CloseFilesAndPrinter(DosFiles& files, DosPrinter& printer);

// CloseFilesAndPrinter, raising the first failure.
void CloseAllFiles(DosFiles& files, DosPrinter& printer);
inline void CloseAllFiles(Dos& dos) { CloseAllFiles(dos.files, dos.printer); }

#endif  // ZUNDREL_DOS_DOS_H_
