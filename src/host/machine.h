#ifndef ZUNDREL_HOST_MACHINE_H_
#define ZUNDREL_HOST_MACHINE_H_

#include <functional>
#include <string>

#include "host/thread_starter.h"

class FileSystem;
class Interruptions;
class PrinterPort;
class Terminal;

// Everything the program needs of the machine it runs on.
struct Machine {
  FileSystem* files;
  Terminal* terminal;
  PrinterPort* printer;
  // The words after the program name, joined with single blanks.
  std::string arguments;
  // Today's date as "MM-DD-YYYY".
  std::function<std::string()> today;
  // How the program's own threads are started.
  ThreadStarter start_thread;
  Interruptions* interruptions;
  // The cores the program may run on, as the host says.
  int cores = 1;
};

#endif  // ZUNDREL_HOST_MACHINE_H_
