#include "tool/option_docs.h"

#include "base/program_version.h"
#include "tool/option_table.h"

namespace {

// {version} and {dos_version} as they are.
std::string WithVersions(std::string_view text) {
  std::string out(text);
  const auto replace = [&](std::string_view name, std::string_view value) {
    for (size_t at = out.find(name); at != std::string::npos; at = out.find(name, at + value.size()))
      out.replace(at, name.size(), value);
  };
  replace("{version}", kProgramVersion);
  replace("{dos_version}", kDosScreensVersion);
  return out;
}

std::string StarsOut(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '*') out += c;
  return out;
}

// One character of roff text: dashes and backslashes escaped.
void AppendRoff(std::string& out, char c) {
  if (c == '-') {
    out += "\\-";
  } else if (c == '\\') {
    out += "\\e";
  } else {
    out += c;
  }
}

// A line of roff text that would read as a request is not one.
std::string RoffLine(std::string line) {
  if (!line.empty() && (line[0] == '.' || line[0] == '\'')) line.insert(0, "\\&");
  return line;
}

// A sentence of roff text as lines of at most 80 bytes where its blanks
// allow, each ending in a line end.
std::string RoffLines(const std::string& sentence) {
  std::string out, line;
  size_t from = 0;
  while (from <= sentence.size()) {
    size_t blank = sentence.find(' ', from);
    if (blank == std::string::npos) blank = sentence.size();
    const std::string word = sentence.substr(from, blank - from);
    if (!line.empty() && line.size() + 1 + word.size() > 80) {
      out += RoffLine(line) + "\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    from = blank + 1;
  }
  if (!line.empty()) out += RoffLine(line) + "\n";
  return out;
}

// The words of a form in roff: literal words in bold, *arguments* in
// italic, brackets, bars, dots and blanks in roman, a blank inside a group
// one that does not break.
std::string ManGroup(std::string_view group) {
  std::string out;
  bool italic = false, bold = false;
  const auto roman = [&] {
    if (bold || italic) out += "\\fR";
    bold = italic = false;
  };
  for (size_t i = 0; i < group.size(); ++i) {
    const char c = group[i];
    if (c == '*') {
      if (italic) {
        roman();
      } else {
        roman();
        out += "\\fI";
        italic = true;
      }
    } else if (!italic && (c == '[' || c == ']' || c == '|' || c == ' ' || c == '.')) {
      // A dot of "..." or a bracket is punctuation; a dot inside a word
      // (there is none outside arguments) would be too.
      roman();
      out += c == ' ' ? std::string("\\ ") : std::string(1, c);
    } else {
      if (!italic && !bold) {
        out += "\\fB";
        bold = true;
      }
      AppendRoff(out, c);
    }
  }
  roman();
  return out;
}

// An option's words as roff: "\fB\-h\fR, \fB\-\-help\fR", "\fB\-\-indent\fR \fIN\fR".
std::string ManTag(const ToolOptionEntry& entry) {
  const auto bold = [](std::string_view word) {
    std::string out = "\\fB";
    for (char c : word) AppendRoff(out, c);
    return out + "\\fR";
  };
  std::string tag;
  if (!entry.short_name.empty()) tag += bold(entry.short_name) + ", ";
  tag += bold(entry.name);
  if (!entry.argument.empty()) tag += " \\fI" + std::string(entry.argument) + "\\fR";
  return tag;
}

// The same as Markdown code: "`-h`, `--help`", "`--indent N`".
std::string ReadmeTag(const ToolOptionEntry& entry) {
  std::string tag;
  if (!entry.short_name.empty()) tag.append("`").append(entry.short_name).append("`, ");
  tag.append("`").append(entry.name);
  if (!entry.argument.empty()) tag.append(" ").append(entry.argument);
  return tag.append("`");
}

// A form's groups as they are written, stars and all.
std::vector<std::string_view> GroupsOf(std::string_view form) {
  std::vector<std::string_view> groups;
  size_t start = 0;
  int depth = 0;
  for (size_t i = 0; i <= form.size(); ++i) {
    if (i == form.size() || (form[i] == ' ' && depth == 0)) {
      if (i > start) groups.push_back(form.substr(start, i - start));
      start = i + 1;
    } else if (form[i] == '[') {
      ++depth;
    } else if (form[i] == ']') {
      --depth;
    }
  }
  return groups;
}

std::string ManSynopsis() {
  // Left-aligned and not hyphenated, as a synopsis is; the page's own
  // adjustment and hyphenation again after it.
  std::string text = ".ad l\n.nh\n";
  bool first = true;
  for (std::string_view form : SynopsisForms()) {
    if (!first) text += ".br\n";
    first = false;
    text += ".B zundrel\n";
    for (std::string_view group : GroupsOf(form)) text += RoffLine(ManGroup(group)) + "\n";
  }
  text += ".ad\n.hy\n";
  return text;
}

std::string ManOptions() {
  std::string text;
  for (const ToolOptionEntry& entry : ToolOptionTable()) {
    text += ".TP\n";
    text += RoffLine(ManTag(entry)) + "\n";
    text += ManText(entry.manual);
  }
  return text;
}

std::string ReadmeSynopsis() {
  std::string text = "```\n";
  for (std::string_view form : SynopsisForms()) text += "zundrel " + StarsOut(form) + "\n";
  text += "```\n";
  return text;
}

std::string ReadmeOptions() {
  std::string text = "| Word | Meaning |\n|---|---|\n";
  for (const ToolOptionEntry& entry : ToolOptionTable())
    text += "| " + ReadmeTag(entry) + " | " + MarkdownCell(entry.manual) + " |\n";
  return text;
}

}  // namespace

