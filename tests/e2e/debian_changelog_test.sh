#!/usr/bin/env bash
# scripts/debian_changelog.py on the tree's CHANGELOG.md: one Debian entry
# for each "## VERSION - DATE" heading in the same order, the newest the
# project's version, each trailer dated that day, each "- " item one "  * "
# item, no line over 80 columns but the trailers; a changelog whose newest
# release is another version is refused.
#   debian_changelog_test.sh SOURCE_DIR VERSION
set -euo pipefail
root=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

python3 "$root/scripts/debian_changelog.py" "$root/CHANGELOG.md" "$work/changelog" "$version"
mapfile -t headings < <(sed -n 's/^## \([^ ]*\) - \([0-9-]*\)$/\1 \2/p' "$root/CHANGELOG.md")
mapfile -t entries < <(sed -n 's/^zundrel (\([^)]*\)) unstable; urgency=medium$/\1/p' "$work/changelog")
mapfile -t trailers < <(grep '^ -- ' "$work/changelog")
((${#headings[@]} >= 2)) || fail "fewer than two releases in CHANGELOG.md"
[[ ${headings[0]%% *} == "$version" ]] || fail "newest release ${headings[0]}, not $version"
((${#entries[@]} == ${#headings[@]} && ${#trailers[@]} == ${#headings[@]})) ||
  fail "${#headings[@]} releases, ${#entries[@]} entries, ${#trailers[@]} trailers"
for i in "${!headings[@]}"; do
  [[ ${entries[i]} == "${headings[i]%% *}" ]] || fail "entry $i is ${entries[i]}, heading ${headings[i]}"
  day=$(date -u -d "${headings[i]#* }" '+%a, %d %b %Y')
  [[ ${trailers[i]} == *"  $day 12:00:00 +0000" ]] || fail "trailer of ${entries[i]}: ${trailers[i]}"
done
items=$(grep -c '^- ' "$root/CHANGELOG.md")
[[ $(grep -c '^  \* ' "$work/changelog") == "$items" ]] || fail "not $items items"
! grep -v '^ -- ' "$work/changelog" | grep -q '.\{81\}' || fail "a line over 80 columns"
! grep -q '`' "$work/changelog" || fail "a backtick left"

sed "0,/^## $version /s//## 0.0.1 /" "$root/CHANGELOG.md" >"$work/other.md"
if python3 "$root/scripts/debian_changelog.py" "$work/other.md" "$work/other" "$version" 2>"$work/err"; then
  fail "a changelog whose newest release is 0.0.1 was taken for $version"
fi
grep -q "not version $version" "$work/err" || fail "message: $(cat "$work/err")"
echo "OK: ${#headings[@]} releases, $items items"
