#include "tool/option_table.h"

namespace {

// In the order --help lists them.
constexpr ToolOptionEntry kOptions[] = {
    {"--indent", "", "N", "blanks per nesting level, 1 to 32767 (default 4)"},
    {"--check", "", "", "write nothing; list the files that would change"},
    {"--diff", "", "", "write nothing; print a unified diff of the changes"},
    {"--backup", "", "", "keep the old text as NAME.BAK beside the file"},
    {"--line-endings", "", "WHAT", "keep (the first line end decides), crlf or lf", "keep crlf lf"},
    {"--keyword-case", "", "CASE", "keep (default), upper, lower or camel: keywords' case",
     "keep upper lower camel"},
    {"--quiet", "", "", "no \"reformatted PATH\" lines, no --check summary"},
    {"--null", "-z", "", "--check: each path listed ends in a NUL"},
    {"--stdin-filename", "", "PATH", "with -: the settings and the name of PATH"},
    {"--exclude", "", "PATTERN", "walks pass over what matches (as in .gitignore)"},
    {"--", "", "", "ends the options: every later word is a path"},
    {"-", "", "", "standard input to standard output"},
    {"--lsp", "", "", "alone: the language server for editors (LSP)"},
    {"--completions", "", "SHELL", "print the completion script of bash, zsh or fish", "bash zsh fish"},
    {"--help", "-h", "", "show this help"},
    {"--version", "", "", "show the version"},
};

#ifndef _WIN32
constexpr SettingEntry kSettings[] = {
    {"ZUNDREL_PRINTER", "the printer of /P: a file, a .pdf file or |command"},
    {"SOURCE_DATE_EPOCH", "seconds since 1970 (UTC): the listing's date"},
    {"PAPERSIZE", "the paper of a .pdf listing file (libpaper's)"},
    {"PAPERCONF", "a file that names that paper (libpaper's)"},
};
#else
// The Windows build prints through the spooler and draws no PDF listing:
// the PDF's settings are not its own.
constexpr SettingEntry kSettings[] = {
    {"ZUNDREL_PRINTER", "the printer of /P: a file or |command (unset: the default)"},
    {"SOURCE_DATE_EPOCH", "seconds since 1970 (UTC): the listing's date"},
};
#endif

constexpr ExitStatusEntry kExitStatuses[] = {
    {0, "all went well (--check: nothing would change)"},
    {1, "--check found a file to reformat, or --diff printed a diff"},
    {2, "a path failed, or the command line is wrong"},
    {3, "a layout failed its own check (a fault of zundrel): nothing written"},
};

constexpr ExitStatusEntry kDosExitStatuses[] = {
    {0, "the file was formatted (and printed), or a screen of usage or help shown"},
    {1, "the run did not do what was asked (its screen says why)"},
    {3, "a layout failed its own check (a fault of zundrel): nothing written"},
};

constexpr ExitStatusEntry kLspExitStatuses[] = {
    {0, "the editor asked for shutdown before exit"},
    {1, "it ended without shutdown, or its input could not be read"},
};

}  // namespace

std::span<const ExitStatusEntry> DosExitStatusTable() { return kDosExitStatuses; }
std::span<const ExitStatusEntry> LspExitStatusTable() { return kLspExitStatuses; }
std::span<const ToolOptionEntry> ToolOptionTable() { return kOptions; }
std::span<const SettingEntry> SettingTable() { return kSettings; }
std::span<const ExitStatusEntry> ToolExitStatusTable() { return kExitStatuses; }

const ToolOptionEntry* FindToolOption(std::string_view word) {
  for (const ToolOptionEntry& entry : kOptions)
    if (word == entry.name || (!entry.short_name.empty() && word == entry.short_name)) return &entry;
  return nullptr;
}