std::vector<std::string> SynopsisGroups(std::string_view form) {
  std::vector<std::string> groups;
  for (std::string_view group : GroupsOf(form)) groups.push_back(StarsOut(group));
  return groups;
}

std::string ManText(std::string_view source) {
  const std::string text = WithVersions(source);
  std::string out, line;
  bool code = false, argument = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '`') {
      line += code ? "\\fR" : "\\fB";
      code = !code;
    } else if (c == '*' && !code) {
      line += argument ? "\\fR" : "\\fI";
      argument = !argument;
    } else if (c == ' ' && !code && i > 0 && text[i - 1] == '.' && i + 1 < text.size() &&
               ((text[i + 1] >= 'A' && text[i + 1] <= 'Z') || text[i + 1] == '`')) {
      // A sentence ends: the next starts a line.
      out += RoffLines(line);
      line.clear();
    } else {
      AppendRoff(line, c);
    }
  }
  if (!line.empty()) out += RoffLines(line);
  return out;
}

std::string MarkdownCell(std::string_view source) {
  std::string out;
  for (char c : WithVersions(source)) {
    if (c == '|') out += '\\';
    out += c;
  }
  return out;
}

std::vector<MadeSection> ManPageSections() {
  return {
      {".\\\" BEGIN synopsis", ".\\\" END synopsis", ManSynopsis()},
      {".\\\" BEGIN options", ".\\\" END options", ManOptions()},
  };
}

std::vector<MadeSection> ReadmeSections() {
  return {
      {"<!-- BEGIN synopsis", "<!-- END synopsis", ReadmeSynopsis()},
      {"<!-- BEGIN options", "<!-- END options", ReadmeOptions()},
  };
}

std::optional<std::string> Spliced(std::string_view document, const MadeSection& section) {
  // The first line that starts with `prefix` at or after `from`: its start
  // and the start of the line after it.
  const auto find_line = [&](std::string_view prefix, size_t from) -> std::optional<std::pair<size_t, size_t>> {
    for (size_t at = from; at < document.size();) {
      size_t end = document.find('\n', at);
      end = end == std::string_view::npos ? document.size() : end + 1;
      if (document.substr(at).starts_with(prefix)) return std::pair{at, end};
      at = end;
    }
    return std::nullopt;
  };
  const auto begin = find_line(section.begin, 0);
  if (!begin) return std::nullopt;
  const auto end = find_line(section.end, begin->second);
  if (!end) return std::nullopt;
  std::string out(document.substr(0, begin->second));
  out += section.text;
  out += document.substr(end->first);
  return out;
}
