#!/usr/bin/env bash
# scripts/test.sh --windows: cross-builds zundrel.exe and its tests for
# 64-bit Windows into build-windows/ and runs them under Wine in a private
# prefix, then runs zundrel.exe under Wine in a tmux pane.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-deps.sh --windows

# A prefix of our own, removed at the end with its server.
prefix=$(mktemp -d "${TMPDIR:-/tmp}/zundrel-wine-XXXXXX")
export WINEPREFIX=$prefix
export WINEDEBUG=-all
# Wine's crash debugger would turn a crashing test into a passing one.
export WINEDLLOVERRIDES=winedbg.exe=d
# No print server: the default printer is "none" whatever this machine has.
export CUPS_SERVER=/nonexistent/cups.sock
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$prefix"
}
trap cleanup EXIT
# The first Wine process starts Wine's services, which keep its standard
# error open: started here, apart, and kept running, so that no test or
# test discovery waits for them.
wineserver -p
wine wineboot </dev/null >/dev/null 2>&1

build=build-windows
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DZUNDREL_TESTS=ON >/dev/null
cmake --build "$build" -j "$(nproc)"

# The console screens: a native test that runs `wine zundrel.exe` in tmux.
cmake -S tests/wine_console -B "$build/wine-console" -DCMAKE_BUILD_TYPE=Release \
  -DZUNDREL_WINDOWS_EXE="$root/$build/zundrel.exe" >/dev/null
cmake --build "$build/wine-console" -j "$(nproc)"

status=0
(cd "$build/wine-console" && ctest --output-on-failure --timeout 300) || status=1
(cd "$build" && ctest -j "$(nproc)" --output-on-failure --timeout 600) || status=1
exit $status
