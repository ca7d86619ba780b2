#ifndef ZUNDREL_HOST_POSIX_SIGNAL_FREE_THREAD_H_
#define ZUNDREL_HOST_POSIX_SIGNAL_FREE_THREAD_H_

#include <functional>
#include <thread>

// Starts a thread that takes no signals, so that the terminal handlers run
// on the thread that draws, and a file-size limit met by the thread shows
// up as a failed write. Throws std::system_error when no thread can be
// started.
std::thread StartSignalFreeThread(std::function<void()> body);

#endif  // ZUNDREL_HOST_POSIX_SIGNAL_FREE_THREAD_H_
