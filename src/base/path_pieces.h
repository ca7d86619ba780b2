#ifndef ZUNDREL_BASE_PATH_PIECES_H_
#define ZUNDREL_BASE_PATH_PIECES_H_

#include <string>

// The pieces of a host path, whose components are separated by "/".

// The directory of a path: "" for a bare name, "/" for one in the root.
std::string DirectoryOf(const std::string& host_path);
// The last component of a path.
std::string LastComponent(const std::string& host_path);
// `name` in `dir`; `name` alone when `dir` is empty.
std::string JoinPath(const std::string& dir, const std::string& name);

#endif  // ZUNDREL_BASE_PATH_PIECES_H_
