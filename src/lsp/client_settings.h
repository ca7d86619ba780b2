#ifndef ZUNDREL_LSP_CLIENT_SETTINGS_H_
#define ZUNDREL_LSP_CLIENT_SETTINGS_H_

#include <optional>
#include <string>
#include <vector>

#include "base/keyword_case_choice.h"
#include "lsp/protocol_json.h"

// The settings an editor sends for zundrel, in `initializationOptions` and
// in `workspace/didChangeConfiguration`: below a document's .editorconfig,
// which wins where it says something, and over the editor's own
// FormattingOptions. Each is read in its own place in ReadClientSettings.
struct ClientSettings {
  std::optional<int> indent_width;  // zundrel.indentWidth
  KeywordCase keyword_case = KeywordCase::kKeep;  // zundrel_keyword_case
};

// The settings in `from`, which holds them as {"zundrel": {"indentWidth":
// 2}}, as {"zundrel.indentWidth": 2} or (initializationOptions, given to
// zundrel alone) as {"indentWidth": 2}. A setting missing or null is not
// set; one of the wrong kind is not set, with what is wrong in `problems`.
// The keyword case is zundrel_keyword_case, the name it has in
// .editorconfig, or keyword_case in the forms above (zundrel.keyword_case).
ClientSettings ReadClientSettings(const Json& from, std::vector<std::string>& problems);

#endif  // ZUNDREL_LSP_CLIENT_SETTINGS_H_
