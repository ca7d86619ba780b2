#!/usr/bin/env bash
# Builds the playground, the page that runs the engine in the browser, into
# a folder of its own (build-web/playground/ unless given):
#   index.html, playground.css    the page (web/)
#   playground.js                 its script with CodeMirror, bundled by esbuild
#   zundrel-engine.js             the engine built to WebAssembly by Debian's
#                                 emscripten, the module inside the script
# It opens from disk (file://) as from any static host and asks nothing
# of the network. The npm packages are those of web/package-lock.json,
# installed with npm ci (their install scripts not run) into web/node_modules.
#   scripts/build-web.sh [FOLDER]
# Exits 77 (skipped) where emscripten, Node or npm is missing and cannot
# be installed here.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${1:-$root/build-web}
mkdir -p "$out"
out=$(cd "$out" && pwd)

scripts/install-deps.sh --web || true
for tool in emcmake node npm; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (scripts/install-deps.sh --web installs it)"
    exit 77
  fi
done
# Debian's emscripten finds its JavaScript tools (acorn) in Debian's Node
# modules, which a Node from elsewhere does not search.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
# Emscripten caches on its own: no compiler cache in front of it.
unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER
emcmake cmake -S . -B "$out/engine" -DCMAKE_BUILD_TYPE=Release -DZUNDREL_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$root=." >/dev/null
cmake --build "$out/engine" -j "$jobs" --target zundrel_engine_js >/dev/null

# The locked packages, again only when the lock changed.
if ! cmp -s web/package-lock.json web/node_modules/.zundrel-lock 2>/dev/null; then
  (cd web && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null)
  cp web/package-lock.json web/node_modules/.zundrel-lock
fi

page=$out/playground
mkdir -p "$page"
web/node_modules/.bin/esbuild web/src/main.js --bundle --format=iife --minify --target=es2020 \
  --legal-comments=eof --log-level=warning --outfile="$page/playground.js"
cp web/index.html web/playground.css "$page/"
cp "$out/engine/zundrel-engine.js" "$page/"
echo "$page/index.html"
