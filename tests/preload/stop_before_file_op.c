/* Loaded into the program under test with LD_PRELOAD: stops the process
 * (SIGSTOP) just before its Nth call of the named file operations, so that a
 * test can wait for the stop and kill the process at exactly that point.
 *
 *   ZUNDREL_STOP_BEFORE=renameat2:2            before the second renameat2
 *   ZUNDREL_STOP_BEFORE=unlink,renameat2,link:3
 *       before the third call counted over unlink, renameat2 and link
 *
 * The operations known: rename, renameat, renameat2, unlink, unlinkat, link,
 * linkat, fsync, and read, which counts only reads of regular files (not of
 * pipes, terminals or sockets). Each call is counted and then made as it
 * would have been. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

static int g_calls;

/* Whether `op` is one of the names listed before the colon in the setting. */
static int Listed(const char* setting, const char* colon, const char* op) {
  size_t length = strlen(op);
  const char* word = setting;
  while (word < colon) {
    const char* end = memchr(word, ',', (size_t)(colon - word));
    if (!end) end = colon;
    if ((size_t)(end - word) == length && memcmp(word, op, length) == 0) return 1;
    word = end + 1;
  }
  return 0;
}

static void StopIfDue(const char* op) {
  const char* setting = getenv("ZUNDREL_STOP_BEFORE");
  if (!setting) return;
  const char* colon = strrchr(setting, ':');
  if (!colon || !Listed(setting, colon, op)) return;
  int due = atoi(colon + 1);
  if (__atomic_add_fetch(&g_calls, 1, __ATOMIC_SEQ_CST) == due) raise(SIGSTOP);
}

static void* Next(const char* name) {
  void* next = dlsym(RTLD_NEXT, name);
  if (!next) {
    static const char message[] = "stop_before_file_op: no next definition\n";
    write(2, message, sizeof message - 1);
    abort();
  }
  return next;
}

int rename(const char* from, const char* to) {
  StopIfDue("rename");
  return (__extension__(int (*)(const char*, const char*))Next("rename"))(from, to);
}

int renameat(int from_dir, const char* from, int to_dir, const char* to) {
  StopIfDue("renameat");
  return (__extension__(int (*)(int, const char*, int, const char*))Next("renameat"))(from_dir, from, to_dir, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned int flags) {
  StopIfDue("renameat2");
  return (__extension__(int (*)(int, const char*, int, const char*, unsigned int))Next("renameat2"))(
      from_dir, from, to_dir, to, flags);
}

int unlink(const char* path) {
  StopIfDue("unlink");
  return (__extension__(int (*)(const char*))Next("unlink"))(path);
}

int unlinkat(int dir, const char* path, int flags) {
  StopIfDue("unlinkat");
  return (__extension__(int (*)(int, const char*, int))Next("unlinkat"))(dir, path, flags);
}

int link(const char* from, const char* to) {
  StopIfDue("link");
  return (__extension__(int (*)(const char*, const char*))Next("link"))(from, to);
}

int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) {
  StopIfDue("linkat");
  return (__extension__(int (*)(int, const char*, int, const char*, int))Next("linkat"))(from_dir, from, to_dir,
                                                                            to, flags);
}

int fsync(int fd) {
  StopIfDue("fsync");
  return (__extension__(int (*)(int))Next("fsync"))(fd);
}

ssize_t read(int fd, void* buffer, size_t size) {
  struct stat st;
  if (getenv("ZUNDREL_STOP_BEFORE") && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) StopIfDue("read");
  return (__extension__(ssize_t (*)(int, void*, size_t))Next("read"))(fd, buffer, size);
}
