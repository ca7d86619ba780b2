#include "dos/dos_files.h"

#include <utility>

#include "base/ascii_case.h"
#include "base/path_pieces.h"
#include "base/run_error.h"
#include "base/text_reader.h"
#include "dos/text_writer.h"
#include "host/case_twins.h"
#include "host/file_system.h"
#include "host/interruptions.h"

struct DosFiles::OpenFile {
  std::string host_path;
  int handle = -1;
  std::unique_ptr<TextReader> reader;  // set when open for reading
  std::unique_ptr<TextWriter> writer;  // set when open for writing
};

DosFiles::DosFiles(FileSystem& files, Interruptions* interruptions)
    : host_files_(files), files_(host_files_), interruptions_(interruptions) {}

DosFiles::~DosFiles() {
  CloseAll();
  ReleaseLock();
}

DosFiles::OpenFile& DosFiles::Slot(int file_number) {
  if (file_number < 1 || file_number > kHighestFileNumber ||
      !open_[file_number])
    throw RunError{kBadFileNameOrNumber};
  return *open_[file_number];
}

void DosFiles::CheckSlotFree(int file_number) const {
  if (file_number < 1 || file_number > kHighestFileNumber)
    throw RunError{kBadFileNameOrNumber};
  if (open_[file_number]) throw RunError{kFileAlreadyOpen};
}

DosFiles::OpenFile& DosFiles::FillSlot(int file_number, const std::string& host_path, int handle) {
  open_[file_number] = std::make_unique<OpenFile>();
  OpenFile& file = *open_[file_number];
  file.host_path = host_path;
  file.handle = handle;
  return file;
}

void DosFiles::FollowLinkedSource(const std::string& name, const std::string& work_name) {
  const std::string path = ResolveDosName(files_, name, spelling_);
  if (files_.KindOfEntry(path) != FileSystem::Kind::kLink) return;
  const std::string target = files_.ResolveLinks(path);
  // The link may lead to another file since the lock was taken.
  if (lock_ >= 0 && files_.IdentityOfPath(target) != locked_) throw RunError{kPermissionDenied};
  const std::string file = LastComponent(target);
  const size_t dot = file.rfind('.');
  const bool basic = dot != std::string::npos && dot > 0 && SameIgnoringCase(file.substr(dot + 1), "BAS");
  const std::string work = JoinPath(DirectoryOf(target), (basic ? file.substr(0, dot) : file) + ".@$@");
  if (!CaseTwinOf(files_, work).empty()) throw RunError{kBadFileName};
  work_beside_link_ = ResolveDosName(files_, work_name, spelling_);
  work_beside_target_ = work;
  link_target_ = target;
  link_path_ = path;
}

std::string DosFiles::Resolve(const std::string& name) {
  std::string path = ResolveDosName(files_, name, spelling_);
  if (!link_path_.empty() && path == link_path_) return link_target_;
  if (!link_path_.empty() && path == work_beside_link_) return work_beside_target_;
  return path;
}

void DosFiles::Watch(const std::string& host_path) {
  if (interruptions_) interruptions_->RemoveIfEnded(host_path);
}

void DosFiles::Unwatch(const std::string& host_path) {
  if (!interruptions_) return;
  for (const auto& made : made_)
    if (made.first == host_path) interruptions_->Forget(host_path);
}

bool DosFiles::IsOpen(const std::string& host_path) const {
  for (const auto& file : open_)
    if (file && file->host_path == host_path) return true;
  return false;
}

void DosFiles::OpenForReading(const std::string& name, int file_number) {
  // Checked before the host file is opened, so a refusal leaks no handle.
  CheckSlotFree(file_number);
  if (HasWildcards(name)) throw RunError{kBadFileName};
  std::string path = ResolveDosName(files_, name, spelling_);
  int handle = files_.OpenRead(path);
  OpenFile& file = FillSlot(file_number, path, handle);
  file.reader = std::make_unique<TextReader>(ReadsFrom(files_, handle));
  spelling_ = SpellingOf(path, name);
}

