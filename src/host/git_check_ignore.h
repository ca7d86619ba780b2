#ifndef ZUNDREL_HOST_GIT_CHECK_IGNORE_H_
#define ZUNDREL_HOST_GIT_CHECK_IGNORE_H_

#include <string>
#include <vector>

// What every backend that asks `git check-ignore --stdin -z` shares: when
// to ask, what to write to it and how to read its answer.

// Whether git could find a work tree for `folder` (UTF-8): a .git (a
// folder, or the file of a linked work tree or submodule) in it or a
// folder above, or GIT_DIR set. Elsewhere git would only say that this is
// no work tree, so it is not started at all.
bool MayBeInGitWorkTree(const std::string& folder);

// The names as git is given them: each after "./", so that a name starting
// with ":" is no pathspec magic, and ended by a NUL.
std::string CheckIgnoreInput(const std::vector<std::string>& names);

// Which of `names` git said it ignores: `output` is what it printed, each
// path as it was given, ended by a NUL.
std::vector<bool> IgnoredNames(const std::vector<std::string>& names, const std::string& output);

#endif  // ZUNDREL_HOST_GIT_CHECK_IGNORE_H_
