#include "tool/file_replace.h"

#include <random>

#include "base/path_pieces.h"
#include "host/host_error.h"
#include "host/interruptions.h"
#include "tool/tool_messages.h"

namespace {

// A work file's name beside `path`: "PATH.zundrel-" and six letters.
std::string WorkFileName(const std::string& path, std::mt19937& pick) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = path + ".zundrel-";
  for (int i = 0; i < 6; ++i) name += kLetters[pick() % (sizeof kLetters - 1)];
  return name;
}

// A name beside `path` that no other file has, created empty (born like
// `like` when it is not -1): run errors 58 are met by trying another name.
std::string CreateWorkFile(FileSystem& files, const std::string& path, int like, bool scratch, int& handle) {
  std::random_device seed;
  std::mt19937 pick(seed());
  for (int attempt = 0;; ++attempt) {
    const std::string name = WorkFileName(path, pick);
    try {
      handle = like >= 0 ? files.CreateNewLike(name, like) : scratch ? files.CreateScratch(name) : files.CreateNew(name);
      return name;
    } catch (const HostError& error) {
      if (error.kind != HostErrorKind::kExists || attempt >= 100) throw;
    }
  }
}

// Renames `from` to a work file's name beside `path` that no other file
// has, never over a file; returns that name.
std::string RenameToWorkFileName(FileSystem& files, const std::string& from, const std::string& path) {
  std::random_device seed;
  std::mt19937 pick(seed());
  for (int attempt = 0;; ++attempt) {
    const std::string name = WorkFileName(path, pick);
    try {
      files.RenameNoReplace(from, name);
      return name;
    } catch (const HostError& error) {
      if (error.kind != HostErrorKind::kExists || attempt >= 100) throw;
    }
  }
}

}  // namespace

WorkFile::WorkFile(FileSystem& files, const std::string& near, int like, Interruptions* interruptions, bool scratch)
    : files_(files), interruptions_(interruptions), near_(near) {
  // Made and named for removal before a signal can come between.
  NoInterruptions none;
  HeldInterruptions held(interruptions_ ? *interruptions_ : none);
  path_ = CreateWorkFile(files, near, like, scratch, handle_);
  if (interruptions_) interruptions_->RemoveIfEnded(path_);
}

WorkFile::~WorkFile() {
  if (handle_ >= 0) {
    try {
      files_.Close(handle_);
    } catch (const HostError&) {
    }
  }
  // Once exchanged, the name holds the old file (or, where taking it back
  // failed, another's save): only RemoveReplaced removes it.
  if (!renamed_ && !exchanged_) {
    try {
      files_.Remove(path_);
    } catch (const HostError&) {
    }
  }
  if (interruptions_) interruptions_->Forget(path_);
}

void WorkFile::Write(std::string_view bytes) {
  if (!bytes.empty()) files_.WriteNow(handle_, bytes.data(), bytes.size());
}

size_t WorkFile::ReadAt(uint64_t offset, char* buffer, size_t size) {
  return files_.ReadAt(handle_, offset, buffer, size);
}

void WorkFile::Close() {
  const int handle = handle_;
  handle_ = -1;
  files_.Close(handle);
}

void WorkFile::Finish() {
  files_.Sync(handle_);
  const int handle = handle_;
  handle_ = -1;
  files_.Close(handle);
}

void WorkFile::RenameOver(const std::string& target, bool keep_metadata) {
  // Where the disk has it (Windows on NTFS), the new file keeps what the
  // disk keeps of the old one: ACLs, streams, owner, creation time.
  if (interruptions_) interruptions_->Forget(path_);
  try {
    if (!keep_metadata || !files_.ReplaceKeepingMetadata(path_, target, "")) files_.RenameReplace(path_, target);
  } catch (const ReplaceLeftApart&) {
    // This file may hold the only copy of the formatted text: it stays.
    renamed_ = true;
    throw;
  } catch (const HostError&) {
    if (interruptions_) interruptions_->RemoveIfEnded(path_);
    throw;
  }
  renamed_ = true;
}

