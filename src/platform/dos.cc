#include "platform/dos.h"

#include <chrono>
#include <thread>

#include "platform/ascii_case.h"
#include "platform/file_system.h"
#include "platform/printer_port.h"
#include "platform/run_error.h"
#include "platform/terminal.h"
#include "platform/text_reader.h"
#include "platform/text_writer.h"

struct Dos::OpenFile {
  std::string host_path;
  int handle = -1;
  std::unique_ptr<TextReader> reader;  // set when open for reading
  std::unique_ptr<TextWriter> writer;  // set when open for writing
};

namespace {
// Printer bytes are handed on in blocks; the port sees them in order.
constexpr size_t kPrinterBlock = 4096;
}  // namespace

Dos::Dos(const Machine& machine) : machine_(machine) {}

Dos::~Dos() { Shutdown(); }

// ---- Screen and keyboard -------------------------------------------------

void Dos::ScreenChanged() {
  while (screen_.bells > 0) {
    --screen_.bells;
    machine_.terminal->Bell();
  }
  if (screen_.cleared) machine_.terminal->Show(screen_, false);
}

void Dos::ClearScreen() {
  screen_.ClearScreen();
  ScreenChanged();
}

void Dos::ClearWholeScreen() {
  screen_.ClearWholeScreen();
  ScreenChanged();
}

void Dos::ClearTextWindow() {
  screen_.ClearTextWindow();
  ScreenChanged();
}

void Dos::SetTextWindow(int top, int bottom) {
  screen_.SetTextWindow(top, bottom);
  ScreenChanged();
}

void Dos::MoveCursor(int row, int column) {
  screen_.MoveCursor(row, column);
  ScreenChanged();
}

void Dos::WriteText(std::string_view text) {
  screen_.WriteText(text);
  if (!screen_.cleared) machine_.terminal->Stream(std::string(text));
  ScreenChanged();
}

void Dos::WriteLine(std::string_view text) {
  screen_.WriteLine(text);
  if (!screen_.cleared) machine_.terminal->Stream(std::string(text) + "\r\n");
  ScreenChanged();
}

std::string Dos::PollKey() {
  if (screen_.cleared) machine_.terminal->Show(screen_, true);
  return machine_.terminal->PollKey();
}

void Dos::WaitForKey() {
  if (screen_.cleared) machine_.terminal->Show(screen_, true);
  machine_.terminal->WaitForKey();
}

void Dos::PlayTone(int frequency, int ticks) {
  machine_.terminal->PlayTone(frequency, ticks);
}

void Dos::Beep() { machine_.terminal->Bell(); }

// ---- Printer stream ------------------------------------------------------

void Dos::SetPrinterWidth(int width) { printer_.width = width; }

void Dos::SendPrinterBytes(bool all) {
  if (printer_.out.empty() || (!all && printer_.out.size() < kPrinterBlock))
    return;
  std::string bytes;
  printer_.TakeOut(bytes);
  if (!machine_.printer->Present()) throw RunError{kDeviceUnavailable};
  printing_ = true;
  machine_.printer->Send(bytes);
}

void Dos::FinishPrintJob() {
  if (!printing_) return;
  printing_ = false;
  PrinterPort& printer = *machine_.printer;
  printer.Finish();
  // A print queue takes a job before it prints it: the job is followed for
  // a while, on the printing screen, and one that does not print is a
  // device fault. One still pending at the end has been sent, no more.
  constexpr int kJobWaitSeconds = 60;
  PrintJobState state = printer.JobState(0);
  for (int left = kJobWaitSeconds; state == PrintJobState::kPending && left > 0; --left) {
    MoveCursor(17, 25);
    WriteText("Waiting For The Print Queue: " + std::to_string(left) + " ");
    state = printer.JobState(1000);
  }
  if (state == PrintJobState::kFailed) throw RunError{kDeviceFault};
}

void Dos::PrinterWrite(std::string_view text) {
  printer_.Write(text);
  SendPrinterBytes(false);
}

void Dos::PrinterWriteLine(std::string_view text) {
  printer_.WriteLine(text);
  SendPrinterBytes(false);
}

void Dos::PrinterTab(long column) {
  printer_.Tab(column);
  SendPrinterBytes(false);
}

// ---- Text files ----------------------------------------------------------

Dos::OpenFile& Dos::Slot(int file_number) {
  if (file_number < 1 || file_number > kHighestFileNumber ||
      !files_[file_number])
    throw RunError{kBadFileNameOrNumber};
  return *files_[file_number];
}

