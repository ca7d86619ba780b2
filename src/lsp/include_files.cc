#include "lsp/include_files.h"

#include "base/run_error.h"
#include "host/file_system.h"

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

bool IsAbsolute(const std::string& path) {
  return path.starts_with("/") || (path.size() >= 3 && path[1] == ':' && (path[2] == '/' || path[2] == '\\'));
}

FileSystem::Kind EntryKind(FileSystem& files, const std::string& path) {
  try {
    FileSystem::Kind kind = files.KindOfEntry(path);
    if (kind == FileSystem::Kind::kLink) kind = files.KindOfEntry(files.ResolveLinks(path));
    return kind;
  } catch (const HostError&) {
    return FileSystem::Kind::kMissing;
  }
}

}  // namespace

std::string IncludePath(FileSystem& files, const std::string& document_path, const std::string& name) {
  std::string relative = name;
#ifndef _WIN32
  for (char& c : relative)
    if (c == '\\') c = '/';
#endif
  const std::string path = IsAbsolute(relative) ? relative : FolderOf(document_path) + relative;
  if (EntryKind(files, path) != FileSystem::Kind::kMissing) return path;
  const std::string folder = FolderOf(path);
  const std::string last = path.substr(folder.size());
  try {
    for (const std::string& entry : files.ListDirectory(folder.empty() ? "" : folder.substr(0, folder.size() - 1)))
      if (files.SameNameIgnoringCase(entry, last)) return folder + entry;
  } catch (const HostError&) {
  }
  return path;
}

IncludedFile ReadInclude(FileSystem& files, const std::string& path, bool read_text) {
  IncludedFile file;
  switch (EntryKind(files, path)) {
    case FileSystem::Kind::kMissing:
      file.state = IncludedFile::kMissing;
      return file;
    case FileSystem::Kind::kDirectory:
      file.state = IncludedFile::kFolder;
      return file;
    case FileSystem::Kind::kFile:
      break;
    default:
      file.state = IncludedFile::kNotRegular;
      return file;
  }
  try {
    if (files.IdentityOfPath(path).size > kLargestInclude) {
      file.state = IncludedFile::kTooLarge;
      return file;
    }
    if (!read_text) {
      file.state = IncludedFile::kRead;
      return file;
    }
    const int handle = files.OpenRead(path);
    char block[1 << 16];
    for (;;) {
      size_t got;
      try {
        got = files.Read(handle, block, sizeof block);
      } catch (const HostError&) {
        files.Close(handle);
        throw;
      }
      if (got == 0) break;
      file.text.append(block, got);
      if (file.text.size() > kLargestInclude) {
        // It grew since it was looked at: still bounded.
        files.Close(handle);
        file.text.clear();
        file.state = IncludedFile::kTooLarge;
        return file;
      }
    }
    files.Close(handle);
    file.state = IncludedFile::kRead;
  } catch (const HostError&) {
    file.text.clear();
    file.state = IncludedFile::kUnreadable;
  }
  return file;
}

std::string IncludeProblem(const IncludedFile& file, const std::string& name) {
  switch (file.state) {
    case IncludedFile::kRead:
      return "";
    case IncludedFile::kMissing:
      return "$INCLUDE: no file " + name;
    case IncludedFile::kFolder:
      return "$INCLUDE: " + name + " is a folder";
    case IncludedFile::kNotRegular:
      return "$INCLUDE: " + name + " is not a regular file; not read";
    case IncludedFile::kTooLarge:
      return "$INCLUDE: " + name + " is larger than 8 MB; not read";
    case IncludedFile::kUnreadable:
      return "$INCLUDE: " + name + " cannot be read";
  }
  return "";
}
