// A printer command for the tests: copies its standard input to the file
// named by its first word and writes its words, one a line, to that
// name + ".words". Without a word it fails, as a broken printer would.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
  if (argc < 2) return 2;
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  std::string data((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  std::ofstream(argv[1], std::ios::binary) << data;
  std::ofstream words(std::string(argv[1]) + ".words", std::ios::binary);
  for (int i = 1; i < argc; ++i) words << argv[i] << "\n";
  return 0;
}
