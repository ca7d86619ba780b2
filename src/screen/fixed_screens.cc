#include "screen/fixed_screens.h"

#include <string>

#include "dos/console.h"
#include "screen/screen_primitives.h"

namespace {

struct CenteredRow {
  int row;
  const char* text;
};

const CenteredRow kUsageRows[] = {
    {2, "Usage:  ZUNDREL filename(.BAS) [Indention] [/P] [/H] where:"},
    {3, "filename ------->is the file you want to format."},
    {4, "[indention]------------------->Spaces to indent."},
    {5, "[/H] ------------------------------>Help Screen."},
    {6, "[/P] ----------->Print listing after formatting."},
    {8, "Items in [] are not needed if you do not wish to use them."},
    {9, "however: if you use [/P] you must put the indention before it."},
    {10, "--------------------------------------------------"},
    {11, "ZUNDREL"},
    {12, "Version 2.0"},
    {13, "By Tessivar"},
    {23, "Press SPACEBAR to Continue"},
};

const char* const kHelpPage1[] = {
    "  This program will format your QuickBasic source code with the proper",
    "  indentions for each nest of code.  If there is a nesting error an",
    "  extra line of code informing you of the error will be added to the ",
    "  code in the same place where the error occured. ",
    "  The system will  also beep while processing the code if there is",
    "  is a nesting error. It will then (if desired) print the source code",
    "  to the printer with the program name, date, time and page number",
    "  at the top of each page.  SUB programs and FUNCTION's will start on",
    "  new pages to make the source code easier to read.",
    "  At the end of the printout you will get a table of contents showing ",
    "  page numbers for the start of each SUB or FUNCTION.",
};

const char* const kHelpPage2[] = {
    "  The correct usage is :",
    "  ZUNDREL filename.BAS [indention] [/h] [/p] ",
    "  Where:",
    "",
    "  filename  = Filename of source code to process.",
    "              If the extention is not used BAS is assumed.",
    "",
    "  indention = Amount of spaces you want the indention to be.",
    "              If indention is not used, 4 is the default.",
    "",
    "  /h        = This help screen",
    "",
    "  /p        = Prints the source code after processing.",
};

const std::string kShortRule(50, '-');

}  // namespace

void WaitForSpaceBar(Console& console) {
  for (;;) {
    if (console.PollKey() == " ") return;
    console.WaitForKey();
  }
}

void ShowUsageScreen(Console& console) {
  console.ClearScreen();
  for (const CenteredRow& row : kUsageRows)
    CenterOnScreen(console, row.row, 40, row.text);
  DrawBox(console, 8, 72, 1, 24);
  WaitForSpaceBar(console);
}

void ShowHelpScreen(Console& console) {
  console.ClearScreen();
  CenterOnScreen(console, 2, 40, kShortRule);
  console.WriteLine("");
  console.WriteLine("");
  for (const char* line : kHelpPage1) console.WriteLine(line);
  console.MoveCursor(24, 35);
  console.WriteLine("Press Spacebar to Continue");
  WaitForSpaceBar(console);

  console.ClearScreen();
  console.MoveCursor(7, 1);
  console.WriteLine("");
  console.WriteLine("");
  for (const char* line : kHelpPage2) console.WriteLine(line);
  console.MoveCursor(23, 35);
  console.WriteLine("Press Spacebar to Continue");
  WaitForSpaceBar(console);
}

void ShowNoPrinterMessage(Console& console) {
  console.ClearWholeScreen();
  DrawBox(console, 18, 62, 10, 13);
  CenterOnScreen(console, 11, 40, "No Printer Installed");
  CenterOnScreen(console, 12, 40, "Therefore I can not Print The Source Code");
}
