#ifndef ZUNDREL_LSP_LANGUAGE_SERVER_H_
#define ZUNDREL_LSP_LANGUAGE_SERVER_H_

#include "host/thread_starter.h"

class FileSystem;
class ProjectSettings;
class StdStreams;

// `zundrel --lsp`: a language server over the standard streams (JSON-RPC
// 2.0 with Content-Length framing), which formats the documents an editor
// opens with the engine, reports their nesting errors as diagnostics, and
// never writes a file. Runs until `exit` or the end of the input; returns
// the exit status: 0 after `shutdown`, 1 without it or when the input cannot
// be read as messages (said on standard error). The width of a document
// whose file's project settings give one is theirs (none when `project` is
// null). The files a document's $INCLUDEs name are read through `files`
// (not looked at when it is null); no file is ever written. A whole
// document's format is laid out in parts on up to `cores` threads started
// with `start_thread` (on the server's own thread alone when it is empty).
int RunLanguageServer(StdStreams& streams, ProjectSettings* project = nullptr, FileSystem* files = nullptr,
                      const ThreadStarter& start_thread = {}, int cores = 1);

#endif  // ZUNDREL_LSP_LANGUAGE_SERVER_H_
