// A file system for the tests, in memory over FUSE, that keeps what was
// written but not yet made durable apart from what was: a file's bytes and
// attributes become durable with an fsync of the file, a folder's names with
// an fsync of the folder. It can "cut the power": everything not durable is
// dropped, as a disk that loses its cache would drop it, and from then on
// every call fails with EIO until the test brings the power back.
//
//   zundrel_power_cut_fs MOUNTPOINT
//
// It stays in the foreground until unmounted (or ended by SIGTERM). The
// file `.power` at the top of the mount, which no listing shows, takes the
// test's commands, one a write:
//
//   arm N      count the changing calls from now on (creating, writing,
//              truncating, removing, renaming, linking, changing modes,
//              owners or times, flushing to disk) and cut the power just
//              before the Nth; N = 0 only counts
//   disarm     stop counting
//   revive     power back: the durable state is the state, calls succeed
//   sync-all   make everything as it is now durable (for a test's setup)
//
// and a read of it answers "calls C cut 0|1\n".
#define FUSE_USE_VERSION 31
#include <errno.h>
#include <fcntl.h>
#include <fuse3/fuse.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kControl = "/.power";
// The handle of the control file; every other handle is a node's number.
constexpr uint64_t kControlHandle = ~uint64_t{0};

// A path may be null: a file removed while open is reached by its handle.
bool IsControl(const char* path, const fuse_file_info* fi) {
  if (fi) return fi->fh == kControlHandle;
  return path && strcmp(path, kControl) == 0;
}
bool IsControl(const char* path) { return path && strcmp(path, kControl) == 0; }

struct State {
  mode_t mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  std::string data;                          // a file's bytes, a link's target
  std::map<std::string, uint64_t> entries;   // a folder's names
  timespec modified{}, changed{};
};

struct Node {
  State now;
  State durable;  // what is left after a power cut
};

std::map<uint64_t, Node> g_nodes;
uint64_t g_next_ino = 2;
constexpr uint64_t kRoot = 1;

bool g_armed = false;
long g_calls = 0;
long g_cut_at = 0;
bool g_cut = false;
timespec g_last{};

timespec Now() {
  timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  // Every change gets a later time than the one before, so that two
  // changes in one clock tick are still told apart.
  if (t.tv_sec < g_last.tv_sec || (t.tv_sec == g_last.tv_sec && t.tv_nsec <= g_last.tv_nsec)) {
    t = g_last;
    if (++t.tv_nsec >= 1000000000) {
      t.tv_nsec = 0;
      ++t.tv_sec;
    }
  }
  g_last = t;
  return t;
}

// Drops what is not durable, and every node no durable name leads to.
void CutThePower() {
  for (auto& [ino, node] : g_nodes) node.now = node.durable;
  std::set<uint64_t> reachable;
  std::vector<uint64_t> todo{kRoot};
  while (!todo.empty()) {
    const uint64_t ino = todo.back();
    todo.pop_back();
    if (!reachable.insert(ino).second) continue;
    auto it = g_nodes.find(ino);
    if (it == g_nodes.end()) continue;
    for (const auto& [name, child] : it->second.now.entries) todo.push_back(child);
  }
  for (auto it = g_nodes.begin(); it != g_nodes.end();) {
    if (!reachable.count(it->first)) {
      it = g_nodes.erase(it);
    } else {
      // A name may lead to a node that was never made durable at all: it
      // comes back empty, as a file whose data never reached the disk.
      for (auto entry = it->second.now.entries.begin(); entry != it->second.now.entries.end();) {
        if (!g_nodes.count(entry->second)) {
          entry = it->second.now.entries.erase(entry);
        } else {
          ++entry;
        }
      }
      ++it;
    }
  }
  g_cut = true;
}

// A changing call: counted, and the power cut just before the one armed.
// 0 when it may go on, else the error to give.
int Changing() {
  if (g_cut) return EIO;
  if (!g_armed) return 0;
  ++g_calls;
  if (g_cut_at > 0 && g_calls == g_cut_at) {
    CutThePower();
    return EIO;
  }
  return 0;
}

// Any other call: it may look at what is left once the power is off (the
// test reaches the control file through the folders), but nothing it
// does after the cut changes anything.
int Looking() { return 0; }

