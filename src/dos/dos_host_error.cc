#include "dos/dos_host_error.h"

#include <utility>

#include "base/run_error.h"

int DosErrorNumber(const HostError& error) {
  switch (error.kind) {
    case HostErrorKind::kNotFound: return kFileNotFound;
    case HostErrorKind::kFolderNotFound:
    case HostErrorKind::kNotAFolder: return kPathNotFound;
    case HostErrorKind::kNoPermission:
    case HostErrorKind::kIsAFolder:
    case HostErrorKind::kProgramFile: return kPathFileAccessError;
    // DOS's share violation and its write-protected disk alike.
    case HostErrorKind::kReadOnly:
    case HostErrorKind::kInUse: return kPermissionDenied;
    case HostErrorKind::kNoSpace:
    case HostErrorKind::kQuota:
    case HostErrorKind::kTooLarge: return kDiskFull;
    case HostErrorKind::kTooManyOpen: return kTooManyFiles;
    case HostErrorKind::kAcrossDevices: return kRenameAcrossDisks;
    case HostErrorKind::kExists:
    case HostErrorKind::kNotEmpty: return kFileAlreadyExists;
    case HostErrorKind::kTooLong:
    case HostErrorKind::kBadName: return kBadFileName;
    case HostErrorKind::kBusy: return kFileAlreadyOpen;
    case HostErrorKind::kNotReady: return kDiskNotReady;
    case HostErrorKind::kMediaError: return kDiskMediaError;
    case HostErrorKind::kUnavailable: return kDeviceUnavailable;
    case HostErrorKind::kTryAgain:
    case HostErrorKind::kTimedOut: return kDeviceTimeout;
    case HostErrorKind::kBadHandle: return kBadFileNameOrNumber;
    case HostErrorKind::kLinkLoop:
    case HostErrorKind::kClosed:
    case HostErrorKind::kIoError:
    default: return kDeviceIoError;
  }
}

namespace {

// Runs a call to the host, its failure raised as DOS's.
template <typename Call>
auto AsDos(Call call) -> decltype(call()) {
  try {
    return call();
  } catch (const HostError& error) {
    throw RunError{DosErrorNumber(error)};
  }
}

}  // namespace

FileSystem::Kind DosHostFiles::KindOf(const std::string& path) {
  try {
    return host_.KindOf(path);
  } catch (const HostError&) {
    return Kind::kMissing;
  }
}

FileSystem::Kind DosHostFiles::KindOfEntry(const std::string& path) {
  try {
    return host_.KindOfEntry(path);
  } catch (const HostError&) {
    return Kind::kMissing;
  }
}


std::vector<std::string> DosHostFiles::ListDirectory(const std::string& dir) {
  return AsDos([&] { return host_.ListDirectory(dir); });
}

std::string DosHostFiles::ResolveLinks(const std::string& path) {
  return AsDos([&] { return host_.ResolveLinks(path); });
}

bool DosHostFiles::IsWritable(const std::string& path) {
  return AsDos([&] { return host_.IsWritable(path); });
}

int DosHostFiles::OpenRead(const std::string& path) {
  return AsDos([&] { return host_.OpenRead(path); });
}

int DosHostFiles::CreateNew(const std::string& path) {
  return AsDos([&] { return host_.CreateNew(path); });
}

int DosHostFiles::CreateNewLike(const std::string& path, int like_handle) {
  return AsDos([&] { return host_.CreateNewLike(path, like_handle); });
}

int DosHostFiles::CreateScratch(const std::string& path) {
  return AsDos([&] { return host_.CreateScratch(path); });
}

bool DosHostFiles::IsOwnPlainFile(const std::string& path, int like_handle) {
  return AsDos([&] { return host_.IsOwnPlainFile(path, like_handle); });
}

size_t DosHostFiles::Read(int handle, char* buffer, size_t size) {
  return AsDos([&] { return host_.Read(handle, buffer, size); });
}

size_t DosHostFiles::ReadAt(int handle, uint64_t offset, char* buffer, size_t size) {
  return AsDos([&] { return host_.ReadAt(handle, offset, buffer, size); });
}

void DosHostFiles::Write(int handle, const char* data, size_t size) {
  return AsDos([&] { return host_.Write(handle, data, size); });
}

void DosHostFiles::WritePieces(int handle, std::span<const std::string_view> pieces,
                               std::shared_ptr<const void> holder) {
  return AsDos([&] { return host_.WritePieces(handle, pieces, std::move(holder)); });
}

void DosHostFiles::Sync(int handle) {
  return AsDos([&] { return host_.Sync(handle); });
}

void DosHostFiles::Close(int handle) {
  return AsDos([&] { return host_.Close(handle); });
}

FileSystem::Identity DosHostFiles::IdentityOf(int handle) {
  return AsDos([&] { return host_.IdentityOf(handle); });
}

FileSystem::Identity DosHostFiles::IdentityOfPath(const std::string& path) {
  return AsDos([&] { return host_.IdentityOfPath(path); });
}

int DosHostFiles::Lock(const std::string& path) {
  return AsDos([&] { return host_.Lock(path); });
}

void DosHostFiles::Unlock(int lock) {
  return AsDos([&] { return host_.Unlock(lock); });
}

void DosHostFiles::Remove(const std::string& path) {
  return AsDos([&] { return host_.Remove(path); });
}

void DosHostFiles::RenameNoReplace(const std::string& from, const std::string& to) {
  return AsDos([&] { return host_.RenameNoReplace(from, to); });
}

bool DosHostFiles::Link(const std::string& from, const std::string& to) {
  return AsDos([&] { return host_.Link(from, to); });
}

void DosHostFiles::RenameReplace(const std::string& from, const std::string& to) {
  return AsDos([&] { return host_.RenameReplace(from, to); });
}

bool DosHostFiles::ReplaceKeepingMetadata(const std::string& replacement, const std::string& target, const std::string& backup) {
  return AsDos([&] { return host_.ReplaceKeepingMetadata(replacement, target, backup); });
}

bool DosHostFiles::OffersReplaceKeepingMetadata() {
  return AsDos([&] { return host_.OffersReplaceKeepingMetadata(); });
}

bool DosHostFiles::Exchange(const std::string& a, const std::string& b) {
  return AsDos([&] { return host_.Exchange(a, b); });
}

void DosHostFiles::SyncDirectory(const std::string& dir) {
  return AsDos([&] { return host_.SyncDirectory(dir); });
}

void DosHostFiles::CopyPermissions(const std::string& from, const std::string& to) {
  return AsDos([&] { return host_.CopyPermissions(from, to); });
}

bool DosHostFiles::SameNameIgnoringCase(const std::string& a, const std::string& b) {
  return AsDos([&] { return host_.SameNameIgnoringCase(a, b); });
}

bool DosHostFiles::IgnoresCase() {
  return AsDos([&] { return host_.IgnoresCase(); });
}

std::string DosHostFiles::AsTheHostReadsIt(const std::string& path) {
  return AsDos([&] { return host_.AsTheHostReadsIt(path); });
}

bool DosHostFiles::RemoveLeftover(const std::string& path) {
  return AsDos([&] { return host_.RemoveLeftover(path); });
}

std::string DosHostFiles::TemporaryFolder() {
  return AsDos([&] { return host_.TemporaryFolder(); });
}

std::string DosHostFiles::ShownPath(const std::string& path) { return host_.ShownPath(path); }
