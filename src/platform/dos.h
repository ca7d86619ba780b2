#ifndef ZUNDREL_PLATFORM_DOS_H_
#define ZUNDREL_PLATFORM_DOS_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos_names.h"
#include "platform/machine.h"
#include "platform/printer_stream.h"
#include "platform/screen.h"

class TextReader;
class TextWriter;

// The services the program asks of DOS and the PC: the text screen, the
// keyboard, the speaker, the printer stream, text files under file numbers,
// the command tail, the date and the equipment word. They keep the PC's
// rules (screen scrolling, printer columns, the text-line format, DOS file
// names) and reach the host only through the Machine.
// Failures are thrown as RunError; ExitProgram throws ProgramExit.
class Dos {
 public:
  static constexpr int kHighestFileNumber = 15;

  explicit Dos(const Machine& machine);
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // Screen and keyboard.
  void ClearScreen();
  void ClearWholeScreen();
  void ClearTextWindow();
  void SetTextWindow(int top, int bottom);
  void MoveCursor(int row, int column);
  void WriteText(std::string_view text);
  void WriteLine(std::string_view text);
  std::string PollKey();
  // Blocks until a key is waiting, so that a caller polling for one need
  // not spin.
  void WaitForKey();
  void PlayTone(int frequency, int ticks);
  void Beep();
  const Screen& screen() const { return screen_; }

  // Printer stream.
  void SetPrinterWidth(int width);
  void PrinterWrite(std::string_view text);
  void PrinterWriteLine(std::string_view text);
  void PrinterTab(long column);

  // Text files.
  void OpenForReading(const std::string& name, int file_number);
  void OpenForWriting(const std::string& name, int file_number);
  void ReadLine(int file_number, std::string& line);
  // The same without a copy: valid until the file is read again.
  std::string_view ReadLine(int file_number);
  void FileWrite(int file_number, std::string_view text);
  void FileWriteLine(int file_number, std::string_view text);
  bool AtEndOfFile(int file_number);
  // Appends to `to` what follows the Ctrl-Z that ended `from`, when that is
  // more than further Ctrl-Z characters.
  void CopyRestAfterEndMark(int from, int to);
  void CloseFile(int file_number);
  void CloseAllFiles();
  void DeleteFile(const std::string& name);
  void RenameFile(const std::string& old_name, const std::string& new_name);
  // Gives file `to` the host permissions of file `from`; best effort, as
  // DOS has nothing of the kind to fail.
  void CopyPermissions(const std::string& from, const std::string& to);

  // System.
  std::string CommandTail();
  std::string TodayDate();
  uint16_t ReadEquipmentWord();
  [[noreturn]] void ExitProgram(int status);
  // The report that ends a run on an error nobody handles.
  void WriteFatalErrorReport(int error_number, const std::string& location);
  // Closes what is still open, keeping what was written, and shows the
  // final screen. Never throws.
  void Shutdown();

 private:
  struct OpenFile;
  OpenFile& Slot(int file_number);
  void CheckSlotFree(int file_number) const;
  OpenFile& FillSlot(int file_number, const std::string& host_path, int handle);
  [[noreturn]] void RaiseMissing(const std::string& host_path);
  // Closes every file and ends the print job; the first run error, or 0.
  int CloseEverything();
  bool IsOpen(const std::string& host_path) const;
  void Close(OpenFile& file);
  void SendPrinterBytes(bool all);
  void FinishPrintJob();
  void ScreenChanged();

  Machine machine_;
  Screen screen_;
  PrinterStream printer_;
  // Apart from the screen, which changes with every line, as the source
  // is read on another thread.
  alignas(64) std::array<std::unique_ptr<OpenFile>, kHighestFileNumber + 1> files_;
  Spelling spelling_;
  // A print job is under way: bytes went to the port since it last ended.
  bool printing_ = false;
};

#endif  // ZUNDREL_PLATFORM_DOS_H_
