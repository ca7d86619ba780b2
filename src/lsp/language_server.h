#ifndef ZUNDREL_LSP_LANGUAGE_SERVER_H_
#define ZUNDREL_LSP_LANGUAGE_SERVER_H_

class StdStreams;

// `zundrel --lsp`: a language server over the standard streams (JSON-RPC
// 2.0 with Content-Length framing), which formats the documents an editor
// opens with the engine, reports their nesting errors as diagnostics, and
// never writes a file. Runs until `exit` or the end of the input; returns
// the exit status: 0 after `shutdown`, 1 without it or when the input cannot
// be read as messages (said on standard error).
int RunLanguageServer(StdStreams& streams);

#endif  // ZUNDREL_LSP_LANGUAGE_SERVER_H_
