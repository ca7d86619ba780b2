#ifndef ZUNDREL_LSP_CLIENT_SETTINGS_H_
#define ZUNDREL_LSP_CLIENT_SETTINGS_H_

#include <optional>
#include <string>
#include <vector>

#include "lsp/protocol_json.h"

// The settings an editor sends for zundrel, in `initializationOptions` and
// in `workspace/didChangeConfiguration`: below a document's .editorconfig,
// which wins where it says something, and over the editor's own
// FormattingOptions. Each is read in its own place in ReadClientSettings.
struct ClientSettings {
  std::optional<int> indent_width;  // zundrel.indentWidth
};

// The settings in `from`, which holds them as {"zundrel": {"indentWidth":
// 2}}, as {"zundrel.indentWidth": 2} or (initializationOptions, given to
// zundrel alone) as {"indentWidth": 2}. A setting missing or null is not
// set; one of the wrong kind is not set, with what is wrong in `problems`.
ClientSettings ReadClientSettings(const Json& from, std::vector<std::string>& problems);

#endif  // ZUNDREL_LSP_CLIENT_SETTINGS_H_
