#include "fakes/memory_file_system.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "base/path_pieces.h"
#include "base/run_error.h"
#include "fakes/fake_host_error.h"

std::string MemoryFileSystem::Normalize(const std::string& path) {
  bool absolute = !path.empty() && path[0] == '/';
  std::vector<std::string> parts;
  std::string part;
  auto flush = [&]() {
    if (part.empty() || part == ".") {
    } else if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
    } else if (!(part == ".." && absolute)) {
      parts.push_back(part);
    }
    part.clear();
  };
  for (char c : path) {
    if (c == '/')
      flush();
    else
      part += c;
  }
  flush();
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += "/";
    out += parts[i];
  }
  return out;
}

void MemoryFileSystem::Put(const std::string& path, const std::string& data,
                           bool writable) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  File file;
  file.data = data;
  file.writable = writable;
  file.id = next_id_++;
  file.stamp = next_stamp_++;
  files[Normalize(path)] = file;
}

void MemoryFileSystem::Rewrite(const std::string& path, const std::string& data) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  File& file = files.at(Normalize(path));
  file.data = data;
  ++file.changes;
  file.stamp = next_stamp_++;
}

void MemoryFileSystem::RewriteKeepingTime(const std::string& path, const std::string& data) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  File& file = files.at(Normalize(path));
  file.data = data;
  file.stamp = next_stamp_++;
}

bool MemoryFileSystem::Locked(const std::string& path) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = files.find(Normalize(path));
  if (it == files.end()) return false;
  for (const auto& [handle, id] : locks_)
    if (id == it->second.id) return true;
  return false;
}

bool MemoryFileSystem::Has(const std::string& path) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return files.count(Normalize(path)) != 0;
}

const std::string& MemoryFileSystem::Data(const std::string& path) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return files.at(Normalize(path)).data;
}

void MemoryFileSystem::Check(const std::string& op, const std::string& path) {
  log.push_back(op + " " + path);
  if (on_call) on_call(op, path);
  for (Fault& fault : faults) {
    if (fault.op != op) continue;
    if (!fault.name.empty() && !SameIgnoringCase(fault.name, LastComponent(path)))
      continue;
    if (fault.pass > 0) {
      --fault.pass;
      continue;
    }
    ThrowFakeFailure(fault.error, op, path);
  }
}

bool MemoryFileSystem::DirectoryExists(const std::string& dir) const {
  std::string d = Normalize(dir);
  if (d.empty() || d == "/" || directories.count(d)) return true;
  std::string prefix = d + "/";
  for (const auto& [path, file] : files)
    if (path.compare(0, prefix.size(), prefix) == 0) return true;
  for (const std::string& other : directories)
    if (other.compare(0, prefix.size(), prefix) == 0) return true;
  return false;
}

std::vector<std::string> MemoryFileSystem::ListDirectory(
    const std::string& dir) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Check("list", dir);
  std::string d = Normalize(dir);
  if (!DirectoryExists(d)) throw FakeHostError(kPathNotFound);
  std::set<std::string> names;
  auto consider = [&](const std::string& path) {
    std::string prefix = d.empty() ? "" : (d == "/" ? "/" : d + "/");
    if (prefix.empty() && !path.empty() && path[0] == '/') return;
    if (path.size() <= prefix.size() ||
        path.compare(0, prefix.size(), prefix) != 0)
      return;
    std::string rest = path.substr(prefix.size());
    names.insert(rest.substr(0, rest.find('/')));
  };
  for (const auto& [path, file] : files) consider(path);
  for (const std::string& other : directories) consider(other);
  for (const auto& [path, to] : links) consider(path);
  return std::vector<std::string>(names.begin(), names.end());
}

std::string MemoryFileSystem::Follow(const std::string& path) const {
  std::string p = Normalize(path);
  for (int hops = 0; hops < 40; ++hops) {
    auto link = links.find(p);
    if (link == links.end()) return p;
    const std::string& to = link->second;
    p = Normalize(!to.empty() && to[0] == '/' ? to : JoinPath(DirectoryOf(p), to));
  }
  throw FakeHostError(kPathFileAccessError);  // a loop of links
}

FileSystem::Kind MemoryFileSystem::KindOf(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::string p;
  try {
    p = Follow(path);
  } catch (const HostError&) {
    return Kind::kMissing;
  }
  if (files.count(p)) return Kind::kFile;
  if (DirectoryExists(p)) return Kind::kDirectory;
  return Kind::kMissing;
}

FileSystem::Kind MemoryFileSystem::KindOfEntry(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (links.count(Normalize(path))) return Kind::kLink;
  return KindOf(path);
}

