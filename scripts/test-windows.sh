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

# The suite WindowsOnly holds what only Windows itself can show (a root
# user's Wine writes read-only files; Wine 8 has no POSIX-style rename and
# keeps no alternate data streams, nor the temporary attribute):
# left out here and listed, so that it neither passes by accident nor
# counts as a skip. Any other test that skips fails the run with
# ZUNDREL_NO_SKIPS=1, as scripts/test.sh does.
status=0
rm -f "$build/wine-console/ctest-results.xml" "$build/ctest-results.xml"
(cd "$build/wine-console" && ctest --output-on-failure --timeout 300 \
  --output-junit "$root/$build/wine-console/ctest-results.xml") || status=1
scripts/skipped-tests.sh "$build/wine-console/ctest-results.xml" || status=1
# Now and then Wine fails to start a test process at all: it ends at once,
# having printed nothing, not even GoogleTest's first line. Only such a
# test is run once more, and only once; the count and the names are
# printed, and both results stay in the log. A test that ran and failed
# fails the run, and so does one that Wine cannot start twice.
suite() {
  (cd "$build" && ctest -j "$(nproc)" --output-on-failure --timeout 600 -E '^WindowsOnly[.]' "$@")
}
rm -f "$build/ctest-retried.xml"
if ! suite --output-junit "$root/$build/ctest-results.xml"; then
  mapfile -t unstarted < <(scripts/wine-unstarted-tests.py "$build/ctest-results.xml")
  failed=$(grep -c '<testcase [^>]*status="fail"' "$build/ctest-results.xml" || true)
  if (( ${#unstarted[@]} == 0 || ${#unstarted[@]} < failed )); then
    status=1
  fi
  if (( ${#unstarted[@]} > 0 )); then
    echo "Wine did not start ${#unstarted[@]} test(s) (no output at all); run once more:"
    printf '  %s\n' "${unstarted[@]}"
    pattern=$(printf '%s\n' "${unstarted[@]}" | sed 's/[]\\.*^$+?(){}|[]/\\&/g' | paste -sd'|')
    suite -R "^($pattern)\$" --output-junit "$root/$build/ctest-retried.xml" || status=1
    scripts/skipped-tests.sh "$build/ctest-retried.xml" || status=1
  fi
fi
scripts/skipped-tests.sh "$build/ctest-results.xml" || status=1
# Printing through Wine's spooler to a private print server with a raw
# queue, in a Wine prefix and a scheduler of its own (status 77: skipped).
print_status=0
bash tests/e2e/wine_print_test.sh "$root/$build/zundrel.exe" || print_status=$?
if (( print_status == 77 )); then
  [[ ${ZUNDREL_NO_SKIPS:-} == 1 ]] && status=1
elif (( print_status != 0 )); then
  status=1
fi
echo "Untested under Wine (only Windows itself can show them):"
(cd "$build" && ctest -N -R '^WindowsOnly[.]') | sed -n 's/^ *Test *#[0-9]*: /  /p'
exit $status
