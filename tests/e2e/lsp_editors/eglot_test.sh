#!/usr/bin/env bash
# Emacs with eglot in batch as the language server's client: the nesting
# error's diagnostic, eglot-format-buffer with a width of 3, save, compare;
# then END IF and Enter typed at the end: the on-type formatting moves END
# IF under its IF and starts the new line at the IF's statement level.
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
cd "$work"
export HOME=$work ZUNDREL_BINARY=$binary
status=0
timeout 300 emacs --batch -l "$here/eglot_test.el" </dev/null >"$work/emacs.out" 2>&1 || status=$?
cat report.txt 2>/dev/null || true
[[ $status -eq 0 ]] || { echo "emacs ended with status $status"; cat "$work/emacs.out"; exit 1; }
grep -qx "diagnostic 5 eglot-warning zundrel: nesting error: IF on line 2 is not closed before the end of the file" report.txt ||
  { echo "the diagnostic is not the one expected"; exit 1; }
grep -qx "written" report.txt || { echo "the buffer was not saved"; exit 1; }
diff -u "$here/expected-width-3.bas" prog.bas
grep -qx "typed       NEXT I|   END IF|   X" report.txt || { echo "Enter after END IF did not lay it out"; exit 1; }
# An END IF deleted inside a SUB: the warning where the IF was left open,
# at END SUB (line 3 from 0), pointing at the IF (line 1).
grep -qx "deleted 3 zundrel: nesting error: IF on line 2 is not closed before END SUB on line 4; related 1 IF opened here" report.txt ||
  { echo "the warning for the deleted END IF is not the one expected"; exit 1; }
echo "Emacs/eglot: diagnostic, formatted and saved, END IF laid out on Enter, as expected"
