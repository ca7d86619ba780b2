#include "tool/tool_help.h"

#ifndef ZUNDREL_VERSION
#error "ZUNDREL_VERSION is set by the build from the project's version"
#endif

const char* const kToolHelpText =
    "Usage: zundrel [--indent N] [--check | --diff] [--backup]\n"
    "               [--line-endings keep|crlf|lf] [--quiet] PATH...\n"
    "       zundrel [--indent N] [--line-endings keep|crlf|lf]\n"
    "               [--stdin-filename PATH] -\n"
    "       zundrel --help | --version\n"
    "       zundrel filename[.ext] [indentation] [/P] [/H]\n"
    "\n"
    "Re-indents QuickBasic programs. The first three forms are tool mode, for\n"
    "scripts, editors and hooks; the last is the DOS run with its screens,\n"
    "its NAME.BAK backup and its printed listing (zundrel /H shows its help).\n"
    "\n"
    "PATH is a file, formatted whatever its name, or a folder, searched for\n"
    "files ending in .bas in any letter case (folders starting with . and\n"
    "symbolic links inside it are skipped). - reads standard input and writes\n"
    "the result to standard output.\n"
    "\n"
    "  --indent N           blanks per nesting level (default 4)\n"
    "  --check              write nothing; list the files that would change\n"
    "  --diff               write nothing; print a unified diff of the changes\n"
    "  --backup             keep the old text as NAME.BAK beside the file\n"
    "  --line-endings WHAT  keep (the file's first line end), crlf or lf\n"
    "  --quiet              no \"reformatted PATH\" lines and no summary\n"
    "  --stdin-filename PATH  with -: take the settings and the name of PATH\n"
    "  --                   ends the options\n"
    "\n"
    "Without --check or --diff each file is formatted in place; a file that\n"
    "would not change is not written. Nesting errors are reported as\n"
    "PATH:LINE: nesting error: ... and no marker line is written.\n"
    "\n"
    "Each file's .editorconfig (indent_size, end_of_line) is used where the\n"
    "command line gives no --indent or --line-endings.\n"
    "\n"
    "Exit status: 0 all went well; 1 --check found a file to reformat, or\n"
    "--diff printed a diff; 2 a path failed or the command line is wrong.\n";

const char* ToolVersionText() { return "zundrel " ZUNDREL_VERSION "\n"; }
