#ifndef ZUNDREL_TOOL_OPTION_DOCS_H_
#define ZUNDREL_TOOL_OPTION_DOCS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The option table written out as the documents show it: the command
// lines' forms, the man page's SYNOPSIS and OPTIONS entries (roff) and the
// README's synopsis and option table (Markdown). The documents hold each
// made section between two marker lines; scripts/update-docs.sh puts the
// made text there and a test sees that it is there.

// A form's groups as --help wraps them: a word, or a bracketed group with
// what stands against it ("[--exclude PATTERN]..."), the stars of the
// arguments taken out.
std::vector<std::string> SynopsisGroups(std::string_view form);

// `text` (sentences with `code` and *argument*) as roff: code in bold,
// arguments in italic, dashes and backslashes escaped, each sentence on a
// line of its own.
std::string ManText(std::string_view text);
// The same as a Markdown table cell: | escaped.
std::string MarkdownCell(std::string_view text);

// A section made for a document, and the names of its marker lines.
struct MadeSection {
  std::string begin;  // the marker line's start: ".\" BEGIN options"
  std::string end;
  std::string text;   // whole lines
};
std::vector<MadeSection> ManPageSections();
std::vector<MadeSection> ReadmeSections();

// `document` with the lines between the marker lines of `section` (the
// first line starting with its begin, the next starting with its end)
// replaced by its text; nullopt when a marker line is missing.
std::optional<std::string> Spliced(std::string_view document, const MadeSection& section);

#endif  // ZUNDREL_TOOL_OPTION_DOCS_H_
