#include "tool/option_table.h"

namespace {

constexpr std::string_view kSynopsisForms[] = {
    "[--indent *N*] [--check | --diff] [--backup] [--line-endings keep|crlf|lf] "
    "[--keyword-case keep|upper|lower|camel] [--quiet] [-z] [--exclude *PATTERN*]... [--] *PATH*...",
    "[--indent *N*] [--line-endings keep|crlf|lf] [--keyword-case keep|upper|lower|camel] "
    "[--stdin-filename *PATH*] -",
    "--help | --version | --completions bash|zsh|fish",
    "--lsp",
    "*filename*[*.ext*] [*indentation*] [/P] [/H]",
};

// In the order --help lists them.
constexpr ToolOptionEntry kOptions[] = {
    {"--indent", "", "N", "", "blanks per nesting level, 1 to 32767 (default 4)",
     "Blanks per nesting level, read by the same number rules as the DOS indentation word "
     "(fractions round to the nearest whole number, halves to the even one; `&H` and `&O` give "
     "hexadecimal and octal); default 4. A value below 1 or above 32767 is an error."},
    {"--check", "", "", "", "write nothing; list the files that would change",
     "Writes nothing; lists each file that formatting would change on standard output, one path "
     "a line, and `N files would be reformatted, M unchanged` on standard error "
     "(`1 file would be reformatted` for one)."},
    {"--diff", "", "", "", "write nothing; print a unified diff of the changes",
     "Writes nothing; prints a unified diff (3 lines of context) of each file against its "
     "formatted text on standard output. Lines are shown without their line ends, so a line "
     "whose only change is its line end shows as removed and added."},
    {"--backup", "", "", "", "keep the old text as NAME.BAK beside the file",
     "Keeps the old text of each changed file as `NAME.BAK` beside it, named as the DOS run "
     "names its backup, in the letter case of the file's own extension (`GAME.BAS` and "
     "`game.bas` get `GAME.BAK` and `game.bak`). A file that would be its own backup "
     "(`--backup -- x.bak`), or whose backup another file of the run has taken (`x.bas` and "
     "`x.txt`), fails with `PATH: would be its own backup ...` or "
     "`PATH: its backup ... is another file's in this run`, and is left as it was."},
    {"--line-endings", "", "WHAT", "keep crlf lf", "keep (the first line end decides), crlf or lf",
     "The line end written after every line: `keep` (default), the file's first line end as "
     "the file has it (LF, CR LF, or a CR alone; CR LF for a file without one); `crlf` or `lf` "
     "force one."},
    {"--keyword-case", "", "CASE", "keep upper lower camel",
     "keep (default), upper, lower or camel: keywords' case",
     "The letter case of the keywords: `keep` (default: every letter as typed), `upper` "
     "(`PRINT`, `END IF`, `_DISPLAY`, `CHR$`), `lower` (`print`, `end if`, `_display`, `chr$`) "
     "or `camel` (`Print`, `End If`, `_Display`, `Chr$`). A keyword is a whole word of "
     "QuickBasic 4.5 or QB64 in code (QB64's words without their underscore too in a program "
     "that says `$NOPREFIX`), or a metacommand (`$CONSOLE`, and `$INCLUDE` at the start of a "
     "comment). Strings, comments, the items of a `DATA` statement, names that hold a keyword "
     "(`PRINTER$`), numbers, labels and `REM` itself keep their letters."},
    {"--quiet", "", "", "", "no \"reformatted PATH\" lines, no --check summary",
     "No `reformatted PATH` lines, and with `--check` no summary line; errors and nesting "
     "errors are still reported."},
    {"--null", "-z", "", "", "--check: each path listed ends in a NUL",
     "With `--check`, each path listed ends with a NUL byte instead of a line end, as "
     "`git ls-files -z` and `grep -Z` write them, so that a name holding a line end stays one "
     "name (`zundrel --check -z . | xargs -0 ...`)."},
    {"--stdin-filename", "", "PATH", "", "with -: the settings and the name of PATH",
     "With `-`: standard input stands for the file *PATH* (which need not exist): it gets that "
     "file's `.editorconfig` settings, and the messages name it. It is neither read nor "
     "written."},
    {"--exclude", "", "PATTERN", "", "walks pass over what matches (as in .gitignore)",
     "Folder walks pass over the files and folders that *PATTERN* takes, as well as what git "
     "ignores. It is written as in a `.gitignore` and matched against the path relative to the "
     "walked folder: without a slash, a name at any depth; with one inside or first, a path "
     "from the walked folder; with one at the end, folders only; `!` takes back what an earlier "
     "pattern took. May be given more than once; a file named on the command line is never "
     "excluded."},
    {"--", "", "", "", "ends the options: every later word is a path",
     "Ends the options: every later word is a path, one that begins with `-` too."},
    {"-", "", "", "", "standard input to standard output",
     "Standard input to standard output; messages name it `<stdin>`. When the text cannot be "
     "formatted it comes back unchanged, so an editor loses nothing. It is streamed through the "
     "pipeline as a file is; until its end shows which goes out, the text read and the "
     "formatted text each wait in memory up to 1 MiB and beyond that in a private temporary "
     "file in `TMPDIR` (else `/tmp`; on Windows the user's temporary folder, `TMP` else "
     "`TEMP`, which Windows sets to one in the user's profile), made new and removed at the end (or when a signal ends "
     "the run; on Windows it is shared with no other program and goes with the run however it "
     "ends), so memory stays bounded at any size."},
    {"--lsp", "", "", "", "alone (or with --stdio): the language server (LSP)",
     "Alone (or followed by `--stdio`, which some clients add): the language server for "
     "editors, on standard input and output."},
    {"--completions", "", "SHELL", "bash zsh fish", "print the completion script of bash, zsh or fish",
     "The completion script of `bash`, `zsh` or `fish` on standard output: the options, the "
     "values of `--line-endings`, `--keyword-case` and `--completions`, and for a path the "
     "folders and the `.bas`, `.bi` and `.bm` files in any letter case. The packages install "
     "them where each shell looks (`/usr/share/bash-completion/completions/zundrel`, "
     "`/usr/share/zsh/vendor-completions/_zundrel`, "
     "`/usr/share/fish/vendor_completions.d/zundrel.fish`); from the sources, "
     "`zundrel --completions bash > ~/.local/share/bash-completion/completions/zundrel` (zsh: "
     "a file `_zundrel` in a folder of `$fpath`; fish: "
     "`~/.config/fish/completions/zundrel.fish`)."},
    {"--help", "-h", "", "", "show this help",
     "The usage of every command line, the options, the environment settings and the exit "
     "statuses of tool mode, the DOS run and the language server, on standard output."},
    {"--version", "", "", "", "show the version",
     "The version, with that of the DOS screens: `zundrel {version} (DOS screens of version "
     "{dos_version})`. The DOS usage screen keeps its own \"Version {dos_version}\"."},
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
std::span<const std::string_view> SynopsisForms() { return kSynopsisForms; }
std::span<const SettingEntry> SettingTable() { return kSettings; }
std::span<const ExitStatusEntry> ToolExitStatusTable() { return kExitStatuses; }

const ToolOptionEntry* FindToolOption(std::string_view word) {
  for (const ToolOptionEntry& entry : kOptions)
    if (word == entry.name || (!entry.short_name.empty() && word == entry.short_name)) return &entry;
  return nullptr;
}