void DosFiles::LockForRun(int file_number) {
  OpenFile& file = Slot(file_number);
  ReleaseLock();
  const FileSystem::Identity opened = files_.IdentityOf(file.handle);
  lock_ = files_.Lock(file.host_path);
  if (lock_ < 0) throw RunError{kPermissionDenied};
  // Another run may have replaced the file between the open and the lock.
  if (files_.IdentityOfPath(file.host_path) != opened) {
    ReleaseLock();
    throw RunError{kPermissionDenied};
  }
  locked_ = opened;
}

void DosFiles::CheckLockedFileUnchanged(const std::string& name) {
  const std::string path = ResolveDosName(files_, name, spelling_);
  // The change time too: a save that puts the modification time back
  // still moves it.
  if (files_.KindOf(path) != FileSystem::Kind::kFile || files_.IdentityOfPath(path) != locked_)
    throw RunError{kPathFileAccessError};
}

void DosFiles::ReleaseLock() {
  if (lock_ < 0) return;
  files_.Unlock(lock_);
  lock_ = -1;
}

void DosFiles::OpenForWriting(const std::string& name, int file_number, int like_file_number) {
  CheckSlotFree(file_number);
  if (HasWildcards(name)) throw RunError{kBadFileName};
  const int like = like_file_number ? Slot(like_file_number).handle : -1;
  std::string path = Resolve(name);
  if (IsOpen(path)) throw RunError{kFileAlreadyOpen};
  if (files_.KindOfEntry(path) != FileSystem::Kind::kMissing) {
    // A file left by an earlier run is replaced, read-only or not, so that
    // it never blocks the next run; nothing is ever written through a name
    // another may have planted.
    if (!files_.IsOwnPlainFile(path, like)) throw RunError{kPathFileAccessError};
    files_.Remove(path);
  }
  // Made and named for removal before a signal can come between.
  NoInterruptions none;
  HeldInterruptions held(interruptions_ ? *interruptions_ : none);
  int handle = like >= 0 ? files_.CreateNewLike(path, like) : files_.CreateNew(path);
  Watch(path);
  OpenFile& file = FillSlot(file_number, path, handle);
  file.writer = std::make_unique<TextWriter>(files_, handle);
  try {
    made_.emplace_back(path, files_.IdentityOf(handle));
  } catch (const RunError&) {
    // Not known for sure: it is not removed then.
  }
}

std::string DosFiles::ReadLine(int file_number) {
  return std::string(Reader(file_number).NextLine());
}

TextReader& DosFiles::Reader(int file_number) {
  OpenFile& file = Slot(file_number);
  if (!file.reader) throw RunError{kInputPastEndOfFile};
  return *file.reader;
}

void DosFiles::WriteLine(int file_number, std::string_view text) {
  OpenFile& file = Slot(file_number);
  if (!file.writer) throw RunError{kBadFileMode};
  file.writer->WriteLine(text);
}

void DosFiles::WriteLines(int file_number, std::string_view lines, std::shared_ptr<const void> holder,
                          const std::function<void(size_t)>& before_block) {
  OpenFile& file = Slot(file_number);
  if (!file.writer) throw RunError{kBadFileMode};
  file.writer->WriteLines(lines, std::move(holder), before_block);
}

bool DosFiles::AtEndOfFile(int file_number) {
  OpenFile& file = Slot(file_number);
  if (!file.reader) throw RunError{kBadFileMode};
  return file.reader->AtEnd();
}

void DosFiles::CopyRestAfterEndMark(int from, int to) {
  OpenFile& source = Slot(from);
  OpenFile& target = Slot(to);
  if (!source.reader || !target.writer) throw RunError{kBadFileMode};
  TextWriter& writer = *target.writer;
  source.reader->TakeRestAfterEndMark(
      [&writer](const char* data, size_t size) { writer.WriteRaw(data, size); });
}

void DosFiles::CloseOpenFile(OpenFile& file) {
  // The handle is given back whatever happens, as DOS frees it.
  int handle = file.handle;
  try {
    if (file.writer) {
      file.writer->Flush();
      files_.Sync(handle);
    }
  } catch (...) {
    try {
      files_.Close(handle);
    } catch (...) {
    }
    throw;
  }
  files_.Close(handle);
}

