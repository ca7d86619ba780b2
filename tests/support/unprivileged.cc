#include "support/unprivileged.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

Unprivileged& Ordinary() {
  static Unprivileged u = [] {
    Unprivileged made;
    if (geteuid() != 0) {
      made.base = std::make_unique<TempDir>();
      return made;
    }
    made.user = LookUpUser("nobody");
    if (!made.user) {
      made.why_not = "running as root, and there is no user \"nobody\" to run as";
      return made;
    }
    for (const std::string& parent :
         {fs::temp_directory_path().string(), std::string("/tmp"), std::string("/var/tmp"),
          std::string("/dev/shm")}) {
      std::error_code error;
      if (!fs::is_directory(parent, error)) continue;
      std::unique_ptr<TempDir> base;
      try {
        base = std::make_unique<TempDir>(parent);
      } catch (const std::exception&) {
        continue;  // not a folder root can write in
      }
      chmod(base->path.c_str(), 0755);
      if (!UserCanEnter(*made.user, base->path)) continue;
      made.binary = base->path + "/zundrel";
      made.preload = base->path + "/zundrel_preload.so";
      fs::copy_file(ZUNDREL_BINARY, made.binary);
      fs::copy_file(ZUNDREL_PRELOAD, made.preload);
      chmod(made.binary.c_str(), 0755);
      chmod(made.preload.c_str(), 0644);
      made.base = std::move(base);
      return made;
    }
    made.why_not = "running as root, and no temporary folder (TMPDIR, /tmp, /var/tmp, /dev/shm) "
                   "is one that \"nobody\" can enter";
    return made;
  }();
  return u;
}
