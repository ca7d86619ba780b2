#ifndef ZUNDREL_TESTS_SUPPORT_SCRATCH_FOLDER_H_
#define ZUNDREL_TESTS_SUPPORT_SCRATCH_FOLDER_H_

// A fresh folder under the system's temporary folder, removed with its
// contents at the end of the test; std::filesystem only, so that it works
// on every host.
#include <string>
#include <vector>

struct ScratchFolder {
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string path;  // with "/" before names added to it

  std::string PathOf(const std::string& name) const { return path + "/" + name; }
  void Write(const std::string& name, const std::string& data) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // Clears the write permission: the read-only attribute on Windows.
  void MakeReadOnly(const std::string& name) const;
  // Names in the folder (or its subfolder `sub`), sorted.
  std::vector<std::string> List(const std::string& sub = "") const;
};

// The whole file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

#endif  // ZUNDREL_TESTS_SUPPORT_SCRATCH_FOLDER_H_
