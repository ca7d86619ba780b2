#include "driver/run.h"

#include <string>

#include "base/run_error.h"
#include "dos/dos.h"
#include "driver/command_line.h"
#include "driver/file_swap.h"
#include "driver/format_pass.h"
#include "driver/print_job_follow.h"
#include "driver/run_end.h"
#include "listing/listing_printer.h"
#include "screen/fixed_screens.h"
#include "screen/screen_primitives.h"

namespace {

constexpr int kSource = 1;
constexpr int kWorkFile = 2;

// Where a fatal error was raised, for the report: one code per stage.
const char* const kAtOptions = "0000:0004";
const char* const kAtPass = "0000:0007";
const char* const kAtSwap = "0000:0008";
const char* const kAtListing = "0000:0009";

const std::string kPassRule(79, '-');

// The status of a run whose layout failed its own check: a fault of the
// program, not of the source. Tool mode ends with the same.
constexpr int kLayoutFaultStatus = 3;

void ShowPassScreen(Console& console) {
  console.ClearScreen();
  CenterOnScreen(console, 2, 40, kPassRule);
  CenterOnScreen(console, 22, 40, kPassRule);
  CenterOnScreen(console, 23, 40, "By Tessivar");
  console.SetTextWindow(3, 21);
}

// The work file goes on every failure once it is made: the source is
// unchanged, or the formatted file took its place (and the work file's
// name then holds no file of this run's making, which stays).
// A backup made by a swap that then failed goes with it when it is only a
// second name of the source: no text goes with it.
int Failed(Dos& dos, const RunError& error, const char* location, const std::string& base_name,
           bool made_work_file) {
  if (made_work_file) {
    dos.files.CloseAll();
    dos.files.RemoveMade(base_name + ".@$@");
  }
  if (location == kAtSwap) {
    dos.files.RemoveSecondName(base_name + ".BAK", base_name + ".BAS");
    dos.files.RemoveBackupCopy(base_name + ".BAK", base_name + ".BAS");
  }
  return FailRun(dos.console, error, location);
}

int Run(Dos& dos) {
  const char* location = kAtOptions;
  std::string base_name;
  bool made_work_file = false;
  try {
    dos.printer.SetWidth(80);
    const std::string tail = CommandTail(dos.arguments);
    if (tail.empty()) {
      ShowUsageScreen(dos.console);
      return 0;
    }
    if (HasSwitch(tail, "/H")) {
      ShowHelpScreen(dos.console);
      dos.console.ClearScreen();
      return 0;
    }
    const RunOptions options = ParseCommandLine(tail);
    base_name = options.base_name;

    try {
      // The file is found by its name as typed, before upper-casing: of
      // GAME.BAS and game.bas side by side, "game" is game.bas.
      dos.files.OpenForReading(TypedBaseName(dos.arguments) + ".BAS", kSource);
      // Where the host finds names without regard to case, a name that
      // two files answer to may reach the other: refused before a file
      // is made or changed.
      for (const char* extension : {".BAS", ".BAK", ".@$@"})
        dos.files.RefuseCaseTwins(options.base_name + extension);
      // Another run on the same program stops here, touching nothing.
      dos.files.LockForRun(kSource);
      // A linked source's file is replaced where it is: its work file is
      // made beside it, on its disk, wherever the link is.
      dos.files.FollowLinkedSource(options.base_name + ".BAS", options.base_name + ".@$@");
      // A run ended just before the last step of its swap leaves the work
      // file as a second name of NAME.BAK, the old text: that name goes,
      // so that it never blocks this run.
      dos.files.RemoveSecondName(options.base_name + ".@$@", options.base_name + ".BAK");
      dos.files.OpenForWriting(options.base_name + ".@$@", kWorkFile, kSource);
      made_work_file = true;
    } catch (const RunError&) {
      dos.console.WriteLine("Error while opening files.");
      return 1;
    }

    location = kAtPass;
    ShowPassScreen(dos.console);
    try {
      FormatPass(dos.console, dos.files, dos.start_thread, options.indent_width, kSource, kWorkFile, dos.cores);
    } catch (const LayoutFault& fault) {
      // The source stays as it was, and nothing of the wrong layout is kept.
      dos.files.CloseAll();
      dos.files.RemoveMade(options.base_name + ".@$@");
      dos.console.WriteLine("Layout fault at line " + std::to_string(fault.line) + ": " + options.base_name +
                            ".BAS left as it was.");
      return kLayoutFaultStatus;
    }
    location = kAtSwap;
    SwapFiles(dos, options.base_name);
    if (!options.print) return EndRun(dos.console, dos.files, dos.printer);

    location = kAtListing;
    if (CountPrinters(dos.printer.EquipmentWord()) >= 1) {
      PrintListing(dos.console, dos.files, dos.printer, dos.today, options.base_name);
      return EndRun(dos.console, dos.files, dos.printer);
    }
    ShowNoPrinterMessage(dos.console);
    dos.console.Beep();
    return 1;
  } catch (const RunError& error) {
    return Failed(dos, error, location, base_name, made_work_file);
  }
}

}  // namespace

int RunProgram(Dos& dos) {
  // A print job the run ends is followed on the printing screen.
  dos.printer.FollowJobsWith([&dos] { FollowPrintJob(dos.console, dos.printer); });
  const int status = Run(dos);
  for (const std::string& warning : dos.files.TakeWarnings()) dos.console.Warn(warning);
  Shutdown(dos.console, dos.files, dos.printer);
  dos.printer.FollowJobsWith(nullptr);
  return status;
}