std::string MemoryFileSystem::ResolveLinks(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::string p = Follow(path);
  if (!files.count(p) && !DirectoryExists(p)) throw FakeHostError(kFileNotFound);
  return links.count(Normalize(path)) ? p : path;
}

bool MemoryFileSystem::IsWritable(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = files.find(Normalize(path));
  return it == files.end() || it->second.writable;
}

int MemoryFileSystem::OpenRead(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Check("open", path);
  std::string p = Follow(path);
  if (!files.count(p)) {
    if (DirectoryExists(p)) throw FakeHostError(kPathFileAccessError);
    if (!DirectoryExists(DirectoryOf(p))) throw FakeHostError(kPathNotFound);
    throw FakeHostError(kFileNotFound);
  }
  handles_[next_handle_] = Handle{p, 0};
  return next_handle_++;
}

int MemoryFileSystem::Create(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Check("create", path);
  std::string p = Normalize(path);
  if (!DirectoryExists(DirectoryOf(p))) throw FakeHostError(kPathNotFound);
  if (DirectoryExists(p) && !files.count(p)) throw FakeHostError(kPathFileAccessError);
  File& file = files[p];
  if (file.id == 0) file.id = next_id_++;
  file.data.clear();
  ++file.changes;
  file.stamp = next_stamp_++;
  handles_[next_handle_] = Handle{p, 0};
  return next_handle_++;
}

int MemoryFileSystem::CreateNew(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Check("create", path);
  std::string p = Normalize(path);
  if (!DirectoryExists(DirectoryOf(p))) throw FakeHostError(kPathNotFound);
  if (files.count(p) || links.count(p) || DirectoryExists(p)) throw FakeHostError(kFileAlreadyExists);
  File made;
  made.id = next_id_++;
  made.stamp = next_stamp_++;
  files[p] = made;
  handles_[next_handle_] = Handle{p, 0};
  return next_handle_++;
}

int MemoryFileSystem::CreateNewLike(const std::string& path, int like_handle) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const File like = files.at(HandleOf(like_handle).path);
  const int handle = CreateNew(path);
  File& made = files.at(Normalize(path));
  made.writable = like.writable;
  made.metadata = like.metadata;
  made.foreign = like.foreign;
  return handle;
}

int MemoryFileSystem::CreateScratch(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int handle = CreateNew(path);
  scratch.insert(Normalize(path));
  return handle;
}

bool MemoryFileSystem::RemoveLeftover(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Check("leftover", path);
  const std::string p = Normalize(path);
  auto it = files.find(p);
  if (links.count(p) || it == files.end() || it->second.foreign) return false;
  int names = 0;
  for (const auto& [other, file] : files) names += file.id == it->second.id;
  if (names != 1) return false;
  for (const auto& [handle, id] : locks_)
    if (id == it->second.id) return false;
  removed[p] = it->second.data;
  files.erase(it);
  return true;
}

bool MemoryFileSystem::IsOwnPlainFile(const std::string& path, int like_handle) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const std::string p = Normalize(path);
  auto it = files.find(p);
  if (links.count(p) || it == files.end()) return false;
  int names = 0;
  for (const auto& [other, file] : files) names += file.id == it->second.id;
  if (names != 1) return false;
  if (!it->second.foreign) return true;
  auto like = handles_.find(like_handle);
  return like != handles_.end() && files.at(like->second.path).foreign;
}

MemoryFileSystem::Handle& MemoryFileSystem::HandleOf(int handle) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) throw FakeHostError(kBadFileNameOrNumber);
  return it->second;
}

size_t MemoryFileSystem::Read(int handle, char* buffer, size_t size) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Handle& h = HandleOf(handle);
  Check("read", h.path);
  const std::string& data = files.at(h.path).data;
  size_t n = std::min(size, data.size() - std::min(h.position, data.size()));
  std::copy_n(data.data() + h.position, n, buffer);
  h.position += n;
  return n;
}

size_t MemoryFileSystem::ReadAt(int handle, uint64_t offset, char* buffer, size_t size) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Handle& h = HandleOf(handle);
  Check("read", h.path);
  const std::string& data = files.at(h.path).data;
  const size_t at = static_cast<size_t>(std::min<uint64_t>(offset, data.size()));
  const size_t n = std::min(size, data.size() - at);
  std::copy_n(data.data() + at, n, buffer);
  return n;
}

void MemoryFileSystem::Write(int handle, const char* data, size_t size) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Handle& h = HandleOf(handle);
  Check("write", h.path);
  std::string& target = files[h.path].data;
  if (space_left >= 0 && static_cast<long long>(size) > space_left) {
    target.append(data, static_cast<size_t>(space_left));
    space_left = 0;
    throw FakeHostError(kDiskFull);
  }
  target.append(data, size);
  ++files[h.path].changes;
  files[h.path].stamp = next_stamp_++;
  if (space_left >= 0) space_left -= static_cast<long long>(size);
}