void WorkFile::SetAside() {
  try {
    files_.RenameNoReplace(path_, path_ + ".kept");
    path_ += ".kept";
  } catch (const HostError&) {
  }
}

bool WorkFile::TakeBack(const std::string& target) {
  try {
    files_.Exchange(path_, target);
  } catch (const HostError&) {
    return false;
  }
  exchanged_ = false;
  if (interruptions_) interruptions_->RemoveIfEnded(path_);
  return true;
}

void WorkFile::SwapByRenames(const std::string& name) {
  const std::string aside = RenameToWorkFileName(files_, name, near_);
  try {
    files_.RenameNoReplace(path_, name);
  } catch (const HostError&) {
    try {
      files_.RenameNoReplace(aside, name);
    } catch (const HostError&) {
    }
    throw;
  }
  path_ = aside;
}

void WorkFile::PutAsBackup(const std::string& name) {
  if (interruptions_) interruptions_->Forget(path_);
  try {
    const FileSystem::Kind there = files_.KindOfEntry(name);
    if (there == FileSystem::Kind::kMissing) {
      files_.RenameNoReplace(path_, name);
      renamed_ = took_free_name_ = true;
      return;
    }
    // An older backup is a file; anything else put there since the check
    // is not exchanged away.
    if (there != FileSystem::Kind::kFile) throw HostError{HostErrorKind::kExists, 0, "rename", name};
    if (!files_.Exchange(path_, name)) SwapByRenames(name);
    exchanged_ = true;  // this name holds the older backup now
  } catch (const HostError&) {
    if (interruptions_ && !renamed_ && !exchanged_) interruptions_->RemoveIfEnded(path_);
    throw;
  }
}

bool WorkFile::TakeBackBackup(const std::string& name) {
  try {
    if (exchanged_) {
      if (!files_.Exchange(path_, name)) SwapByRenames(name);
      exchanged_ = false;
    } else if (took_free_name_) {
      files_.RenameNoReplace(name, path_);
      renamed_ = took_free_name_ = false;
    } else {
      return false;
    }
  } catch (const HostError&) {
    return false;
  }
  if (interruptions_) interruptions_->RemoveIfEnded(path_);
  return true;
}

std::string WorkFile::RemoveReplaced() {
  try {
    files_.Remove(path_);
  } catch (const HostError& error) {
    return HostErrorMessage(error);
  }
  exchanged_ = false;
  renamed_ = true;  // nothing left under the name
  return "";
}

void WorkFile::PutInPlaceOf(const std::string& target, const FileSystem::Identity& read) {
  // From the exchange on, this name may hold another's text: no signal
  // removes it.
  if (interruptions_) interruptions_->Forget(path_);
  bool swapped = false;
  try {
    swapped = files_.Exchange(path_, target);
  } catch (const HostError&) {
    if (interruptions_) interruptions_->RemoveIfEnded(path_);
    throw;
  }
  if (!swapped) {
    if (interruptions_) interruptions_->RemoveIfEnded(path_);
    RenameOver(target, true);
    return;
  }
  exchanged_ = true;
  // The exchange sets the change time as well, so the file that left is
  // checked by its size and modification time; the change time was checked
  // just before. A file that cannot be looked at is not known to be the
  // one read: taken back all the same.
  std::string problem;
  try {
    if (!files_.IdentityOfPath(path_).SameContents(read)) problem = kChangedWhileFormatted;
  } catch (const HostError& error) {
    problem = std::string(HostErrorMessage(error)) + " (the replaced file could not be checked); left as it was";
  }
  if (problem.empty()) return;
  if (TakeBack(target)) throw ReplaceFailure{problem};
  // Neither text may go: the file holds the formatted text, and this
  // name what left it, which may be another program's save. It is given
  // a name no later run takes for a leftover of its own, where it can be.
  SetAside();
  throw ReplaceFailure{problem.substr(0, problem.find(';')) + "; the formatted text could not be taken back: " +
                       target + " holds it, and " + path_ + " the text it replaced"};
}

