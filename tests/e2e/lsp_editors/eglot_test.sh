#!/usr/bin/env bash
# Emacs with eglot in batch as the language server's client, through the
# README's recipe: its mode for .bas, .bi and .bm in any letter case; the
# nesting error's diagnostic, eglot-format-buffer with a width of 3, save,
# compare; then END IF and C-j typed at the end: the on-type formatting
# moves END IF under its IF and starts the new line at the IF's statement
# level; in a SUB, an END IF deleted: the warning at END SUB, pointing at
# the IF; in Nav.Bas, imenu lists the SUB and the label, xref jumps from
# GOSUB to its label, C-j before NEXT k and RET lay out their lines.
# Skipped (status 77) where Emacs or eglot is not installed.
set -euo pipefail
binary=$1
here=$(cd "$(dirname "$0")" && pwd)
command -v emacs >/dev/null || { echo "emacs is not installed (scripts/install-deps.sh installs it)"; exit 77; }
emacs --batch --eval '(require (quote eglot))' >/dev/null 2>&1 ||
  { echo "eglot is not installed (scripts/install-deps.sh installs elpa-eglot)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/prog.bas" "$work/prog.bas"
cp "$here/nav.bas" "$work/Nav.Bas"
# The recipe as the README gives it, with the binary as `zundrel` on the PATH.
awk '/^### Emacs with eglot$/ {in_section = 1} in_section && /^```elisp$/ {in_block = 1; next}
     in_block && /^```$/ {exit} in_block {print}' "$here/../../../README.md" >"$work/recipe.el"
[[ -s $work/recipe.el ]] || { echo "no eglot recipe in the README"; exit 1; }
mkdir "$work/bin"
ln -s "$binary" "$work/bin/zundrel"
cd "$work"
export HOME=$work ZUNDREL_BINARY=$binary PATH=$work/bin:$PATH ZUNDREL_RECIPE=$work/recipe.el
status=0
timeout 300 emacs --batch -l "$here/eglot_test.el" </dev/null >"$work/emacs.out" 2>&1 || status=$?
cat report.txt 2>/dev/null || true
[[ $status -eq 0 ]] || { echo "emacs ended with status $status"; cat "$work/emacs.out"; exit 1; }
grep -qx "diagnostic 5 eglot-warning zundrel: nesting error: IF on line 2 is not closed before the end of the file" report.txt ||
  { echo "the diagnostic is not the one expected"; exit 1; }
grep -qx "written" report.txt || { echo "the buffer was not saved"; exit 1; }
diff -u "$here/expected-width-3.bas" prog.bas
grep -qx "typed       NEXT I|   END IF|   X" report.txt || { echo "Enter after END IF did not lay it out"; exit 1; }
for name in prog.bas Prog.Bas LIB.BI lib.bi x.Bm; do
  grep -qx "mode $name qbasic-mode" report.txt || { echo "the recipe's mode does not take $name"; exit 1; }
done
! grep -qx "mode prog.basic qbasic-mode" report.txt || { echo "the recipe's mode takes prog.basic"; exit 1; }
# An END IF deleted inside a SUB: the warning where the IF was left open,
# at END SUB (line 3 from 0), pointing at the IF (line 1).
grep -qx "deleted 3 zundrel: nesting error: IF on line 2 is not closed before END SUB on line 4; related 1 IF opened here" report.txt ||
  { echo "the warning for the deleted END IF is not the one expected"; exit 1; }
# C-j before NEXT k: NEXT k under its FOR, the line left above it at the
# loop's statements, point before NEXT; RET through the recipe's binding:
# END alone at column 1, the new line one level in, point after its blanks.
grep -qx "C-j     FOR k = 1 TO 3|        PRINT k|        |    NEXT k" report.txt ||
  { echo "C-j before NEXT k did not lay out the lines"; exit 1; }
grep -qx "point 5 4" report.txt || { echo "point is not before NEXT k"; exit 1; }
grep -qx "RET END|    " report.txt || { echo "RET did not lay out the new line"; exit 1; }
grep -qx "point 13 4" report.txt || { echo "point is not after the new line's blanks"; exit 1; }
grep -qx "imenu Greet Setup" report.txt || { echo "imenu does not list the SUB and the label"; exit 1; }
grep -qx "definition 6 0" report.txt || { echo "xref-find-definitions did not jump to Setup: on line 6"; exit 1; }
echo "Emacs/eglot: the README's recipe, diagnostic, formatted and saved, END IF laid out on Enter, imenu, xref to a label, as expected"
