#ifndef ZUNDREL_LSP_DOCUMENT_PATH_H_
#define ZUNDREL_LSP_DOCUMENT_PATH_H_

#include <optional>
#include <string>
#include <string_view>

// The path of the file a document's URI names: a file: URI on this
// machine (no host, or localhost), its %XX escapes undone, a drive's
// "/C:/..." as "C:/...". None for any other URI (untitled:, a remote host).
std::optional<std::string> FilePathOfUri(std::string_view uri);

// The file: URI of a path: each byte outside letters, digits and -._~/
// as %XX, a drive's "C:/..." as "/C:/...", a backslash as a slash.
std::string UriOfPath(std::string_view path);

#endif  // ZUNDREL_LSP_DOCUMENT_PATH_H_
