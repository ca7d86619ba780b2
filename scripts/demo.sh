#!/usr/bin/env bash
# Builds zundrel and formats the bundled example in a temporary folder, so
# the checkout stays as it is; then shows the file before and after.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --build
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZUNDREL_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target zundrel >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/MESSY.BAS "$work/"
status=0
(cd "$work" && "$OLDPWD/build/zundrel" MESSY 2 </dev/null) || status=$?
echo "zundrel exit status: $status"
echo "----- before (MESSY.BAK) -----"
tr -d '\r' <"$work/MESSY.BAK"
echo "----- after (MESSY.BAS) -----"
tr -d '\r' <"$work/MESSY.BAS"