void Dos::CheckSlotFree(int file_number) const {
  if (file_number < 1 || file_number > kHighestFileNumber)
    throw RunError{kBadFileNameOrNumber};
  if (files_[file_number]) throw RunError{kFileAlreadyOpen};
}

Dos::OpenFile& Dos::FillSlot(int file_number, const std::string& host_path, int handle) {
  files_[file_number] = std::make_unique<OpenFile>();
  OpenFile& file = *files_[file_number];
  file.host_path = host_path;
  file.handle = handle;
  return file;
}

bool Dos::IsOpen(const std::string& host_path) const {
  for (const auto& file : files_)
    if (file && file->host_path == host_path) return true;
  return false;
}

void Dos::OpenForReading(const std::string& name, int file_number) {
  // Checked before the host file is opened, so a refusal leaks no handle.
  CheckSlotFree(file_number);
  if (HasWildcards(name)) throw RunError{kBadFileName};
  std::string path = ResolveDosName(*machine_.files, name, spelling_);
  int handle = machine_.files->OpenRead(path);
  OpenFile& file = FillSlot(file_number, path, handle);
  file.reader = std::make_unique<TextReader>(*machine_.files, handle);
  spelling_ = SpellingOf(path);
}

void Dos::OpenForWriting(const std::string& name, int file_number) {
  CheckSlotFree(file_number);
  if (HasWildcards(name)) throw RunError{kBadFileName};
  std::string path = ResolveDosName(*machine_.files, name, spelling_);
  if (IsOpen(path)) throw RunError{kFileAlreadyOpen};
  FileSystem::Kind kind = machine_.files->KindOf(path);
  if (kind == FileSystem::Kind::kDirectory) throw RunError{kPathFileAccessError};
  if (kind == FileSystem::Kind::kFile && !machine_.files->IsWritable(path))
    throw RunError{kPathFileAccessError};
  int handle = machine_.files->Create(path);
  OpenFile& file = FillSlot(file_number, path, handle);
  file.writer = std::make_unique<TextWriter>(*machine_.files, handle);
}

void Dos::ReadLine(int file_number, std::string& line) {
  line.assign(ReadLine(file_number));
}

std::string_view Dos::ReadLine(int file_number) {
  OpenFile& file = Slot(file_number);
  if (!file.reader) throw RunError{kInputPastEndOfFile};
  return file.reader->NextLine();
}

void Dos::FileWrite(int file_number, std::string_view text) {
  OpenFile& file = Slot(file_number);
  if (!file.writer) throw RunError{kBadFileMode};
  file.writer->Write(text);
}

void Dos::FileWriteLine(int file_number, std::string_view text) {
  OpenFile& file = Slot(file_number);
  if (!file.writer) throw RunError{kBadFileMode};
  file.writer->WriteLine(text);
}

void Dos::FileTab(int file_number, long column) {
  OpenFile& file = Slot(file_number);
  if (!file.writer) throw RunError{kBadFileMode};
  file.writer->Tab(column);
}

bool Dos::AtEndOfFile(int file_number) {
  OpenFile& file = Slot(file_number);
  if (!file.reader) throw RunError{kBadFileMode};
  return file.reader->AtEnd();
}

void Dos::CopyRestAfterEndMark(int from, int to) {
  OpenFile& source = Slot(from);
  OpenFile& target = Slot(to);
  if (!source.reader || !target.writer) throw RunError{kBadFileMode};
  TextWriter& writer = *target.writer;
  source.reader->TakeRestAfterEndMark(
      [&writer](const char* data, size_t size) { writer.WriteRaw(data, size); });
}

void Dos::Close(OpenFile& file) {
  // The handle is given back whatever happens, as DOS frees it.
  int handle = file.handle;
  try {
    if (file.writer) {
      file.writer->Flush();
      machine_.files->Sync(handle);
    }
  } catch (...) {
    try {
      machine_.files->Close(handle);
    } catch (...) {
    }
    throw;
  }
  machine_.files->Close(handle);
}

void Dos::CloseFile(int file_number) {
  Slot(file_number);  // raises for a file number that is not open
  std::unique_ptr<OpenFile> owned = std::move(files_[file_number]);
  Close(*owned);
}

int Dos::CloseEverything() {
  // Everything is closed even when something fails; the first failure counts.
  int first = 0;
  for (auto& slot : files_) {
    if (!slot) continue;
    std::unique_ptr<OpenFile> owned = std::move(slot);
    try {
      Close(*owned);
    } catch (const RunError& e) {
      if (!first) first = e.number;
    }
  }
  try {
    SendPrinterBytes(true);
  } catch (const RunError& e) {
    if (!first) first = e.number;
  }
  try {
    FinishPrintJob();
  } catch (const RunError& e) {
    if (!first) first = e.number;
  }
  return first;
}

