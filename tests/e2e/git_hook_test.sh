#!/usr/bin/env bash
# The README's plain git pre-commit hook, taken from the README as written
# and installed in a throwaway repository: a commit of an unformatted staged
# .bas is refused and the file named; a .Bi and a .txt beside it do not
# count; once the file is formatted and staged the commit goes through;
# the staged text is what counts, not the working tree's.
set -u
binary=$1
readme=$2
skip() { echo "SKIP: $*"; exit 77; }
command -v git >/dev/null || skip "git is missing; scripts/install-deps.sh installs it"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
mkdir "$work/bin"
ln -s "$binary" "$work/bin/zundrel"
export PATH="$work/bin:$PATH" HOME=$work GIT_CONFIG_NOSYSTEM=1
git init -q "$work/repo" && cd "$work/repo" || exit 1
git config user.email test@example.invalid && git config user.name test
# The first ```bash block after the heading.
awk '/^### A plain git hook/{on=1} on&&/^```bash$/{take=1; next} take&&/^```$/{exit} take' "$readme" >.git/hooks/pre-commit
chmod +x .git/hooks/pre-commit
[[ -s .git/hooks/pre-commit ]] || { echo "FAIL: no hook in the README"; exit 1; }

printf 'IF A THEN\nPRINT 1\nEND IF\n' >"messy prog.bas"
printf '    X = 1\n' >lib.Bi
printf 'IF A THEN\n' >notes.txt
git add . 
if git commit -q -m one 2>"$work/err"; then fail "an unformatted .bas was committed"; fi
grep -qF "not formatted: messy prog.bas" "$work/err" || fail "the hook did not name the file: $(cat "$work/err")"
grep -q "lib.Bi\|notes.txt" "$work/err" && fail "a formatted or non-QuickBasic file was named: $(cat "$work/err")"
[[ -z $(git rev-parse -q --verify HEAD) ]] || fail "a commit was made"

zundrel -- "messy prog.bas" || fail "formatting failed"
git add "messy prog.bas"
git commit -q -m two 2>"$work/err" || fail "the formatted files were refused: $(cat "$work/err")"

# Staged text unformatted, working tree formatted: refused.
printf 'FOR I = 1 TO 2\nNEXT I\n' >b.BAS
git add b.BAS
printf '    FOR I = 1 TO 2\n    NEXT I\n' >b.BAS
if git commit -q -m three 2>"$work/err"; then fail "an unformatted staged text was committed"; fi
grep -qF "not formatted: b.BAS" "$work/err" || fail "the staged b.BAS was not named: $(cat "$work/err")"

[[ $failed -eq 0 ]] && echo "PASS: the README's git hook refuses what is not formatted"
exit $failed