void DosFiles::Close(int file_number) {
  Slot(file_number);  // raises for a file number that is not open
  std::unique_ptr<OpenFile> owned = std::move(open_[file_number]);
  CloseOpenFile(*owned);
}

int DosFiles::CloseAll() {
  // Everything is closed even when something fails; the first failure counts.
  int first = 0;
  for (auto& slot : open_) {
    if (!slot) continue;
    std::unique_ptr<OpenFile> owned = std::move(slot);
    try {
      CloseOpenFile(*owned);
    } catch (const RunError& e) {
      if (!first) first = e.number;
    }
  }
  return first;
}

void DosFiles::RaiseMissing(const std::string& host_path) {
  std::string dir = DirectoryOf(host_path);
  if (!dir.empty() && files_.KindOf(dir) != FileSystem::Kind::kDirectory)
    throw RunError{kPathNotFound};
  throw RunError{kFileNotFound};
}

void DosFiles::Delete(const std::string& name) {
  FileSystem& fs = files_;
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

void DosFiles::Rename(const std::string& old_name, const std::string& new_name) {
  FileSystem& fs = files_;
  if (HasWildcards(old_name) || HasWildcards(new_name))
    throw RunError{kBadFileName};
  std::string from = ResolveDosName(fs, old_name, spelling_);
  if (fs.KindOf(from) == FileSystem::Kind::kMissing) RaiseMissing(from);
  if (IsOpen(from)) throw RunError{kFileAlreadyOpen};
  std::string to = ResolveDosName(fs, new_name, spelling_);
  if (fs.KindOf(to) != FileSystem::Kind::kMissing)
    throw RunError{kFileAlreadyExists};
  Unwatch(from);
  try {
    fs.RenameNoReplace(from, to);
  } catch (const RunError&) {
    Watch(from);
    throw;
  }
  fs.SyncDirectory(DirectoryOf(to));
  if (DirectoryOf(from) != DirectoryOf(to)) fs.SyncDirectory(DirectoryOf(from));
}

bool DosFiles::Link(const std::string& old_name, const std::string& new_name) {
  if (HasWildcards(old_name) || HasWildcards(new_name)) throw RunError{kBadFileName};
  const std::string from = Resolve(old_name);
  if (files_.KindOf(from) == FileSystem::Kind::kMissing) RaiseMissing(from);
  const std::string to = ResolveDosName(files_, new_name, spelling_);
  if (files_.KindOfEntry(to) != FileSystem::Kind::kMissing) throw RunError{kFileAlreadyExists};
  if (!files_.Link(from, to)) return false;
  files_.SyncDirectory(DirectoryOf(to));
  return true;
}

void DosFiles::Replace(const std::string& old_name, const std::string& new_name) {
  if (HasWildcards(old_name) || HasWildcards(new_name)) throw RunError{kBadFileName};
  const std::string from = Resolve(old_name);
  if (files_.KindOf(from) == FileSystem::Kind::kMissing) RaiseMissing(from);
  if (IsOpen(from)) throw RunError{kFileAlreadyOpen};
  const std::string to = Resolve(new_name);
  Unwatch(from);
  try {
    files_.RenameReplace(from, to);
  } catch (const RunError&) {
    Watch(from);
    throw;
  }
  files_.SyncDirectory(DirectoryOf(to));
}

bool DosFiles::ReplaceKeepingBackup(const std::string& work_name, const std::string& target_name,
                                    const std::string& backup_name) {
  if (!files_.OffersReplaceKeepingMetadata()) return false;
  if (HasWildcards(work_name) || HasWildcards(target_name) || HasWildcards(backup_name))
    throw RunError{kBadFileName};
  const std::string from = ResolveDosName(files_, work_name, spelling_);
  if (files_.KindOf(from) == FileSystem::Kind::kMissing) RaiseMissing(from);
  if (IsOpen(from)) throw RunError{kFileAlreadyOpen};
  const std::string to = ResolveDosName(files_, target_name, spelling_);
  const std::string backup = ResolveDosName(files_, backup_name, spelling_);
  if (files_.KindOfEntry(backup) != FileSystem::Kind::kMissing) throw RunError{kFileAlreadyExists};
  bool replaced = false;
  try {
    replaced = files_.ReplaceKeepingMetadata(from, to, backup);
  } catch (const RunError&) {
    // A replace that stopped half way with neither text at the source's
    // name: the work file may hold the only copy of the formatted text,
    // and stays beside the old text (NAME.BAK) for the user.
    if (files_.KindOfEntry(to) == FileSystem::Kind::kMissing) {
      Unwatch(from);
      std::erase_if(made_, [&](const auto& made) { return made.first == from; });
    }
    throw;
  }
  if (!replaced) return false;
  files_.SyncDirectory(DirectoryOf(to));
  return true;
}

void DosFiles::CopyPermissions(const std::string& from, const std::string& to) {
  FileSystem& fs = files_;
  try {
    fs.CopyPermissions(ResolveDosName(fs, from, spelling_), ResolveDosName(fs, to, spelling_));
  } catch (const RunError&) {
  }
}

bool DosFiles::ExchangeWithLocked(const std::string& work_name, const std::string& locked_name) {
  const std::string work = Resolve(work_name);
  const std::string source = Resolve(locked_name);
  // The backup's new name moved the change time; what the file holds
  // must not have moved.
  if (!files_.IdentityOfPath(source).SameContents(locked_)) throw RunError{kPathFileAccessError};
  // From the exchange on, the work file's name may hold another's text:
  // no interruption removes it.
  Unwatch(work);
  bool exchanged = false;
  try {
    exchanged = files_.Exchange(work, source);
  } catch (const RunError&) {
    Watch(work);
    throw;
  }
  if (!exchanged) {
    Watch(work);
    return false;
  }
  // The exchange sets the change time as well (to no value that can be
  // known before), so the check after it is of the file, its size and its
  // modification time; the change time was checked before the backup's
  // name was made. A file that cannot be looked at is not known to be the
  // one read: swapped back all the same.
  int refused = 0;
  try {
    if (!files_.IdentityOfPath(work).SameContents(locked_)) refused = kPathFileAccessError;
  } catch (const RunError& error) {
    refused = error.number;
  }
  if (refused != 0) {
    // Swapped back, the work file's name is the formatted file's again;
    // if that fails, it holds what was saved over the source, and stays.
    try {
      files_.Exchange(work, source);
    } catch (const RunError&) {
      warnings_.push_back(LastComponent(source) + " changed while it was formatted, and the formatted file "
                          "could not be taken back: " + LastComponent(work) + " holds the text saved, " +
                          LastComponent(source) + " the formatted old text");
      throw;
    }
    Watch(work);
    files_.SyncDirectory(DirectoryOf(source));
    throw RunError{refused};
  }
  files_.SyncDirectory(DirectoryOf(source));
  if (DirectoryOf(work) != DirectoryOf(source)) files_.SyncDirectory(DirectoryOf(work));
  // The source is formatted and its old text is NAME.BAK: the old text's
  // second name going is no part of that, and the next run removes it.
  try {
    files_.Remove(work);
    files_.SyncDirectory(DirectoryOf(work));
  } catch (const RunError& error) {
    warnings_.push_back(LastComponent(work) + " could not be removed (" + RunErrorMessage(error.number) +
                        (backup_copy_.empty() ? "); it is a second name of the backup, which the next run removes"
                                              : "); it holds the old text, as the backup does, and the next run "
                                                "removes it"));
  }
  return true;
}

void DosFiles::RemoveSecondName(const std::string& name, const std::string& of) {
  try {
    const std::string path = Resolve(name);
    const std::string other = Resolve(of);
    if (path == other || files_.KindOfEntry(path) != FileSystem::Kind::kFile ||
        files_.KindOfEntry(other) != FileSystem::Kind::kFile)
      return;
    const FileSystem::Identity a = files_.IdentityOfPath(path);
    const FileSystem::Identity b = files_.IdentityOfPath(other);
    if (a.device == b.device && a.file == b.file) files_.Remove(path);
  } catch (const RunError&) {
    // Left as it is: opening the work file then decides.
  }
}

void DosFiles::RefuseCaseTwins(const std::string& name) {
  if (!CaseTwinOf(files_, ResolveDosName(files_, name, spelling_)).empty()) throw RunError{kBadFileName};
}

void DosFiles::RemoveMade(const std::string& name) {
  try {
    const std::string path = Resolve(name);
    for (const auto& [made_path, made] : made_) {
      if (made_path != path || files_.KindOfEntry(path) != FileSystem::Kind::kFile) continue;
      const FileSystem::Identity now = files_.IdentityOfPath(path);
      if (now.device == made.device && now.file == made.file) {
        files_.Remove(path);
        Unwatch(path);
      }
      return;
    }
  } catch (const RunError&) {
  }
}

void DosFiles::CopyAsBackup(const std::string& source_name, const std::string& backup_name) {
  const std::string source = Resolve(source_name);
  const std::string backup = ResolveDosName(files_, backup_name, spelling_);
  // The work file's name beside the link is free: the work file itself is
  // beside the source's file. Where that is the same name, it is taken.
  const std::string through = work_beside_link_;
  if (!SourceIsLinked() || through == work_beside_target_) throw RunError{kFileAlreadyExists};
  if (files_.KindOfEntry(backup) != FileSystem::Kind::kMissing) throw RunError{kFileAlreadyExists};
  if (IsOpen(through)) throw RunError{kFileAlreadyOpen};
  if (files_.KindOfEntry(through) != FileSystem::Kind::kMissing) {
    // Left by an earlier run, as a work file would be.
    if (!files_.IsOwnPlainFile(through, -1)) throw RunError{kPathFileAccessError};
    files_.Remove(through);
  }
  const int from = files_.OpenRead(source);
  int to = -1;
  bool made = false;
  try {
    if (files_.IdentityOf(from) != locked_) throw RunError{kPathFileAccessError};
    {
      // Made and named for removal before a signal can come between.
      NoInterruptions none;
      HeldInterruptions held(interruptions_ ? *interruptions_ : none);
      to = files_.CreateNewLike(through, from);
      made = true;
      if (interruptions_) interruptions_->RemoveIfEnded(through);
    }
    std::string block(1 << 16, '\0');
    uint64_t copied = 0;
    for (size_t n; (n = files_.Read(from, block.data(), block.size())) > 0; copied += n) files_.Write(to, block.data(), n);
    // The text copied is the one read, whole.
    if (copied != locked_.size || files_.IdentityOf(from) != locked_) throw RunError{kPathFileAccessError};
    files_.Sync(to);
    const FileSystem::Identity copy = files_.IdentityOf(to);
    const int handle = to;
    to = -1;
    files_.Close(handle);
    if (interruptions_) interruptions_->Forget(through);
    files_.RenameNoReplace(through, backup);
    made = false;
    backup_copy_ = backup;
    backup_copy_made_ = copy;
    files_.SyncDirectory(DirectoryOf(backup));
  } catch (...) {
    try {
      if (to >= 0) files_.Close(to);
    } catch (const RunError&) {
    }
    try {
      files_.Close(from);
    } catch (const RunError&) {
    }
    if (made) {
      try {
        files_.Remove(through);
      } catch (const RunError&) {
      }
      if (interruptions_) interruptions_->Forget(through);
    }
    throw;
  }
  files_.Close(from);
}

void DosFiles::RemoveBackupCopy(const std::string& backup_name, const std::string& source_name) {
  if (backup_copy_.empty()) return;
  try {
    const std::string backup = ResolveDosName(files_, backup_name, spelling_);
    if (backup != backup_copy_ || files_.KindOfEntry(backup) != FileSystem::Kind::kFile) return;
    const FileSystem::Identity now = files_.IdentityOfPath(backup);
    if (now.device != backup_copy_made_.device || now.file != backup_copy_made_.file) return;
    // Only while the source still holds the text the copy holds.
    if (!files_.IdentityOfPath(Resolve(source_name)).SameContents(locked_)) return;
    files_.Remove(backup);
    backup_copy_.clear();
    files_.SyncDirectory(DirectoryOf(backup));
  } catch (const RunError&) {
  }
}
