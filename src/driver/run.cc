#include "driver/run.h"

#include <cstdint>
#include <string>

#include "driver/command_line.h"
#include "driver/line_feed.h"
#include "driver/run_end.h"
#include "indent/format_error.h"
#include "indent/line_reindenter.h"
#include "listing/listing_printer.h"
#include "platform/dos.h"
#include "platform/run_error.h"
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

void ShowPassScreen(Dos& dos) {
  dos.ClearScreen();
  CenterOnScreen(dos, 2, 40, kPassRule);
  CenterOnScreen(dos, 22, 40, kPassRule);
  CenterOnScreen(dos, 23, 40, "By Tessivar");
  dos.SetTextWindow(3, 21);
}

void FormatPass(Dos& dos, const RunOptions& options) {
  LineReindenter reindenter(options.indent_width);
  {
    LineFeed feed(dos, kSource);
    bool last_line;
    do {
      const ClassifiedLine& source = feed.Next();
      std::string_view text;
      try {
        text = reindenter.ReindentLine(source);
      } catch (const FormatError& error) {
        throw RunError{error.kind == FormatError::kOverflow ? kOverflow : kOutOfStringSpace};
      }
      EmitLine(dos, text);
      last_line = feed.AtEnd();
      if (reindenter.CheckNesting(last_line)) {
        dos.PlayTone(555, 5);
        dos.PlayTone(333, 9);
        EmitLine(dos, kNestingErrorMarker);
      }
    } while (!last_line);
  }
  // Text that a Ctrl-Z hid from the pass is kept, since the next run
  // would otherwise delete the only copy along with the backup.
  dos.CopyRestAfterEndMark(kSource, kWorkFile);
}

void SwapFiles(Dos& dos, const RunOptions& options) {
  const std::string& name = options.base_name;
  dos.CloseAllFiles();
  // The formatted file takes the source's place, and its permissions.
  dos.CopyPermissions(name + ".BAS", name + ".@$@");
  try {
    dos.DeleteFile(name + ".BAK");
  } catch (const RunError&) {
    // No backup yet, or one that cannot go: the rename below reports it.
  }
  dos.RenameFile(name + ".BAS", name + ".BAK");
  dos.RenameFile(name + ".@$@", name + ".BAS");
}

}  // namespace

const char* const kNestingErrorMarker =
    "'<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<< Nesting Error Detected!";

void EmitLine(Dos& dos, std::string_view line) {
  dos.WriteLine(line);
  dos.FileWriteLine(kWorkFile, line);
}

int RunProgram(Dos& dos) {
  ListingState listing;
  const char* location = kAtOptions;
  try {
    try {
      dos.SetPrinterWidth(80);
      listing = ListingState{};
      const std::string tail = dos.CommandTail();
      if (tail.empty()) {
        ShowUsageScreen(dos);
        dos.ExitProgram(0);
      }
      if (HasSwitch(tail, "/H")) {
        ShowHelpScreen(dos);
        dos.ClearScreen();
        dos.ExitProgram(0);
      }
      const RunOptions options = ParseCommandLine(tail);

      try {
        dos.OpenForReading(options.base_name + ".BAS", kSource);
        dos.OpenForWriting(options.base_name + ".@$@", kWorkFile);
      } catch (const RunError&) {
        dos.WriteLine("Error while opening files.");
        dos.ExitProgram(1);
      }

      location = kAtPass;
      ShowPassScreen(dos);
      FormatPass(dos, options);
      location = kAtSwap;
      SwapFiles(dos, options);

      if (!options.print) EndRun(dos);
      location = kAtListing;
      int16_t printers = 0;
      CountPrinters(dos, printers);
      if (printers >= 1) {
        Printout out{dos, listing, options.base_name};
        PrintListing(out);
      }
      ShowNoPrinterMessage(dos);
      dos.Beep();
      dos.ExitProgram(1);
    } catch (const RunError& error) {
      FailRun(dos, error, location);
    }
  } catch (const ProgramExit& exit) {
    dos.Shutdown();
    return exit.status;
  }
  return 1;  // not reached: every path above ends in ProgramExit
}
