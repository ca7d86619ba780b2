#!/usr/bin/env bash
# scripts/scoop_manifest.py against the tree's packaging/zundrel.json, with
# a stand-in zip of the release's name (its SHA-256 from sha256sum): the
# manifest written carries that hash and the tree's other fields; a hash in
# the tree that is not the zip's fails only with --release; another version
# fails.   scoop_manifest_test.sh SOURCE_DIR VERSION
set -euo pipefail
root=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
script=$root/scripts/scoop_manifest.py
zip=$work/zundrel-$version-windows-x86_64.zip
printf 'stand-in zip\n' >"$zip"
digest=$(sha256sum "$zip" | cut -d ' ' -f 1)

python3 "$script" "$root/packaging/zundrel.json" "$zip" "$version" "$work/out.json" 2>"$work/err" ||
  fail "the tree's manifest is not that of $version: $(cat "$work/err")"
grep -q "note: .*the zip's is $digest" "$work/err" || fail "no note of the other hash: $(cat "$work/err")"
python3 - "$root/packaging/zundrel.json" "$work/out.json" "$digest" <<'PY' || fail "the manifest written"
import json, sys
tree, out = (json.load(open(p)) for p in sys.argv[1:3])
assert out["architecture"]["64bit"]["hash"] == sys.argv[3]
out["architecture"]["64bit"]["hash"] = tree["architecture"]["64bit"]["hash"]
assert out == tree
PY
if python3 "$script" --release "$root/packaging/zundrel.json" "$zip" "$version" "$work/x.json" 2>/dev/null; then
  fail "--release took a manifest whose hash is not the zip's"
fi
python3 "$script" --release "$work/out.json" "$zip" "$version" "$work/again.json" ||
  fail "--release refused a manifest with the zip's hash"
cmp -s "$work/out.json" "$work/again.json" || fail "the manifest written again differs"
cp "$zip" "$work/zundrel-0.0.1-windows-x86_64.zip"
if python3 "$script" "$root/packaging/zundrel.json" "$work/zundrel-0.0.1-windows-x86_64.zip" 0.0.1 "$work/y.json" 2>/dev/null; then
  fail "the manifest was taken for version 0.0.1"
fi
echo "OK"