void MemoryFileSystem::WritePieces(int handle, std::span<const std::string_view> pieces,
                                   std::shared_ptr<const void> holder) {
  std::string joined;
  for (std::string_view piece : pieces) joined += piece;
  holder.reset();
  Write(handle, joined.data(), joined.size());
}

void MemoryFileSystem::Sync(int handle) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Check("sync", HandleOf(handle).path);
}

void MemoryFileSystem::Close(int handle) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::string path = HandleOf(handle).path;
  handles_.erase(handle);
  Check("close", path);
}

FileSystem::Identity MemoryFileSystem::IdentityOfFile(const File& file) const {
  Identity id;
  id.device = 1;
  id.file = file.id;
  id.size = file.data.size();
  id.modified = static_cast<int64_t>(file.changes);
  id.changed = static_cast<int64_t>(file.stamp);
  return id;
}

FileSystem::Identity MemoryFileSystem::IdentityOf(int handle) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return IdentityOfFile(files.at(HandleOf(handle).path));
}

FileSystem::Identity MemoryFileSystem::IdentityOfPath(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Check("look", path);
  // Through symbolic links, as the host looks.
  auto it = files.find(Follow(path));
  if (it == files.end()) throw FakeHostError(kFileNotFound);
  return IdentityOfFile(it->second);
}

int MemoryFileSystem::Lock(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Check("lock", path);
  auto it = files.find(Follow(path));
  if (it == files.end()) throw FakeHostError(kFileNotFound);
  for (const auto& [handle, id] : locks_)
    if (id == it->second.id) return -1;
  locks_[next_handle_] = it->second.id;
  return next_handle_++;
}

void MemoryFileSystem::Unlock(int lock) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  locks_.erase(lock);
}

bool MemoryFileSystem::Link(const std::string& from, const std::string& to) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Check("link", from);
  if (!hard_links) return false;
  std::string f = Normalize(from), t = Normalize(to);
  if (!files.count(f)) throw FakeHostError(kFileNotFound);
  if (files.count(t) || DirectoryExists(t)) throw FakeHostError(kFileAlreadyExists);
  files[f].stamp = next_stamp_++;
  files[t] = files[f];
  return true;
}

void MemoryFileSystem::Remove(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Check("remove", path);
  auto it = files.find(Normalize(path));
  if (it == files.end()) throw FakeHostError(kFileNotFound);
  removed[it->first] = it->second.data;
  files.erase(it);
}

void MemoryFileSystem::RenameNoReplace(const std::string& from,
                                       const std::string& to) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Check("rename", from);
  std::string f = Normalize(from), t = Normalize(to);
  if (!files.count(f)) throw FakeHostError(kFileNotFound);
  if (files.count(t) || DirectoryExists(t)) throw FakeHostError(kFileAlreadyExists);
  if (!DirectoryExists(DirectoryOf(t))) throw FakeHostError(kPathNotFound);
  files[t] = files[f];
  files[t].stamp = next_stamp_++;
  files.erase(f);
}

void MemoryFileSystem::RenameReplace(const std::string& from,
                                     const std::string& to) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Check("replace", from);
  std::string f = Normalize(from), t = Normalize(to);
  if (!files.count(f)) throw FakeHostError(kFileNotFound);
  if (DirectoryExists(t) && !files.count(t)) throw FakeHostError(kPathFileAccessError);
  if (!DirectoryExists(DirectoryOf(t))) throw FakeHostError(kPathNotFound);
  File moved = files[f];
  files.erase(f);
  links.erase(t);
  moved.stamp = next_stamp_++;
  files[t] = moved;
}

bool MemoryFileSystem::Exchange(const std::string& a, const std::string& b) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Check("exchange", a);
  if (!exchange) return false;
  std::string pa = Normalize(a), pb = Normalize(b);
  if (!files.count(pa) || !files.count(pb)) throw FakeHostError(kFileNotFound);
  std::swap(files[pa], files[pb]);
  // Both take a change time of the exchange.
  files[pa].stamp = next_stamp_++;
  files[pb].stamp = next_stamp_++;
  return true;
}

void MemoryFileSystem::SyncDirectory(const std::string& dir) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Check("syncdir", dir);
}

void MemoryFileSystem::CopyPermissions(const std::string& from,
                                       const std::string& to) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto f = files.find(Normalize(from));
  auto t = files.find(Normalize(to));
  if (f != files.end() && t != files.end()) t->second.writable = f->second.writable;
}
