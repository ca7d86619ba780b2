#ifndef ZUNDREL_TESTS_SUPPORT_UNPRIVILEGED_H_
#define ZUNDREL_TESTS_SUPPORT_UNPRIVILEGED_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "support/binary_runner.h"

// Cases that need an ordinary user's limits. Root hands them to `nobody`
// (its own uid and gid, no other groups), with copies of the binary and of
// the preload library in a folder that user can enter: the build folder
// may sit in a private home folder. An ordinary user runs them as itself.
struct Unprivileged {
  std::string why_not;  // empty when the runs can be made
  std::unique_ptr<TempDir> base;  // a folder the user can enter, for the case's files
  std::optional<UserIds> user;
  std::string binary = ZUNDREL_BINARY;
  std::string preload = ZUNDREL_PRELOAD;

  // Runs in the new process before the program starts.
  std::function<void()> Become() const {
    if (!user) return [] {};
    UserIds ids = *user;
    return [ids] { BecomeUser(ids); };
  }
};

// Made once for the test program.
Unprivileged& Ordinary();

#endif  // ZUNDREL_TESTS_SUPPORT_UNPRIVILEGED_H_
