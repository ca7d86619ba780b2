#include "tool/file_replace.h"

#include <random>

#include "base/path_pieces.h"
#include "host/host_error.h"
#include "host/interruptions.h"

namespace {

// A name beside `path` that no other file has, created empty (born like
// `like` when it is not -1): run errors 58 are met by trying another name.
std::string CreateWorkFile(FileSystem& files, const std::string& path, int like, int& handle) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 pick(seed());
  for (int attempt = 0;; ++attempt) {
    std::string name = path + ".zundrel-";
    for (int i = 0; i < 6; ++i) name += kLetters[pick() % (sizeof kLetters - 1)];
    try {
      handle = like >= 0 ? files.CreateNewLike(name, like) : files.CreateNew(name);
      return name;
    } catch (const HostError& error) {
      if (error.kind != HostErrorKind::kExists || attempt >= 100) throw;
    }
  }
}

}  // namespace

WorkFile::WorkFile(FileSystem& files, const std::string& near, int like, Interruptions* interruptions)
    : files_(files), interruptions_(interruptions) {
  // Made and named for removal before a signal can come between.
  NoInterruptions none;
  HeldInterruptions held(interruptions_ ? *interruptions_ : none);
  path_ = CreateWorkFile(files, near, like, handle_);
  if (interruptions_) interruptions_->RemoveIfEnded(path_);
}

WorkFile::~WorkFile() {
  if (handle_ >= 0) {
    try {
      files_.Close(handle_);
    } catch (const HostError&) {
    }
  }
  if (!renamed_) {
    try {
      files_.Remove(path_);
    } catch (const HostError&) {
    }
  }
  if (interruptions_) interruptions_->Forget(path_);
}

void WorkFile::Write(std::string_view bytes) {
  if (!bytes.empty()) files_.Write(handle_, bytes.data(), bytes.size());
}

void WorkFile::Finish(const std::string& permissions_of) {
  files_.Sync(handle_);
  const int handle = handle_;
  handle_ = -1;
  files_.Close(handle);
  files_.CopyPermissions(permissions_of, path_);
}

void WorkFile::RenameOver(const std::string& target, bool keep_metadata) {
  // Where the disk has it (Windows on NTFS), the new file keeps what the
  // disk keeps of the old one: ACLs, streams, owner, creation time.
  try {
    if (!keep_metadata || !files_.ReplaceKeepingMetadata(path_, target, "")) files_.RenameReplace(path_, target);
  } catch (const ReplaceLeftApart&) {
    // This file may hold the only copy of the formatted text: it stays.
    renamed_ = true;
    throw;
  }
  renamed_ = true;
}

void WorkFile::PutInPlaceOf(const std::string& target, const FileSystem::Identity& read) {
  if (!files_.Exchange(path_, target)) {
    RenameOver(target, true);
    return;
  }
  // The exchange sets the change time as well, so the file that left is
  // checked by its size and modification time; the change time was checked
  // just before. Its name, now this one's, goes with this work file.
  if (!files_.IdentityOfPath(path_).SameContents(read)) {
    files_.Exchange(path_, target);
    throw ReplaceFailure{"changed while it was formatted"};
  }
}

void CheckReplaceable(FileSystem& files, const std::string& target, const std::string* backup) {
  if (!files.IsWritable(target)) throw ReplaceFailure{"file is read-only; left as it was"};
  if (backup) {
    if (files.KindOfEntry(*backup) == FileSystem::Kind::kFile && !files.IsWritable(*backup))
      throw ReplaceFailure{*backup + " is read-only; left as it was"};
  }
}

void ReplaceWithWorkFile(FileSystem& files, const std::string& target, WorkFile& formatted,
                         const std::string* backup, WorkFile* kept, const FileSystem::Identity& read,
                         Interruptions* interruptions) {
  // A save by another program since the file was read stays: the change
  // time too, which moves with a save that puts the modification time back.
  if (files.IdentityOfPath(target) != read) throw ReplaceFailure{"changed while it was formatted"};
  {
    // Ctrl-C and the like wait for the renames.
    NoInterruptions none;
    HeldInterruptions held(interruptions ? *interruptions : none);
    if (backup) kept->RenameOver(*backup);
    formatted.PutInPlaceOf(target, read);
  }
  try {
    files.SyncDirectory(DirectoryOf(target));
  } catch (const HostError&) {
    // The file is replaced already; making the rename durable is the
    // best that can be done, as it is for the DOS run.
  }
}
