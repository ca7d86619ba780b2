#include "support/scratch_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::temp_directory_path() / ("zundrel-test-" + std::to_string(random()));
    if (fs::create_directory(candidate)) {
      path = candidate.generic_string();
      return;
    }
  }
  throw std::runtime_error("no fresh temporary folder");
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // Read-only leftovers made removable first.
  for (auto& entry : fs::recursive_directory_iterator(path, ignored))
    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ignored);
  fs::remove_all(path, ignored);
}

void ScratchFolder::Write(const std::string& name, const std::string& data) const {
  fs::path target = fs::path(PathOf(name));
  fs::create_directories(target.parent_path());
  std::ofstream(target, std::ios::binary) << data;
}

std::string ReadWholeFile(const std::string& file) {
  std::ifstream in(fs::path(file), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string ScratchFolder::Read(const std::string& name) const { return ReadWholeFile(PathOf(name)); }

bool ScratchFolder::Exists(const std::string& name) const {
  return fs::exists(fs::symlink_status(fs::path(PathOf(name))));
}

void ScratchFolder::MakeReadOnly(const std::string& name) const {
  fs::permissions(fs::path(PathOf(name)),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

std::vector<std::string> ScratchFolder::List(const std::string& sub) const {
  std::vector<std::string> names;
  for (auto& entry : fs::directory_iterator(fs::path(sub.empty() ? path : PathOf(sub))))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
