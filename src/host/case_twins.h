#ifndef ZUNDREL_HOST_CASE_TWINS_H_
#define ZUNDREL_HOST_CASE_TWINS_H_

#include <string>

#include "host/file_system.h"

// On a host that finds names without regard to letter case, of two
// entries of one folder one name apart from case only one is reached by
// the name, and a replace through it may land on the other. The path of
// an entry beside `path` that is one name with it apart from case while
// another entry is too (its twin); "" where there is none, where the host
// tells names apart by case, or where the folder cannot be listed (opening
// the file then says why).
std::string CaseTwinOf(FileSystem& files, const std::string& path);

#endif  // ZUNDREL_HOST_CASE_TWINS_H_
