#ifndef ZUNDREL_LSP_INCLUDE_FILES_H_
#define ZUNDREL_LSP_INCLUDE_FILES_H_

#include <cstddef>
#include <string>

class FileSystem;

// The file an `'$INCLUDE: 'name'` of a document pulls in, found and read
// through the host's file system, never from a file that would block or
// take unbounded work.

// Where the name leads from the folder of the document at `document_path`:
// a path of its own when absolute, else in that folder; a DOS backslash
// is a slash. Where no file has the name as written, a file of the folder
// whose name is the same in another letter case (DOS names ignore case).
std::string IncludePath(FileSystem& files, const std::string& document_path, const std::string& name);

struct IncludedFile {
  enum State {
    kRead,        // `text` holds it
    kMissing,     // no such file
    kFolder,      // a folder
    kNotRegular,  // a pipe, a device, a socket: not read, as reading could block
    kTooLarge,    // larger than the limit: not read
    kUnreadable,  // it could not be read
  };
  State state = kMissing;
  std::string text;
};

// The largest included file read.
constexpr size_t kLargestInclude = size_t{8} << 20;

// Reads the file at `path` when it is a regular file of at most
// kLargestInclude bytes; without `read_text`, only looks at what it is.
IncludedFile ReadInclude(FileSystem& files, const std::string& path, bool read_text = true);

// The diagnostic's words for a file that is not read ("" for kRead).
std::string IncludeProblem(const IncludedFile& file, const std::string& name);

#endif  // ZUNDREL_LSP_INCLUDE_FILES_H_
