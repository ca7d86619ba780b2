#include "tool/file_replace.h"

#include <random>
#include <vector>

#include "base/path_pieces.h"
#include "base/run_error.h"
#include "host/file_system.h"
#include "host/interruptions.h"

namespace {

// A name beside `path` that no other file has, created empty and born
// like the open file `like`: run errors 58 are met by trying another name.
std::string CreateWorkFile(FileSystem& files, const std::string& path, int like, int& handle) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 pick(seed());
  for (int attempt = 0;; ++attempt) {
    std::string name = path + ".zundrel-";
    for (int i = 0; i < 6; ++i) name += kLetters[pick() % (sizeof kLetters - 1)];
    try {
      handle = files.CreateNewLike(name, like);
      return name;
    } catch (const RunError& error) {
      if (error.number != kFileAlreadyExists || attempt >= 100) throw;
    }
  }
}

// Removes the work files still there when it goes out of scope, and has
// them removed should the program be ended before.
struct WorkFiles {
  FileSystem& files;
  Interruptions* interruptions;
  std::vector<std::string> paths;
  ~WorkFiles() {
    for (const std::string& path : paths) {
      try {
        files.Remove(path);
      } catch (const RunError&) {
      }
      if (interruptions) interruptions->Forget(path);
    }
  }
  void Made(const std::string& path) {
    paths.push_back(path);
    if (interruptions) interruptions->RemoveIfEnded(path);
  }
  void Done(const std::string& path) {
    std::erase(paths, path);
    if (interruptions) interruptions->Forget(path);
  }
};

// A complete, durable copy of `text` beside `near`, born with the owner,
// permissions, attributes and ACLs of the open file `like`.
std::string WriteWorkFile(FileSystem& files, WorkFiles& work, const std::string& near,
                          std::string_view text, int like) {
  int handle = -1;
  std::string path;
  {
    // Made and named for removal before a signal can come between.
    NoInterruptions none;
    HeldInterruptions held(work.interruptions ? *work.interruptions : none);
    path = CreateWorkFile(files, near, like, handle);
    work.Made(path);
  }
  try {
    if (!text.empty()) files.Write(handle, text.data(), text.size());
    files.Sync(handle);
  } catch (const RunError&) {
    try {
      files.Close(handle);
    } catch (const RunError&) {
    }
    throw;
  }
  files.Close(handle);
  return path;
}

// The file `target` open for reading, when it is still the file `read`.
struct OpenedAgain {
  FileSystem& files;
  int handle;
  ~OpenedAgain() {
    try {
      files.Close(handle);
    } catch (const RunError&) {
    }
  }
};

}  // namespace

void ReplaceFileText(FileSystem& files, const std::string& target, std::string_view text,
                     const std::string* backup, std::string_view old_text,
                     const FileSystem::Identity& read, Interruptions* interruptions) {
  // The read-only attribute is honoured, as the DOS run honours it: the
  // rename would replace such a file even without root's privilege.
  if (!files.IsWritable(target)) throw ReplaceFailure{"file is read-only; left as it was"};
  if (backup) {
    if (files.KindOfEntry(*backup) == FileSystem::Kind::kFile && !files.IsWritable(*backup))
      throw ReplaceFailure{*backup + " is read-only; left as it was"};
  }
  WorkFiles work{files, interruptions, {}};
  std::string formatted, kept;
  {
    // The work files are born like the file that was read, open for that
    // while they are made (and closed before the renames: Windows renames
    // no file over one that is open).
    OpenedAgain source{files, files.OpenRead(target)};
    if (!files.IdentityOf(source.handle).SameContents(read))
      throw ReplaceFailure{"changed while it was formatted"};
    formatted = WriteWorkFile(files, work, target, text, source.handle);
    if (backup) kept = WriteWorkFile(files, work, *backup, old_text, source.handle);
  }
  // A save by another program since the file was read stays: the change
  // time too, which moves with a save that puts the modification time back.
  if (files.IdentityOfPath(target) != read) throw ReplaceFailure{"changed while it was formatted"};
  {
    // Ctrl-C and the like wait for the renames.
    NoInterruptions none;
    HeldInterruptions held(interruptions ? *interruptions : none);
    if (backup) {
      files.RenameReplace(kept, *backup);
      work.Done(kept);
    }
    if (files.ReplaceKeepingMetadata(formatted, target, "")) {
      // Where the disk has it (Windows on NTFS), the formatted file keeps
      // what the disk keeps of the old one: ACLs, streams, owner, creation
      // time.
      work.Done(formatted);
    } else if (files.Exchange(formatted, target)) {
      // The file that left the target's name is checked to be the one that
      // was read (the exchange sets the change time), and put back if not.
      if (!files.IdentityOfPath(formatted).SameContents(read)) {
        files.Exchange(formatted, target);
        throw ReplaceFailure{"changed while it was formatted"};
      }
      // Its old text is in the backup, or not wanted: the name goes.
    } else {
      files.RenameReplace(formatted, target);
      work.Done(formatted);
    }
  }
  try {
    files.SyncDirectory(DirectoryOf(target));
  } catch (const RunError&) {
    // The file is replaced already; making the rename durable is the
    // best that can be done, as it is for the DOS run.
  }
}