void CheckReplaceable(FileSystem& files, const std::string& target, const std::string* backup) {
  if (!files.IsWritable(target)) throw ReplaceFailure{"file is read-only; left as it was"};
  if (backup) {
    // Only a file is a backup to replace: a folder, a link or a device at
    // its name stays, untouched, and so does the file.
    const FileSystem::Kind kind = files.KindOfEntry(*backup);
    if (kind != FileSystem::Kind::kFile && kind != FileSystem::Kind::kMissing)
      throw ReplaceFailure{files.ShownPath(*backup) + " is not a file; left as it was"};
    if (kind == FileSystem::Kind::kFile && !files.IsWritable(*backup))
      throw ReplaceFailure{files.ShownPath(*backup) + " is read-only; left as it was"};
  }
}

std::string ReplaceWithWorkFile(FileSystem& files, const std::string& target, WorkFile& formatted,
                                const std::string* backup, WorkFile* kept, const FileSystem::Identity& read,
                                Interruptions* interruptions) {
  // A save by another program since the file was read stays: the change
  // time too, which moves with a save that puts the modification time back.
  if (files.IdentityOfPath(target) != read) throw ReplaceFailure{kChangedWhileFormatted};
  const std::string folder = DirectoryOf(target);
  std::string warning;
  {
    // Ctrl-C and the like wait for the renames.
    NoInterruptions none;
    HeldInterruptions held(interruptions ? *interruptions : none);
    // The backup first, and on the disk before the file is replaced (a
    // power cut, or another file's flush of this folder, never makes the
    // replacement durable without it), but so that it can be taken back: a
    // refused or failed replace leaves no new backup.
    if (backup) {
      kept->PutAsBackup(*backup);
      try {
        files.SyncDirectory(folder);
      } catch (const HostError&) {
        // As durable as this disk makes it.
      }
    }
    // After a refused or failed replace: the older backup under the
    // backup's name again, or the name free again. Where that fails, what
    // the message adds on where the backups are ("" where taken back); the
    // older backup is then given a name no later run takes for a leftover.
    const auto take_back_backup = [&]() -> std::string {
      if (!backup || kept->TakeBackBackup(*backup)) return "";
      std::string where = " (" + files.ShownPath(*backup) + " holds the old text";
      if (kept->exchanged()) {
        kept->SetAside();
        where += ", and " + files.ShownPath(kept->path()) + " the backup before it";
      }
      return where + ")";
    };
    try {
      formatted.PutInPlaceOf(target, read);
    } catch (const ReplaceFailure& failure) {
      // Once exchanged and not taken back, the file holds the formatted
      // text: the backup stays.
      if (formatted.exchanged()) throw;
      const std::string where = take_back_backup();
      if (!where.empty()) throw ReplaceFailure{failure.message + where};
      throw;
    } catch (const ReplaceLeftApart&) {
      // The message says where each text is.
      take_back_backup();
      throw;
    } catch (const HostError& error) {
      const std::string where = take_back_backup();
      if (!where.empty()) throw ReplaceFailure{HostErrorMessage(error) + "; left as it was" + where};
      throw;
    }
    // The old text's name goes before a signal that waited ends the run.
    if (formatted.exchanged()) {
      const std::string why = formatted.RemoveReplaced();
      if (!why.empty())
        warning = "its old text stays in " + formatted.path() + " (it could not be removed: " + why +
                  "); the next run removes it";
    }
    // The older backup, which waited under the work file's name.
    if (kept && kept->exchanged()) kept->RemoveReplaced();
  }
  try {
    files.SyncDirectory(folder);
  } catch (const HostError&) {
    // The file is replaced already; making the rename durable is the
    // best that can be done, as it is for the DOS run.
  }
  return warning;
}