std::vector<std::string> Parts(const char* path) {
  std::vector<std::string> parts;
  std::string part;
  for (const char* p = path; *p; ++p) {
    if (*p == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += *p;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// The node of a path; 0 when there is none.
uint64_t Find(const char* path) {
  if (!path) return 0;
  uint64_t ino = kRoot;
  for (const std::string& part : Parts(path)) {
    Node& node = g_nodes.at(ino);
    if (!S_ISDIR(node.now.mode)) return 0;
    auto it = node.now.entries.find(part);
    if (it == node.now.entries.end()) return 0;
    ino = it->second;
  }
  return ino;
}

// The folder a path is in and its last name; 0 when the folder is missing.
uint64_t Parent(const char* path, std::string& name) {
  std::vector<std::string> parts = Parts(path);
  if (parts.empty()) return 0;
  name = parts.back();
  std::string dir = "/";
  for (size_t i = 0; i + 1 < parts.size(); ++i) dir += parts[i] + "/";
  const uint64_t ino = Find(dir.c_str());
  if (ino == 0 || !S_ISDIR(g_nodes.at(ino).now.mode)) return 0;
  return ino;
}

int LinksTo(uint64_t ino) {
  int links = 0;
  for (const auto& [other, node] : g_nodes)
    for (const auto& [name, child] : node.now.entries)
      if (child == ino) ++links;
  if (S_ISDIR(g_nodes.at(ino).now.mode)) {
    links = ino == kRoot ? 2 : 1 + 1;
    for (const auto& [name, child] : g_nodes.at(ino).now.entries)
      if (S_ISDIR(g_nodes.at(child).now.mode)) ++links;
  }
  return links;
}

void Touch(State& state) { state.modified = state.changed = Now(); }

uint64_t Make(mode_t mode) {
  const uint64_t ino = g_next_ino++;
  Node& node = g_nodes[ino];
  node.now.mode = mode;
  const fuse_context* context = fuse_get_context();
  node.now.uid = context ? context->uid : 0;
  node.now.gid = context ? context->gid : 0;
  Touch(node.now);
  // Born durable as an empty node of that kind: a name that reaches the
  // disk before the data does leads to an empty file.
  node.durable = node.now;
  return ino;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info* fi) {
  memset(st, 0, sizeof *st);
  if (IsControl(path, fi) || (!fi && IsControl(path))) {
    st->st_mode = S_IFREG | 0666;
    st->st_nlink = 1;
    return 0;
  }
  if (int error = Looking()) return -error;
  uint64_t ino = fi && fi->fh ? fi->fh : Find(path);
  if (ino == 0 || !g_nodes.count(ino)) return -ENOENT;
  const State& s = g_nodes.at(ino).now;
  st->st_ino = ino;
  st->st_mode = s.mode;
  st->st_nlink = LinksTo(ino);
  st->st_uid = s.uid;
  st->st_gid = s.gid;
  st->st_size = static_cast<off_t>(S_ISDIR(s.mode) ? 4096 : s.data.size());
  st->st_blksize = 4096;
  st->st_blocks = (st->st_size + 511) / 512;
  st->st_mtim = s.modified;
  st->st_ctim = s.changed;
  st->st_atim = s.modified;
  return 0;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
  if (int error = Looking()) return -error;
  const uint64_t ino = Find(path);
  if (ino == 0) return -ENOENT;
  if (!S_ISDIR(g_nodes.at(ino).now.mode)) return -ENOTDIR;
  fill(buffer, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  fill(buffer, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  for (const auto& [name, child] : g_nodes.at(ino).now.entries)
    fill(buffer, name.c_str(), nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  return 0;
}

int NewEntry(const char* path, mode_t mode, uint64_t& made) {
  if (int error = Changing()) return -error;
  std::string name;
  const uint64_t dir = Parent(path, name);
  if (dir == 0) return -ENOENT;
  State& parent = g_nodes.at(dir).now;
  if (parent.entries.count(name)) return -EEXIST;
  made = Make(mode);
  g_nodes.at(dir).now.entries[name] = made;
  Touch(g_nodes.at(dir).now);
  return 0;
}

int MakeNode(const char* path, mode_t mode, dev_t) {
  uint64_t made;
  return NewEntry(path, mode, made);
}

int MakeDir(const char* path, mode_t mode) {
  uint64_t made;
  return NewEntry(path, S_IFDIR | (mode & 07777), made);
}

int Create(const char* path, mode_t mode, fuse_file_info* fi) {
  if (IsControl(path)) return -EEXIST;
  uint64_t made = 0;
  if (int result = NewEntry(path, S_IFREG | (mode & 07777), made)) return result;
  fi->fh = made;
  fi->direct_io = 1;
  return 0;
}

int Open(const char* path, fuse_file_info* fi) {
  fi->direct_io = 1;
  if (IsControl(path)) {
    fi->fh = kControlHandle;
    return 0;
  }
  if (int error = Looking()) return -error;
  const uint64_t ino = Find(path);
  if (ino == 0) return -ENOENT;
  if (fi->flags & O_TRUNC) {
    if (int error = Changing()) return -error;
    State& s = g_nodes.at(ino).now;
    s.data.clear();
    Touch(s);
  }
  fi->fh = ino;
  return 0;
}

std::string g_answer;

int Read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* fi) {
  if (IsControl(path, fi)) {
    g_answer = "calls " + std::to_string(g_calls) + " cut " + (g_cut ? "1" : "0") + "\n";
    if (offset >= static_cast<off_t>(g_answer.size())) return 0;
    const size_t n = std::min(size, g_answer.size() - static_cast<size_t>(offset));
    memcpy(buffer, g_answer.data() + offset, n);
    return static_cast<int>(n);
  }
  if (int error = Looking()) return -error;
  auto it = g_nodes.find(fi->fh);
  if (it == g_nodes.end()) return -EIO;
  const std::string& data = it->second.now.data;
  if (offset >= static_cast<off_t>(data.size())) return 0;
  const size_t n = std::min(size, data.size() - static_cast<size_t>(offset));
  memcpy(buffer, data.data() + offset, n);
  return static_cast<int>(n);
}

void SyncAll() {
  for (auto& [ino, node] : g_nodes) node.durable = node.now;
}

int Command(const std::string& text) {
  if (text.rfind("arm ", 0) == 0) {
    g_armed = true;
    g_calls = 0;
    g_cut_at = std::stol(text.substr(4));
    return 0;
  }
  if (text == "disarm") {
    g_armed = false;
    return 0;
  }
  if (text == "revive") {
    g_cut = false;
    g_armed = false;
    return 0;
  }
  if (text == "sync-all") {
    SyncAll();
    return 0;
  }
  return -EINVAL;
}

int Write(const char* path, const char* buffer, size_t size, off_t offset, fuse_file_info* fi) {
  if (IsControl(path, fi)) {
    std::string text(buffer, size);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (int result = Command(text)) return result;
    return static_cast<int>(size);
  }
  if (int error = Changing()) return -error;
  auto it = g_nodes.find(fi->fh);
  if (it == g_nodes.end()) return -EIO;
  State& s = it->second.now;
  if (fi->flags & O_APPEND) offset = static_cast<off_t>(s.data.size());
  if (s.data.size() < static_cast<size_t>(offset) + size) s.data.resize(static_cast<size_t>(offset) + size);
  memcpy(&s.data[static_cast<size_t>(offset)], buffer, size);
  Touch(s);
  return static_cast<int>(size);
}

int Truncate(const char* path, off_t size, fuse_file_info* fi) {
  if (IsControl(path, fi) || (!fi && IsControl(path))) return 0;
  if (int error = Changing()) return -error;
  const uint64_t ino = fi && fi->fh ? fi->fh : Find(path);
  if (ino == 0 || !g_nodes.count(ino)) return -ENOENT;
  State& s = g_nodes.at(ino).now;
  s.data.resize(static_cast<size_t>(size));
  Touch(s);
  return 0;
}

int Unlink(const char* path) {
  if (int error = Changing()) return -error;
  std::string name;
  const uint64_t dir = Parent(path, name);
  if (dir == 0) return -ENOENT;
  State& parent = g_nodes.at(dir).now;
  auto it = parent.entries.find(name);
  if (it == parent.entries.end()) return -ENOENT;
  if (S_ISDIR(g_nodes.at(it->second).now.mode)) return -EISDIR;
  g_nodes.at(it->second).now.changed = Now();
  parent.entries.erase(it);
  Touch(parent);
  return 0;
}

int RemoveDir(const char* path) {
  if (int error = Changing()) return -error;
  std::string name;
  const uint64_t dir = Parent(path, name);
  if (dir == 0) return -ENOENT;
  State& parent = g_nodes.at(dir).now;
  auto it = parent.entries.find(name);
  if (it == parent.entries.end()) return -ENOENT;
  const State& gone = g_nodes.at(it->second).now;
  if (!S_ISDIR(gone.mode)) return -ENOTDIR;
  if (!gone.entries.empty()) return -ENOTEMPTY;
  parent.entries.erase(it);
  Touch(parent);
  return 0;
}

int Rename(const char* from, const char* to, unsigned int flags) {
  if (int error = Changing()) return -error;
  std::string from_name, to_name;
  const uint64_t from_dir = Parent(from, from_name), to_dir = Parent(to, to_name);
  if (from_dir == 0 || to_dir == 0) return -ENOENT;
  State& source = g_nodes.at(from_dir).now;
  auto moved = source.entries.find(from_name);
  if (moved == source.entries.end()) return -ENOENT;
  const uint64_t ino = moved->second;
  State& target = g_nodes.at(to_dir).now;
  auto there = target.entries.find(to_name);
  if (flags & RENAME_EXCHANGE) {
    if (there == target.entries.end()) return -ENOENT;
    const uint64_t other = there->second;
    g_nodes.at(from_dir).now.entries[from_name] = other;
    g_nodes.at(to_dir).now.entries[to_name] = ino;
    g_nodes.at(ino).now.changed = Now();
    g_nodes.at(other).now.changed = Now();
  } else {
    if (there != target.entries.end()) {
      if (flags & RENAME_NOREPLACE) return -EEXIST;
      if (there->second == ino) return 0;
      if (S_ISDIR(g_nodes.at(there->second).now.mode) != S_ISDIR(g_nodes.at(ino).now.mode))
        return S_ISDIR(g_nodes.at(there->second).now.mode) ? -EISDIR : -ENOTDIR;
      g_nodes.at(there->second).now.changed = Now();
    }
    g_nodes.at(from_dir).now.entries.erase(from_name);
    g_nodes.at(to_dir).now.entries[to_name] = ino;
    g_nodes.at(ino).now.changed = Now();
  }
  Touch(g_nodes.at(from_dir).now);
  Touch(g_nodes.at(to_dir).now);
  return 0;
}

int Link(const char* from, const char* to) {
  if (int error = Changing()) return -error;
  const uint64_t ino = Find(from);
  if (ino == 0) return -ENOENT;
  if (S_ISDIR(g_nodes.at(ino).now.mode)) return -EPERM;
  std::string name;
  const uint64_t dir = Parent(to, name);
  if (dir == 0) return -ENOENT;
  State& parent = g_nodes.at(dir).now;
  if (parent.entries.count(name)) return -EEXIST;
  parent.entries[name] = ino;
  Touch(parent);
  g_nodes.at(ino).now.changed = Now();
  return 0;
}

int SymLink(const char* target, const char* path) {
  uint64_t made = 0;
  if (int result = NewEntry(path, S_IFLNK | 0777, made)) return result;
  g_nodes.at(made).now.data = target;
  g_nodes.at(made).durable = g_nodes.at(made).now;
  return 0;
}

int ReadLink(const char* path, char* buffer, size_t size) {
  if (int error = Looking()) return -error;
  const uint64_t ino = Find(path);
  if (ino == 0) return -ENOENT;
  const State& s = g_nodes.at(ino).now;
  if (!S_ISLNK(s.mode)) return -EINVAL;
  const size_t n = std::min(size - 1, s.data.size());
  memcpy(buffer, s.data.data(), n);
  buffer[n] = '\0';
  return 0;
}

int ChangeMode(const char* path, mode_t mode, fuse_file_info* fi) {
  if (IsControl(path, fi) || (!fi && IsControl(path))) return 0;
  if (int error = Changing()) return -error;
  const uint64_t ino = fi && fi->fh ? fi->fh : Find(path);
  if (ino == 0 || !g_nodes.count(ino)) return -ENOENT;
  State& s = g_nodes.at(ino).now;
  s.mode = (s.mode & S_IFMT) | (mode & 07777);
  s.changed = Now();
  return 0;
}

int ChangeOwner(const char* path, uid_t uid, gid_t gid, fuse_file_info* fi) {
  if (int error = Changing()) return -error;
  const uint64_t ino = fi && fi->fh ? fi->fh : Find(path);
  if (ino == 0 || !g_nodes.count(ino)) return -ENOENT;
  State& s = g_nodes.at(ino).now;
  if (uid != static_cast<uid_t>(-1)) s.uid = uid;
  if (gid != static_cast<gid_t>(-1)) s.gid = gid;
  s.changed = Now();
  return 0;
}

int SetTimes(const char* path, const timespec times[2], fuse_file_info* fi) {
  if (IsControl(path, fi) || (!fi && IsControl(path))) return 0;
  if (int error = Changing()) return -error;
  const uint64_t ino = fi && fi->fh ? fi->fh : Find(path);
  if (ino == 0 || !g_nodes.count(ino)) return -ENOENT;
  State& s = g_nodes.at(ino).now;
  if (times[1].tv_nsec == UTIME_NOW) {
    s.modified = Now();
  } else if (times[1].tv_nsec != UTIME_OMIT) {
    s.modified = times[1];
  }
  s.changed = Now();
  return 0;
}

int Sync(const char* path, int, fuse_file_info* fi) {
  if (IsControl(path, fi) || (!fi && IsControl(path))) return 0;
  if (int error = Changing()) return -error;
  const uint64_t ino = fi && fi->fh ? fi->fh : Find(path);
  if (ino == 0 || !g_nodes.count(ino)) return -EIO;
  Node& node = g_nodes.at(ino);
  // The file's bytes and attributes; its folder's names are another's.
  std::map<std::string, uint64_t> entries = node.durable.entries;
  node.durable = node.now;
  node.durable.entries = entries;
  return 0;
}

int SyncDir(const char* path, int, fuse_file_info*) {
  if (int error = Changing()) return -error;
  const uint64_t ino = Find(path);
  if (ino == 0) return -ENOENT;
  Node& node = g_nodes.at(ino);
  node.durable.entries = node.now.entries;
  node.durable.modified = node.now.modified;
  node.durable.changed = node.now.changed;
  return 0;
}

int StatFs(const char*, struct statvfs* st) {
  memset(st, 0, sizeof *st);
  st->f_bsize = 4096;
  st->f_frsize = 4096;
  st->f_blocks = 1 << 20;
  st->f_bfree = 1 << 19;
  st->f_bavail = 1 << 19;
  st->f_files = 1 << 20;
  st->f_ffree = 1 << 19;
  st->f_namemax = 255;
  return 0;
}

int Release(const char*, fuse_file_info*) { return 0; }

int Flush(const char*, fuse_file_info*) { return Looking() ? -EIO : 0; }

int OpenDir(const char* path, fuse_file_info*) {
  if (int error = Looking()) return -error;
  const uint64_t ino = Find(path);
  if (ino == 0) return -ENOENT;
  return S_ISDIR(g_nodes.at(ino).now.mode) ? 0 : -ENOTDIR;
}

void* Init(fuse_conn_info*, fuse_config* config) {
  config->use_ino = 1;
  config->hard_remove = 1;
  config->entry_timeout = 0;
  config->attr_timeout = 0;
  config->negative_timeout = 0;
  config->direct_io = 1;
  config->kernel_cache = 0;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s MOUNTPOINT\n", argv[0]);
    return 2;
  }
  Node& root = g_nodes[kRoot];
  root.now.mode = S_IFDIR | 0755;
  Touch(root.now);
  root.durable = root.now;

  fuse_operations ops{};
  ops.getattr = GetAttr;
  ops.readdir = ReadDir;
  ops.opendir = OpenDir;
  ops.mknod = MakeNode;
  ops.mkdir = MakeDir;
  ops.create = Create;
  ops.open = Open;
  ops.read = Read;
  ops.write = Write;
  ops.truncate = Truncate;
  ops.unlink = Unlink;
  ops.rmdir = RemoveDir;
  ops.rename = Rename;
  ops.link = Link;
  ops.symlink = SymLink;
  ops.readlink = ReadLink;
  ops.chmod = ChangeMode;
  ops.chown = ChangeOwner;
  ops.utimens = SetTimes;
  ops.fsync = Sync;
  ops.fsyncdir = SyncDir;
  ops.statfs = StatFs;
  ops.release = Release;
  ops.flush = Flush;
  ops.init = Init;
  // Foreground, one thread (the state has no locks), the kernel checking
  // permissions from the modes.
  char* args[] = {argv[0], const_cast<char*>("-f"), const_cast<char*>("-s"), const_cast<char*>("-o"),
                  const_cast<char*>("default_permissions,fsname=zundrel_power_cut"), argv[1], nullptr};
  return fuse_main(6, args, &ops, nullptr);
}
