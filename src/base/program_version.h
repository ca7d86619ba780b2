#ifndef ZUNDREL_BASE_PROGRAM_VERSION_H_
#define ZUNDREL_BASE_PROGRAM_VERSION_H_

// The program's version: the one in project(... VERSION ...) of
// CMakeLists.txt, which the build passes to every file.
#ifndef ZUNDREL_VERSION
#error "ZUNDREL_VERSION is set by the build from the project's version"
#endif
inline constexpr const char* kProgramVersion = ZUNDREL_VERSION;

#endif  // ZUNDREL_BASE_PROGRAM_VERSION_H_
