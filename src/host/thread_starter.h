#ifndef ZUNDREL_HOST_THREAD_STARTER_H_
#define ZUNDREL_HOST_THREAD_STARTER_H_

#include <functional>
#include <thread>

// Starts a thread running `body` the way the host wants its threads
// started. Throws std::system_error when no thread can be started.
using ThreadStarter = std::function<std::thread(std::function<void()> body)>;

#endif  // ZUNDREL_HOST_THREAD_STARTER_H_