void Dos::CloseAllFiles() {
  if (int error = CloseEverything()) throw RunError{error};
}

void Dos::RaiseMissing(const std::string& host_path) {
  std::string dir = DirectoryOf(host_path);
  if (!dir.empty() && machine_.files->KindOf(dir) != FileSystem::Kind::kDirectory)
    throw RunError{kPathNotFound};
  throw RunError{kFileNotFound};
}

void Dos::DeleteFile(const std::string& name) {
  FileSystem& fs = *machine_.files;
  std::string path = ResolveDosName(fs, name, spelling_);
  std::vector<std::string> victims;
  if (HasWildcards(LastComponent(path))) {
    std::string dir = DirectoryOf(path);
    std::string pattern = LastComponent(path);
    for (const std::string& entry : fs.ListDirectory(dir)) {
      std::string candidate = JoinPath(dir, entry);
      if (MatchesWildcard(pattern, entry) &&
          fs.KindOf(candidate) == FileSystem::Kind::kFile)
        victims.push_back(candidate);
    }
    if (victims.empty()) throw RunError{kFileNotFound};
  } else {
    FileSystem::Kind kind = fs.KindOf(path);
    if (kind == FileSystem::Kind::kMissing) RaiseMissing(path);
    if (kind == FileSystem::Kind::kDirectory)
      throw RunError{kPathFileAccessError};
    victims.push_back(path);
  }
  for (const std::string& victim : victims) {
    if (IsOpen(victim)) throw RunError{kFileAlreadyOpen};
    // The read-only attribute is ours to honour: a privileged user's
    // kernel would not refuse.
    if (!fs.IsWritable(victim)) throw RunError{kPathFileAccessError};
    fs.Remove(victim);
  }
}

void Dos::RenameFile(const std::string& old_name, const std::string& new_name) {
  FileSystem& fs = *machine_.files;
  if (HasWildcards(old_name) || HasWildcards(new_name))
    throw RunError{kBadFileName};
  std::string from = ResolveDosName(fs, old_name, spelling_);
  if (fs.KindOf(from) == FileSystem::Kind::kMissing) RaiseMissing(from);
  if (IsOpen(from)) throw RunError{kFileAlreadyOpen};
  std::string to = ResolveDosName(fs, new_name, spelling_);
  if (fs.KindOf(to) != FileSystem::Kind::kMissing)
    throw RunError{kFileAlreadyExists};
  fs.RenameNoReplace(from, to);
  fs.SyncDirectory(DirectoryOf(to));
  if (DirectoryOf(from) != DirectoryOf(to)) fs.SyncDirectory(DirectoryOf(from));
}

void Dos::CopyPermissions(const std::string& from, const std::string& to) {
  FileSystem& fs = *machine_.files;
  try {
    fs.CopyPermissions(ResolveDosName(fs, from, spelling_), ResolveDosName(fs, to, spelling_));
  } catch (const RunError&) {
  }
}

// ---- System --------------------------------------------------------------

std::string Dos::CommandTail() {
  std::string tail = machine_.arguments;
  size_t end = tail.find_first_of(std::string("\r\0", 2));
  if (end != std::string::npos) tail.resize(end);
  size_t start = tail.find_first_not_of(' ');
  tail = start == std::string::npos ? "" : tail.substr(start);
  UpperAsciiInPlace(tail);
  return tail;
}

std::string Dos::TodayDate() { return machine_.today(); }

uint16_t Dos::ReadEquipmentWord() {
  // Bits 15..14 count the parallel printers; the host has at most one.
  return machine_.printer->Present() ? 0x4000 : 0;
}

void Dos::ExitProgram(int status) { throw ProgramExit{status}; }

void Dos::WriteFatalErrorReport(int error_number,
                                const std::string& location) {
  // Each CR LF of the report is one line end on the screen.
  WriteLine("");
  WriteLine(std::string(RunErrorMessage(error_number)) +
            " in line 0 of module ZUNDREL  at address " + location);
  if (!machine_.terminal->IsConsole()) return;
  WriteLine("");
  WriteText("Hit any key to return to system");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The keyboard buffer is emptied; bounded, as input that has ended
  // answers every poll.
  for (int i = 0; i < 256 && !machine_.terminal->PollKey().empty(); ++i) {
  }
  for (;;) {
    WaitForKey();
    if (!PollKey().empty()) break;
  }
  WriteLine("");
}

void Dos::Shutdown() {
  CloseEverything();
  if (screen_.cleared) {
    try {
      machine_.terminal->Show(screen_, true);
    } catch (...) {
    }
  }
}
