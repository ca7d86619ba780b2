/* Loaded into the program under test with LD_PRELOAD: every pthread_create
 * call appends one line to the file named by ZUNDREL_THREAD_LOG, the call's
 * result: "0" for a thread started, else the error number. A test reads it
 * to see whether, and how often, the program asked for threads. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

typedef int (*Create)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*body)(void*),
                   void* argument) {
  Create next = __extension__(Create)dlsym(RTLD_NEXT, "pthread_create");
  if (!next) abort();
  int result = next(thread, attributes, body, argument);
  const char* log = getenv("ZUNDREL_THREAD_LOG");
  if (log) {
    int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0) {
      char line[16];
      int length = snprintf(line, sizeof line, "%d\n", result);
      if (write(fd, line, (size_t)length) != length) abort();
      close(fd);
    }
  }
  return result;
}
