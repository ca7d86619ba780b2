// Puts the sections made from the option table into README.md and
// docs/zundrel.1 (between their marker lines), or with --check says which
// file differs and writes nothing. Run by scripts/update-docs.sh.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tool/option_docs.h"

namespace {

bool Update(const std::string& path, const std::vector<MadeSection>& sections, bool check) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream read;
  read << in.rdbuf();
  if (!in) {
    std::cerr << path << ": cannot read it\n";
    return false;
  }
  const std::string old_text = read.str();
  std::string text = old_text;
  for (const MadeSection& section : sections) {
    const auto spliced = Spliced(text, section);
    if (!spliced) {
      std::cerr << path << ": no marker lines " << section.begin << " ... " << section.end << "\n";
      return false;
    }
    text = *spliced;
  }
  if (text == old_text) return true;
  if (check) {
    std::cerr << path << ": not as the option table makes it\n";
    return false;
  }
  // A new file beside it, then renamed over it.
  const std::string work = path + ".update-docs";
  {
    std::ofstream out(work, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      std::cerr << work << ": cannot write it\n";
      return false;
    }
  }
  if (std::rename(work.c_str(), path.c_str()) != 0) {
    std::cerr << path << ": cannot replace it\n";
    return false;
  }
  std::cout << "updated " << path << "\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 4 && std::string(argv[1]) == "--check";
  if (argc != 3 && !check) {
    std::cerr << "usage: update_docs [--check] README.md docs/zundrel.1\n";
    return 2;
  }
  const int first = check ? 2 : 1;
  bool ok = Update(argv[first], ReadmeSections(), check);
  ok = Update(argv[first + 1], ManPageSections(), check) && ok;
  return ok ? 0 : 1;
}
