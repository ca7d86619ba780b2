#!/usr/bin/env bash
# Neovim (headless) as the language server's client, through the README's
# recipe: attach, the nesting error's diagnostic, formatting_sync with a
# width of 3, write, compare; then END IF added (an incremental change):
# the diagnostic clears and formatting puts END IF under its IF; :e of the
# file and of another leaves one server; the outline; a jump from GOSUB to
# its label; Enter before NEXT k through the recipe's binding; in a SUB, an
# END IF deleted: the warning at END SUB, pointing at the IF.
# Skipped (status 77) where Neovim is not installed.
set -euo pipefail
binary=$1
here=$(cd "$(dirname "$0")" && pwd)
command -v nvim >/dev/null || { echo "nvim is not installed (scripts/install-deps.sh installs it)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/prog.bas" "$work/prog.bas"
cp "$here/nav.bas" "$work/Nav.Bas"
# The recipe as the README gives it, with the binary as `zundrel` on the PATH.
awk '/^### Neovim$/ {in_section = 1} in_section && /^```lua$/ {in_block = 1; next}
     in_block && /^```$/ {exit} in_block {print}' "$here/../../../README.md" >"$work/recipe.lua"
[[ -s $work/recipe.lua ]] || { echo "no Neovim recipe in the README"; exit 1; }
mkdir "$work/bin"
ln -s "$binary" "$work/bin/zundrel"
export PATH=$work/bin:$PATH ZUNDREL_RECIPE=$work/recipe.lua
cd "$work"
# Neovim's own files (its log among them) stay in the folder.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state XDG_CACHE_HOME=$work/cache
export ZUNDREL_BINARY=$binary ZUNDREL_REPORT=$work/report.txt
status=0
timeout 300 nvim --headless -n -i NONE -u "$here/neovim_init.lua" prog.bas </dev/null >"$work/nvim.out" 2>&1 || status=$?
cat "$work/report.txt" 2>/dev/null || true
[[ $status -eq 0 ]] || { echo "nvim ended with status $status"; cat "$work/nvim.out"; exit 1; }
grep -qx "diagnostic 5 2 zundrel nesting error: IF on line 2 is not closed before the end of the file" report.txt ||
  { echo "the diagnostic is not the one expected"; exit 1; }
grep -qx "written" report.txt || { echo "the buffer was not written"; exit 1; }
diff -u "$here/expected-width-3.bas" prog.bas
grep -qx "cleared" report.txt || { echo "the diagnostic did not clear"; exit 1; }
grep -qx "last line    END IF" report.txt || { echo "END IF was not laid out under its IF"; exit 1; }
# An END IF deleted inside a SUB: the warning where the IF was left open,
# at END SUB (line 3 from 0), pointing at the IF (line 1).
grep -qx "deleted 3 nesting error: IF on line 2 is not closed before END SUB on line 4; related 1 IF opened here" report.txt ||
  { echo "the warning for the deleted END IF is not the one expected"; exit 1; }
grep -qx "servers 1" report.txt || { echo ":e started a second server"; exit 1; }
grep -qx "symbol 6 \[Key\] Setup" report.txt || { echo "the outline has no label Setup on line 6"; exit 1; }
grep -qx "symbol 8 \[Function\] Greet" report.txt || { echo "the outline has no SUB Greet on line 8"; exit 1; }
grep -qx "definition 6 0" report.txt || { echo "definition did not jump to Setup: on line 6"; exit 1; }
# NEXT k carried onto its own line, under its FOR; the line left above it
# at the level of the loop's statements; the cursor before NEXT.
grep -qx "enter     FOR k = 1 TO 3|        PRINT k|        |    NEXT k" report.txt ||
  { echo "Enter before NEXT k did not lay out the lines"; exit 1; }
grep -qx "cursor 5 4" report.txt || { echo "the cursor is not before NEXT k"; exit 1; }
echo "Neovim: the README's recipe attached, diagnostic, formatted, written, diagnostic cleared after a change, one server after :e, outline, definition, Enter before NEXT k, as expected"
