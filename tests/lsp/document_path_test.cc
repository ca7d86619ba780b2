// The file a document's URI names, whose .editorconfig gives its width.
#include "lsp/document_path.h"

#include <gtest/gtest.h>

namespace {

TEST(DocumentPath, FileUrisOfThisMachine) {
  struct Case {
    std::string uri;
    std::optional<std::string> path;
  };
  const std::vector<Case> cases = {
      {"file:///home/pat/prog.bas", "/home/pat/prog.bas"},
      {"FILE:///home/pat/prog.bas", "/home/pat/prog.bas"},
      {"file://localhost/home/pat/prog.bas", "/home/pat/prog.bas"},
      {"file:///home/pat/my%20code/%C3%A9t%C3%A9.bas", "/home/pat/my code/\xC3\xA9t\xC3\xA9.bas"},
      {"file:///home/pat/100%25.bas", "/home/pat/100%.bas"},
      {"file:///home/pat/bad%zz.bas", "/home/pat/bad%zz.bas"},
      {"file:///home/pat/prog.bas?x=1#top", "/home/pat/prog.bas"},
      {"file:///C:/code/prog.bas", "C:/code/prog.bas"},
      {"file:///c%3A/code/prog.bas", "c:/code/prog.bas"},
      {"file://server/share/prog.bas", std::nullopt},
      {"file:/home/pat/prog.bas", std::nullopt},
      {"file:///home/pat/nul%00.bas", std::nullopt},
      {"untitled:Untitled-1", std::nullopt},
      {"https://example.org/prog.bas", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(FilePathOfUri(c.uri), c.path) << c.uri;
}

}  // namespace
